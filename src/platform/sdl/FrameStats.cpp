/*
 * Measures what the frames cost in CPU time, intervals and memory, from Linux's process figures.
 * FirstFrame takes the baselines, Frame and Presented then update counts and maxima, and Summary
 * puts them into one line of text. The main-thread figures are differences of the calling thread's
 * own CPU clock, so FirstFrame, Frame and Summary must run on the same thread.
 */
#include "platform/sdl/FrameStats.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

double FrameStats::ProcessUptimeMs() {
    std::ifstream in("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // The command name is in parentheses and may itself hold spaces or ')', so fields are counted
    // from the last ')'.
    size_t close = all.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    // Fields after the command name start at the state (field 3); the start time is field 22.
    for (int i = 3; i < 22 && rest >> field;) ++i;
    unsigned long long ticks = 0;
    if (!(rest >> ticks)) return 0;
    // The start time is in clock ticks since boot, so it is set against the clock that also counts
    // suspended time. At 100 ticks a second, 250 ticks are 2500 ms; an uptime of 4000 ms then
    // gives 1500.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double uptimeMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    double startMs = static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return std::max(0.0, uptimeMs - startMs);
}

namespace {
double CpuMs(int who) {
    rusage u{};
    getrusage(who, &u);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}
}  // namespace

double FrameStats::ThreadCpuMs() { return CpuMs(RUSAGE_THREAD); }

double FrameStats::ProcessCpuMs() { return CpuMs(RUSAGE_SELF); }

double FrameStats::PeakMemoryMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes.
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void FrameStats::FirstFrame() {
    firstFrameMs_ = ProcessUptimeMs();
    // Both start from one reading, so the first block of frames and the overall mean share a
    // baseline.
    cpuAtFirst_ = secondStartCpu_ = ThreadCpuMs();
    processCpuAtFirst_ = ProcessCpuMs();
    frames_ = 0;
}

void FrameStats::Frame(double workMs) {
    // Each full block of kSecond frames gives a mean per frame, and the highest is kept; a block
    // still unfinished at the end is not counted.
    if (++frames_ % kSecond == 0) {
        double now = ThreadCpuMs();
        busiestSecond_ = std::max(busiestSecond_, (now - secondStartCpu_) / kSecond);
        secondStartCpu_ = now;
    }
    longestWork_ = std::max(longestWork_, workMs);
}

void FrameStats::Presented(double intervalMs) {
    longestInterval_ = std::max(longestInterval_, intervalMs);
    if (intervalMs > kSlowIntervalMs) ++slowIntervals_;
}

// Zero frames give 0 rather than a division by zero.
double FrameStats::cpuPerFrameMs() const { return frames_ > 0 ? (ThreadCpuMs() - cpuAtFirst_) / static_cast<double>(frames_) : 0; }

double FrameStats::processCpuPerFrameMs() const {
    return frames_ > 0 ? (ProcessCpuMs() - processCpuAtFirst_) / static_cast<double>(frames_) : 0;
}

std::string FrameStats::Summary() const {
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "frames %lld, main-thread CPU %.3f ms/frame (busiest second %.3f), all threads %.3f ms/frame, "
                  "longest interval between pictures %.1f ms, %lld over %.0f ms, longest work %.1f ms, "
                  "peak memory %.1f MB, first frame %.0f ms",
                  frames_, cpuPerFrameMs(), busiestSecond_, processCpuPerFrameMs(), longestInterval_, slowIntervals_,
                  kSlowIntervalMs, longestWork_, PeakMemoryMb(), firstFrameMs_);
    return buf;
}
