// What --simulate builds on: the run summaries the workers write, the report
// and the chart made from them, and the bot's refusal to wait forever.
#include <array>

#include "app/SimReport.h"
#include "wholerun_support.h"

namespace {

// Builds the summary of a finished first run. Fields without a parameter keep the defaults of
// RunRecord, so a test that needs studies, shops or streams sets them on the result. An empty `{}`
// for the actions gives all zeros.
Autoplay::RunRecord Record(uint64_t seed, bool clear, int goal, int day, int64_t total, std::vector<int64_t> daily,
                        std::array<int, Autoplay::kActions> actions) {
    Autoplay::RunRecord r;
    r.run = 1;
    r.seed = seed;
    r.clear = clear;
    r.goal = goal;
    // Fixed to agree with the three entries of kGoals, which the report tests pass beside these
    // records.
    r.goals = 3;
    r.day = day;
    r.total = total;
    r.daily = std::move(daily);
    // The record holds a plain array, which can't be assigned from a std::array, so the counts are
    // copied one by one.
    std::copy(actions.begin(), actions.end(), r.actions);
    return r;
}

// Each pair is the day a goal falls on and the total it asks for. The records below follow it: a
// run that ends at goal 1 stops on day 2 with less than 100, and a clear has at least 10,000 on
// day 6.
const std::vector<sim::Goal> kGoals{{2, 100}, {4, 1000}, {6, 10000}};

}  // namespace

// Sends one record through ToJson and ParseRun and compares field by field. The values are mostly
// distinct and non-zero, so a dropped or swapped field shows up.
TEST(Simulate, ARunSummaryReadsBackAsTheWorkerWroteIt) {
    Autoplay::RunRecord r = Record(77, false, 2, 4, 640, {150, 0, 320, 640}, {2, 1, 0, 1, 0});
    r.startDay = 0;
    r.errors = 3;
    r.studies[4] = 2;
    r.shops[3] = 1;
    // Pairs of stars and change, the change in tenths of a percent. The negative one checks that
    // the sign survives the round trip.
    r.streams = {{2, 150}, {0, -40}};
    std::string error;
    auto back = sim::ParseRun(r.ToJson("random"), error);
    // Stops here on a failed parse, since the lines below dereference the result.
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, 77u);
    EXPECT_FALSE(back->clear);
    EXPECT_EQ(back->goal, 2);
    EXPECT_EQ(back->day, 4);
    EXPECT_EQ(back->total, 640);
    EXPECT_EQ(back->daily, r.daily);
    EXPECT_TRUE(std::equal(r.actions, r.actions + Autoplay::kActions, back->actions));
    EXPECT_EQ(back->errors, 3);
    EXPECT_EQ(back->studies[4], 2);
    EXPECT_EQ(back->shops[3], 1);
    EXPECT_EQ(back->streams, r.streams);
    // Refused input: empty text, an object lacking the other fields, text that is no JSON, and a
    // negative seed, which the unsigned field can't hold.
    for (const char* bad : {"", "{\"run\":1}", "not json", "{\"run\":1,\"seed\":-1}"}) {
        // Cleared on each pass so that a message left by the previous input can't satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(sim::ParseRun(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// The position is q * (n - 1) in the sorted values. For {1, 2, 3, 4} at 0.1 that is 0.3, so 1 +
// 0.3 * (2 - 1) = 1.3. Unsorted input gives the same result as sorted, one value is its own
// quantile, and an empty list gives 0.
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
    // A failed worker has no summary, so it stays out of the shares: the clear rate below is still
    // 2 of 4, and the failure gets its own count and line.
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
    // Each of the four slots after the first holds half the actions of exactly one run, so its
    // average is 0.5 / 4 = 12.5 %.
    EXPECT_NE(report.find("play  12.5 %"), std::string::npos) << report;
    EXPECT_NE(report.find("Failed runs: 1"), std::string::npos) << report;
    EXPECT_NE(report.find("seed 9: the worker exited with code 5 (see /tmp/x)"), std::string::npos) << report;
}

// The first percentage in a row divides by all runs, the second only by the runs still going at
// that goal.
TEST(Simulate, TheReportGivesEachGoalsHazardAmongTheRunsThatReachIt) {
    std::vector<Autoplay::RunRecord> runs{
        Record(1, false, 1, 2, 90, {0, 90}, {}), Record(2, false, 2, 4, 500, {150, 160, 300, 500}, {}),
        Record(3, false, 2, 4, 500, {150, 160, 300, 500}, {}), Record(4, true, 3, 6, 20000, {}, {})};
    // All streams sit on the one clearing run. The entry with 0 stars must stay out of the row for
    // three stars, whose mean is (20 + 10 + 12) / 3 = 14 %.
    runs[3].streams = {{3, 200}, {3, 100}, {3, 120}, {0, -50}};
    std::string report = sim::Report(runs, {}, "steady", kGoals);
    // Goal 1 ends 1 of 4; goal 2 ends both of the 3 that reach it; goal 3 none of 1.
    EXPECT_NE(report.find("25.0 %  25.0 %"), std::string::npos) << report;
    // Goal 2 ends 2 of all 4 runs, 50.0 %, but only 3 got past goal 1, so the hazard is 2 / 3 =
    // 66.7 %.
    EXPECT_NE(report.find("50.0 %  66.7 %"), std::string::npos) << report;
    EXPECT_NE(report.find("0.0 %   0.0 %"), std::string::npos) << report;
    // Changes of 20, 10 and 12 % at three stars: the median is 12 %.
    EXPECT_NE(report.find("  3 stars                               3          12.0 %        14.0 %"), std::string::npos)
        << report;
}

