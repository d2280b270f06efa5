#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"

struct Options;

// --simulate N --autoplay S: plays N whole runs with seeds 1..N, each in a
// worker process of its own (this executable, headless and fast, with its own
// temporary save folder), at most one per core, and prints a report for the
// people who tune the tables. --report FILE.svg also draws subscribers by day.
// Returns the exit code: 0 when every run ended cleanly.
int RunSimulation(const Options& options);

namespace sim {

struct Goal {
    int day = 0;
    int64_t target = 0;
};
// The goal chain of the tables in use.
std::vector<Goal> Goals();

// One line of a worker's run summary; nullopt (with the reason) when it does not read.
std::optional<Autoplay::RunRecord> ParseRun(const std::string& line, std::string& error);

// The q-quantile (0..1) of the values, interpolated between neighbours.
double Quantile(std::vector<double> values, double q);

struct Failure {
    uint64_t seed = 0;
    std::string reason;
    std::string folder;  // kept for a look: the worker's log, output and save
};

// The report: final-clear rate, where runs end, the day and total at the end,
// the share of each action.
std::string Report(const std::vector<Autoplay::RunRecord>& runs, const std::vector<Failure>& failures,
                   const std::string& strategy, const std::vector<Goal>& goals);

// Subscribers by day for a few runs, as an SVG line chart with a log scale.
std::string ChartSvg(const std::vector<Autoplay::RunRecord>& runs, const std::vector<Goal>& goals,
                     const std::string& title);

}  // namespace sim
