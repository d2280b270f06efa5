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
    static double ProcessCpuMs();  // CPU time of every thread of the process
    static double PeakMemoryMb();  // the process's largest resident size

    // The first picture is shown: the steady-state counts start here.
    void FirstFrame();
    // One more frame, and the part of it spent working (not waiting).
    void Frame(double workMs);
    // One more picture shown, `intervalMs` after the one before.
    void Presented(double intervalMs);
    static constexpr double kSlowIntervalMs = 34;  // two frames at 60 Hz, less a little

    double firstFrameMs() const { return firstFrameMs_; }
    long long frames() const { return frames_; }
    double cpuPerFrameMs() const;
    double processCpuPerFrameMs() const;
    // The most main-thread CPU per frame over any second (60 frames) of the run.
    double busiestSecondMs() const { return busiestSecond_; }
    double longestIntervalMs() const { return longestInterval_; }
    long long slowIntervals() const { return slowIntervals_; }  // intervals over kSlowIntervalMs
    double longestWorkMs() const { return longestWork_; }
    // "frames 600, main-thread CPU 0.41 ms/frame (busiest second 0.90), all threads 0.52 ms/frame,
    //  longest interval between pictures 17.2 ms, 0 over 34 ms, longest work 2.9 ms, peak memory 81.0 MB,
    //  first frame 143 ms"
    std::string Summary() const;

private:
    static constexpr int kSecond = 60;
    double firstFrameMs_ = 0, cpuAtFirst_ = 0, processCpuAtFirst_ = 0;
    double secondStartCpu_ = 0, busiestSecond_ = 0;
    long long frames_ = 0, slowIntervals_ = 0;
    double longestInterval_ = 0, longestWork_ = 0;
};