TEST(Simulate, TheChoiceTableMarksAChoiceThatCostsMoreThanTenPointsOrThatTheBestNeverTakes) {
    // With 100 runs in a batch, `clears` is also the clear rate in percent. `shop3` is the number
    // of visits to shop 3 in each run, from which the table can tell whether a strategy ever takes
    // that choice.
    auto batch = [](const std::string& strategy, int clears, int shop3) {
        sim::Batch b{strategy, {}, {}};
        for (int i = 0; i < 100; ++i) {
            b.runs.push_back(Record(static_cast<uint64_t>(i + 1), i < clears, 3, 6, 1000 + i, {}, {0, 0, 1, 3, 0}));
            b.runs.back().shops[1] = 2;
            b.runs.back().shops[3] = shop3;
        }
        return b;
    };
    // Each choice has its label, the rule that forces it and the rule that bans it. The holiday
    // choice has no ban, so only its forced batch exists below.
    const std::vector<sim::Choice> choices{{"holiday play outside", "holiday=play", "", 0, 0},
                                           {"shop 1", "shop=1", "noshop=1", 2, 1},
                                           {"shop 3", "shop=3", "noshop=3", 2, 3}};
    // Within noise of the base, banning the bargain bin is not yet the best strategy.
    std::vector<sim::Batch> batches{batch("steady", 50, 1), batch("steady:holiday=play", 45, 1),
                                    batch("steady:shop=1", 38, 0), batch("steady:noshop=1", 47, 1),
                                    batch("steady:shop=3", 52, 3), batch("steady:noshop=3", 55, 0)};
    std::string table = sim::ChoiceTable(batches, choices);
    // Returns the table line that starts with the label, or an empty string if there is none. The
    // space after the label keeps a longer label with the same start from matching. `table` is
    // captured by reference, so the lambda also reads the second table assigned below.
    auto row = [&](const std::string& label) {
        size_t at = table.find("\n  " + label + " ");
        return at == std::string::npos ? std::string() : table.substr(at + 1, table.find('\n', at + 1) - at - 1);
    };
    // Forcing it clears 45 % against the base's 50 %, a loss of 5 points, which is under the limit
    // of 10.
    EXPECT_EQ(row("holiday play outside").find("DOMINATED"), std::string::npos) << table;
    EXPECT_NE(row("shop 1").find("DOMINATED: forcing it costs more than 10 points"), std::string::npos) << table;
    // The clear rate of the forced batch, then its distance from the base: 38 - 50 = -12.
    EXPECT_NE(row("shop 1").find("38.0 %  -12.0"), std::string::npos) << table;
    EXPECT_EQ(row("shop 3").find("DOMINATED"), std::string::npos) << table;
    EXPECT_NE(table.find("best steady:"), std::string::npos) << table;
    // A clear lead over the base crowns the ban: the choice it bans is then never taken by the best.
    batches.back() = batch("steady:noshop=3", 75, 0);
    table = sim::ChoiceTable(batches, choices);
    EXPECT_NE(table.find("best steady:noshop=3"), std::string::npos) << table;
    // Forcing shop 3 still clears 52 %, so cost can't mark it. The mark comes from the new best
    // batch, whose runs hold no visits to shop 3.
    EXPECT_NE(row("shop 3").find("the best never takes it"), std::string::npos) << table;
}

// Covers the limits of the rule syntax: shops end at 3, odds at 100, an unknown key or value is
// refused, the same shop can't be both forced and banned, and `random` refuses a shop rule.
TEST(Simulate, BotRulesReadFromTheStrategyName) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"steady", true},           {"steady:holiday=play", true},   {"steady:shop=3,nostudy=0,odds=75", true},
                 {"random", true},           {"random:shop=1", false},        {"steady:holiday=nap", false},
                 {"steady:shop=4", false},   {"steady:study=x", false},       {"steady:odds=101", false},
                 {"steady:luck=1", false},   {"steady:shop=1,noshop=1", false}, {"careful", false}};
    for (auto& c : cases) {
        // Fresh objects for each text, because rules add to the tactics they are read into.
        Autoplay::Strategy s;
        Tactics t;
        std::string error;
        EXPECT_EQ(Autoplay::ParseStrategy(c.text, s, t, error), c.ok) << c.text << ": " << error;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
    }
    Autoplay::Strategy s;
    Tactics t;
    std::string error;
    ASSERT_TRUE(Autoplay::ParseStrategy("steady:shop=2,nostudy=1,nostudy=3,odds=70,holiday=sleep", s, t, error));
    EXPECT_EQ(t.holiday, Tactics::Holiday::Sleep);
    EXPECT_EQ(t.odds, 70);
    // Forcing one shop shuts out the other three, while the repeated `nostudy` adds up: kinds 1
    // and 3 are both banned and the other four stay open.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(t.ShopAllowed(p), p == 2) << p;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.StudyAllowed(k), k != 1 && k != 3) << k;
}

