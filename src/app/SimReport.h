#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"

// What --simulate makes of the runs its workers played: the report, the chart and
// the table of choices, as text for the people who tune the tables.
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

// The runs of one bot strategy.
struct Batch {
    std::string strategy;
    std::vector<Autoplay::RunRecord> runs;
    std::vector<Failure> failures;
};

// The report: final-clear rate, where runs end (and the hazard of each goal among the runs
// that reach it), the day and total at the end, the share of each action, and what a stream
// brings by the demand stars of its game.
std::string Report(const std::vector<Autoplay::RunRecord>& runs, const std::vector<Failure>& failures,
                   const std::string& strategy, const std::vector<Goal>& goals);

// One choice a day offers the steady bot, and the strategies that force and ban it.
struct Choice {
    std::string label;   // "holiday play", "study 2", "shop 3"
    std::string forced;  // the rule that always takes it ("holiday=play")
    std::string banned;  // the rule that never takes it (empty: none, as for the holidays)
    int kind = 0;        // 0 holiday, 1 study, 2 shop
    int option = 0;
};
// The holidays, the study kinds and the shop places.
std::vector<Choice> Choices();
// `base` with one more rule: "steady" + "noshop=3" -> "steady:noshop=3".
std::string WithRule(const std::string& base, const std::string& rule);

// The table of choices: each choice's clear rate and median final total when forced and
// when banned, against the base; a choice is marked dominated when forcing it costs more
// than 10 points or the best of the strategies played never takes it.
std::string ChoiceTable(const std::vector<Batch>& batches, const std::vector<Choice>& choices);

// Subscribers by day for a few runs, as an SVG line chart with a log scale.
std::string ChartSvg(const std::vector<Autoplay::RunRecord>& runs, const std::vector<Goal>& goals,
                     const std::string& title);

}  // namespace sim
