#pragma once
#include <string>

// Measures of a window run, for the log and the benchmarks: the time from the
// process start to the first picture, main-thread CPU per frame, the longest
// frames and the peak memory. No SDL here.
class FrameStats {
public:
    // Milliseconds since this process started (the kernel counts in 10 ms ticks).
    static double ProcessUptimeMs();
    static double ThreadCpuMs();   // CPU time of the calling thread
    static double PeakMemoryMb();  // the process's largest resident size

    // The first picture is shown: the steady-state counts start here.
    void FirstFrame();
    // One more frame: the time since the previous one, and the part of it spent working (not waiting).
    void Frame(double intervalMs, double workMs);

    double firstFrameMs() const { return firstFrameMs_; }
    long long frames() const { return frames_; }
    double cpuPerFrameMs() const;
    double longestFrameMs() const { return longestInterval_; }
    double longestWorkMs() const { return longestWork_; }
    // "frames 600, main-thread CPU 0.41 ms/frame, longest frame 17.2 ms (work 2.9 ms), peak memory 81.0 MB, first frame 143 ms"
    std::string Summary() const;

private:
    double firstFrameMs_ = 0, cpuAtFirst_ = 0;
    long long frames_ = 0;
    double longestInterval_ = 0, longestWork_ = 0;
};