TEST(Simulate, TheChartDrawsOneLinePerRunOnALogScale) {
    std::vector<Autoplay::RunRecord> runs{Record(1, true, 3, 6, 20000, {120, 300, 900, 2000, 9000, 20000}, {}),
                                          Record(4, false, 1, 2, 0, {0, 0}, {})};
    std::string svg = sim::ChartSvg(runs, kGoals, "Subscribers <by> day");
    // rfind with position 0 can match only at the very start, so nothing may come before the tag.
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    size_t lines = 0;
    for (size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) ++lines;
    EXPECT_EQ(lines, runs.size());
    // The title is put into markup, so its angle brackets must come out escaped.
    EXPECT_NE(svg.find("Subscribers &lt;by&gt; day"), std::string::npos);
    // A total of 0 sits on the axis, not at an undefined logarithm.
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    // The decades up to the largest total are labelled.
    EXPECT_NE(svg.find(">10K<"), std::string::npos);
    // The largest total is 20,000, so the labels have to stop well before a million.
    EXPECT_EQ(svg.find(">1M<"), std::string::npos);
}

TEST(Simulate, ABotWithNothingToTapStallsAndNamesTheScreen) {
    GameHarness g;
    g.Boot("Game", 5);
    BotDriver bot(g, Autoplay::Strategy::Steady);
    ASSERT_TRUE(bot.RunUntil([&] { return g.Active("Canvas/ActMainSelect"); }));
    // No taps reach the buttons any more.
    g.Find("EventSystem")->SetActive(false);
    // BotDriver sets frames of 0.1 s, so 599 of them make 59.9 s, just short of the limit. The 20
    // that follow bring it to 61.9 s.
    g.Frames(599);
    EXPECT_FALSE(bot.stalled) << "gave up before 60 s of game time";
    g.Frames(20);
    ASSERT_TRUE(bot.stalled);
    EXPECT_TRUE(bot.bot->failed());
    EXPECT_NE(bot.bot->failure().find("action menu"), std::string::npos) << bot.bot->failure();
    // The frames after the stall keep calling the bot, yet the error may be logged only once.
    ASSERT_EQ(g.errors.size(), 1u);
    EXPECT_EQ(g.errors[0], bot.bot->failure());
}

// Day 2 after a first stream that flopped: nothing owned streams well yet, and the launch queue
// finds a game one trip in seven. Studying for a starting game it can lift is the day's plan,
// whichever study kind the rules leave; a game the allowed kind cannot lift is worth nothing.
TEST(Simulate, WithNothingThatStreamsWellTheSteadyBotStudiesForAGameItCanLiftRatherThanShop) {
    GameHarness g;
    g.Boot("Game", 1);
    struct Case {
        const char* rules;
        // -1 leaves the kind open; the check of StudyAllowed at the end of the loop then still
        // rules out the banned one.
        int option;  // the study kind expected
    } cases[] = {{"steady:study=1", 1}, {"steady:study=3", 3}, {"steady:study=4", 4}, {"steady:nostudy=0", -1}};
    for (const auto& c : cases) {
        Autoplay::Strategy s;
        Tactics t;
        std::string error;
        ASSERT_TRUE(Autoplay::ParseStrategy(c.rules, s, t, error)) << error;
        // PlanDay gets only the tactics as an argument and takes the career from the static
        // SaveData, so every pass sets the whole state again. One completed day means that day 2
        // is being planned.
        SaveData::day = 1;
        SaveData::enrollment = 103;
        SaveData::power = 75;
        // All six are zeroed before three are raised to 1; in the other order the loop would wipe
        // the raised values.
        for (int i = 0; i < 6; ++i) SaveData::Ability(i) = 0;
        SaveData::param_TEC = SaveData::param_OBS = SaveData::param_RES = 1;
        SaveData::games = {0, 1, 2};
        SaveData::gameHistory = {2};
        Plan p = PlanDay(t);
        EXPECT_EQ(p.act, 1) << c.rules;
        if (c.option >= 0) {
            EXPECT_EQ(p.option, c.option) << c.rules;
        }
        EXPECT_TRUE(t.StudyAllowed(p.option)) << c.rules;
    }
}
