// What --simulate builds on: the run summaries the workers write, the report
// and the chart made from them, and the bot's refusal to wait forever.
#include <array>

#include "app/Simulate.h"
#include "wholerun_support.h"

namespace {

Autoplay::RunRecord Record(uint64_t seed, bool clear, int goal, int day, int64_t total, std::vector<int64_t> daily,
                        std::array<int, Autoplay::kActions> actions) {
    Autoplay::RunRecord r;
    r.run = 1;
    r.seed = seed;
    r.clear = clear;
    r.goal = goal;
    r.goals = 3;
    r.day = day;
    r.total = total;
    r.daily = std::move(daily);
    std::copy(actions.begin(), actions.end(), r.actions);
    return r;
}

const std::vector<sim::Goal> kGoals{{2, 100}, {4, 1000}, {6, 10000}};

}  // namespace

TEST(Simulate, ARunSummaryReadsBackAsTheWorkerWroteIt) {
    Autoplay::RunRecord r = Record(77, false, 2, 4, 640, {150, 0, 320, 640}, {2, 1, 0, 1, 0});
    r.startDay = 0;
    r.errors = 3;
    std::string error;
    auto back = sim::ParseRun(r.ToJson("random"), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, 77u);
    EXPECT_FALSE(back->clear);
    EXPECT_EQ(back->goal, 2);
    EXPECT_EQ(back->day, 4);
    EXPECT_EQ(back->total, 640);
    EXPECT_EQ(back->daily, r.daily);
    EXPECT_TRUE(std::equal(r.actions, r.actions + Autoplay::kActions, back->actions));
    EXPECT_EQ(back->errors, 3);
    for (const char* bad : {"", "{\"run\":1}", "not json", "{\"run\":1,\"seed\":-1}"}) {
        error.clear();
        EXPECT_FALSE(sim::ParseRun(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Simulate, QuantilesInterpolateBetweenNeighbours) {
    struct Case {
        std::vector<double> values;
        double q, want;
    } cases[] = {{{}, 0.5, 0},        {{7}, 0.9, 7},          {{4, 1, 3, 2}, 0.5, 2.5},
                 {{1, 2, 3, 4}, 0.1, 1.3}, {{1, 2, 3, 4}, 1, 4}, {{10, 20}, 0, 10}};
    for (auto& c : cases) EXPECT_DOUBLE_EQ(sim::Quantile(c.values, c.q), c.want) << c.q;
}

TEST(Simulate, TheReportSaysHowOftenRunsClearWhereTheOthersEndAndHowDaysWereSpent) {
    std::vector<Autoplay::RunRecord> runs{
        Record(1, true, 3, 6, 20000, {120, 300, 900, 2000, 9000, 20000}, {6, 0, 0, 0, 0}),
        Record(2, true, 3, 6, 12000, {120, 200, 1500, 3000, 6000, 12000}, {3, 3, 0, 0, 0}),
        Record(3, false, 2, 4, 500, {150, 160, 300, 500}, {2, 0, 2, 0, 0}),
        Record(4, false, 1, 2, 90, {0, 90}, {0, 0, 0, 1, 1}),
    };
    std::vector<sim::Failure> failures{{9, "the worker exited with code 5", "/tmp/x"}};
    std::string report = sim::Report(runs, failures, "steady", kGoals);
    EXPECT_NE(report.find("Final clear: 2 of 4 runs ( 50.0 %)"), std::string::npos) << report;
    // One run ended at each of goals 1 and 2; none at goal 3.
    EXPECT_NE(report.find("     1       2          100       1   25.0 %"), std::string::npos) << report;
    EXPECT_NE(report.find("     2       4        1,000       1   25.0 %"), std::string::npos) << report;
    EXPECT_NE(report.find("     3       6       10,000       0    0.0 %"), std::string::npos) << report;
    // Days 2, 4, 6, 6: the median is 5; totals 90, 500, 12000, 20000: the median is 6,250.
    EXPECT_NE(report.find("  day                       3             5             6"), std::string::npos) << report;
    EXPECT_NE(report.find("6,250"), std::string::npos) << report;
    // Shares per run, averaged: stream (1 + 0.5 + 0.5 + 0) / 4.
    EXPECT_NE(report.find("stream  50.0 %"), std::string::npos) << report;
    EXPECT_NE(report.find("play  12.5 %"), std::string::npos) << report;
    EXPECT_NE(report.find("Failed runs: 1"), std::string::npos) << report;
    EXPECT_NE(report.find("seed 9: the worker exited with code 5 (see /tmp/x)"), std::string::npos) << report;
}

TEST(Simulate, TheChartDrawsOneLinePerRunOnALogScale) {
    std::vector<Autoplay::RunRecord> runs{Record(1, true, 3, 6, 20000, {120, 300, 900, 2000, 9000, 20000}, {}),
                                          Record(4, false, 1, 2, 0, {0, 0}, {})};
    std::string svg = sim::ChartSvg(runs, kGoals, "Subscribers <by> day");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    size_t lines = 0;
    for (size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) ++lines;
    EXPECT_EQ(lines, runs.size());
    EXPECT_NE(svg.find("Subscribers &lt;by&gt; day"), std::string::npos);
    // A total of 0 sits on the axis, not at an undefined logarithm.
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    // The decades up to the largest total are labelled.
    EXPECT_NE(svg.find(">10K<"), std::string::npos);
    EXPECT_EQ(svg.find(">1M<"), std::string::npos);
}

TEST(Simulate, ABotWithNothingToTapStallsAndNamesTheScreen) {
    GameHarness g;
    g.Boot("Game", 5);
    BotDriver bot(g, Autoplay::Strategy::Steady);
    ASSERT_TRUE(bot.RunUntil([&] { return g.Active("Canvas/ActMainSelect"); }));
    // No taps reach the buttons any more.
    g.Find("EventSystem")->SetActive(false);
    g.Frames(599);
    EXPECT_FALSE(bot.stalled) << "gave up before 60 s of game time";
    g.Frames(20);
    ASSERT_TRUE(bot.stalled);
    EXPECT_TRUE(bot.bot->failed());
    EXPECT_NE(bot.bot->failure().find("action menu"), std::string::npos) << bot.bot->failure();
    ASSERT_EQ(g.errors.size(), 1u);
    EXPECT_EQ(g.errors[0], bot.bot->failure());
}
