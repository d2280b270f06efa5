/*
 * Checks the game's rules by writing straight into the static state they share, calling one rule,
 * and comparing the result with values worked out by hand. The fixture replaces the parameter and
 * game tables with small CSV files, resets the process state and seeds the random source, so a
 * test starts from the same point whichever ran before it. Tests that need other parameters
 * rewrite a row and reload, which resets that state again. The save tests go through the key-value
 * store, and the stream tests also compare the result with the reasons kept while it was computed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "presentation/GameEntry.h"
#include "data/DataGames.h"
#include "data/DataParam.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "rules/ActResultManager.h"
#include "rules/ActStreamManager.h"
#include "rules/MainManager.h"
#include "rules/PrefsUtility.h"
#include "rules/SaveData.h"

namespace {
// A file that cannot be opened gives an empty string and no error here, so a wrong name shows up
// later as wrong table values.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(STREAMER_TEST_FIXTURES) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The rules against a small table of known values.
struct RulesTest : ::testing::Test {
    // GoogleTest builds a new fixture object for each test, so rows changed by Set do not reach
    // the next one.
    std::string param = Fixture("rules_param.csv");
    void SetUp() override { Load(param); }
    void Load(const std::string& table) {
        Resources::ClearOverrides();
        Resources::Override("CSV/param", table);
        Resources::Override("CSV/GameTitle", Fixture("rules_games.csv"));
        // The reset comes after the overrides, so whatever reads a table from here on finds the
        // fixture's. The game choice and the seed follow it, as the test's starting point.
        ResetProcessState();
        ActStreamManager::selectGameID = 5;
        Random::Seed(7);
    }
    // Replaces one parameter's value.
    void Set(int id, const std::string& value) {
        // Rebuilds the table line by line and loads it again. An id that is not in the table
        // changes nothing.
        std::istringstream in(param);
        std::string line, out;
        while (std::getline(in, line)) {
            // rfind with position 0 tests only the start of the line, and the comma keeps id 5
            // from matching row 52. The whole row is replaced, so further columns are dropped.
            if (line.rfind(std::to_string(id) + ",", 0) == 0) line = std::to_string(id) + "," + value + ",";
            out += line + "\n";
        }
        // Kept in the member so that changes add up: setting 53 after 52 leaves both in force.
        param = out;
        Load(param);
    }
    void TearDown() override {
        Resources::ClearOverrides();
        ResetProcessState();
    }
};
}  // namespace

TEST_F(RulesTest, GoalChainFollowsTheDayCounter) {
    struct Case {
        int day, cnt, goalDay;
        int64_t goalVal;
    };
    // The days sit on both sides of each switch: day 9 still works toward the goal of day 10,
    // while day 10 itself already counts it as passed and looks to day 20.
    for (auto c : {Case{0, 0, 10, 100}, Case{9, 0, 10, 100}, Case{10, 1, 20, 1000}, Case{19, 1, 20, 1000},
                   Case{20, 2, 30, 5000}, Case{29, 2, 30, 5000}}) {
        SaveData::day = c.day;
        EXPECT_EQ(SaveData::goalCnt(), c.cnt) << "day " << c.day;
        EXPECT_EQ(SaveData::goalDay(), c.goalDay) << "day " << c.day;
        EXPECT_EQ(SaveData::goalVal(), c.goalVal) << "day " << c.day;
    }
    EXPECT_EQ(SaveData::lastDay(), 30);
}

TEST_F(RulesTest, NewRunAndSaveRoundTripBeyond32Bits) {
    SaveData::Load();
    EXPECT_EQ(SaveData::games, (std::vector<int32_t>{9, 7, 5}));
    EXPECT_EQ(SaveData::power, 100);
    EXPECT_EQ(SaveData::language, -1);
    // Above 4,294,967,295, so a 32-bit step anywhere on the way to the store and back would change
    // it.
    SaveData::enrollment = 5'000'000'000LL;
    SaveData::day = 20;
    SaveData::param_TEC = 42;
    // The three histories are parallel: entry i of each belongs together, so they are given the
    // same length.
    SaveData::addHistory = {120, -35, 4'000'000'000LL};
    SaveData::dayHistory = {2, 3, 5};
    SaveData::gameHistory = {5, 7, 5};
    SaveData::Save();
    EXPECT_EQ(KeyValueStore::main().GetString("enrollment"), "5000000000");
    // Clears the values in memory, so the checks below can only pass on what Load reads from the
    // store.
    SaveData::ResetForTests();
    SaveData::Load();
    EXPECT_EQ(SaveData::enrollment, 5'000'000'000LL);
    EXPECT_EQ(SaveData::day, 20);
    EXPECT_EQ(SaveData::param_TEC, 42);
    EXPECT_EQ(SaveData::addHistory, (std::vector<int64_t>{120, -35, 4'000'000'000LL}));
    EXPECT_EQ(SaveData::dayHistory, (std::vector<int32_t>{2, 3, 5}));
    EXPECT_EQ(SaveData::gameHistory, (std::vector<int32_t>{5, 7, 5}));
    EXPECT_TRUE(MainManager::isGoal);  // 5e9 already meets the target of day 20
    SaveData::enrollment = -12;
    SaveData::Save();
    SaveData::Load();
    EXPECT_EQ(SaveData::enrollment, -12);
}

TEST_F(RulesTest, StoredValuesThatDoNotParseReadAsMissingAndKeepTheRest) {
    auto& kv = KeyValueStore::main();
    // Begins with digits on purpose: a parser that stopped at the first letter would return 12,
    // but the whole text must be a number.
    kv.SetString("enrollment", "12ab");
    kv.SetString("games", "not base64!");
    kv.SetString("addHistory", PrefsUtility::Serialize(std::vector<int32_t>{1, 2}));  // the wrong element type
    // This list and the next are well formed and of equal length; dayHistory is still dropped
    // because addHistory cannot be read.
    kv.SetString("dayHistory", PrefsUtility::Serialize(std::vector<int32_t>{1, 2}));
    kv.SetString("gameHistory", PrefsUtility::Serialize(std::vector<int32_t>{5, 5}));
    kv.SetInt("day", 10);
    kv.SetInt("param_CHA", 33);
    SaveData::Load();
    EXPECT_EQ(SaveData::enrollment, 0);
    EXPECT_EQ(SaveData::games, (std::vector<int32_t>{9, 7, 5}));  // refilled with the starting games
    EXPECT_TRUE(SaveData::addHistory.empty());
    EXPECT_TRUE(SaveData::dayHistory.empty());  // the lists stay parallel
    EXPECT_EQ(SaveData::day, 10);
    EXPECT_EQ(SaveData::param_CHA, 33);
}

TEST_F(RulesTest, DeleteSaveKeepsTheSettings) {
    SaveData::Load();
    SaveData::bgm = 5;
    SaveData::language = 1;
    SaveData::day = 10;
    SaveData::Save();
    SaveData::DeleteSave();
    // Asks for the key itself, since a value read back could not tell a deleted key from a stored
    // default.
    EXPECT_FALSE(KeyValueStore::main().HasKey("day"));
    EXPECT_EQ(KeyValueStore::main().GetInt("bgm"), 5);
    EXPECT_EQ(KeyValueStore::main().GetInt("language"), 1);
}

TEST(PrefsUtilityTest, ListsReadBackExactlyAndTypesDiffer) {
    // The smallest int32_t is written as a subtraction because 2147483648 alone does not fit an
    // int.
    std::vector<int32_t> small{0, -1, 2147483647, -2147483647 - 1};
    std::vector<int64_t> big{0, -1, 9'000'000'000'000'000'000LL};
    EXPECT_EQ(PrefsUtility::Deserialize<std::vector<int32_t>>(PrefsUtility::Serialize(small)), small);
    EXPECT_EQ(PrefsUtility::Deserialize<std::vector<int64_t>>(PrefsUtility::Serialize(big)), big);
    EXPECT_TRUE(PrefsUtility::Deserialize<std::vector<int32_t>>("").empty());
    EXPECT_THROW(PrefsUtility::Deserialize<std::vector<int64_t>>(PrefsUtility::Serialize(small)), SaveFormatError);
    EXPECT_THROW(PrefsUtility::Deserialize<std::vector<int32_t>>("@@@@"), SaveFormatError);
    // Bytes after the list are ignored.
    std::string bytes = PrefsUtility::Base64Decode(PrefsUtility::Serialize(small)) + std::string(7, '\0');
    EXPECT_EQ(PrefsUtility::Deserialize<std::vector<int32_t>>(PrefsUtility::Base64Encode(bytes)), small);
}

TEST_F(RulesTest, StudyOptionsRaiseTheirFourAbilitiesInOrder) {
    // With fixed bounds each slot's gain names its place: 8, 5, 3, 1.
    const int want[6][6] = {
        // CHA ACT OBS TEC RES INT
        {3, 0, 5, 0, 1, 8}, {0, 5, 1, 8, 0, 3}, {5, 0, 3, 1, 8, 0},
        {8, 3, 0, 0, 5, 1}, {1, 8, 0, 5, 3, 0}, {0, 1, 8, 3, 0, 5},
    };
    for (int option = 0; option < 6; ++option) {
        // Clears the previous option's gains, which would otherwise show up in columns this option
        // should leave at 0.
        ActResultManager::Init();
        MainManager::actactIndex = option;
        ActResultManager::ActInfoResult();
        for (int a = 0; a < 6; ++a) EXPECT_EQ(ActResultManager::Gain(a), want[option][a]) << option << "/" << a;
    }
    ActResultManager::Init();
    // An index outside the six options must raise nothing.
    MainManager::actactIndex = 9;
    ActResultManager::ActInfoResult();
    for (int a = 0; a < 6; ++a) EXPECT_EQ(ActResultManager::Gain(a), 0);
}

TEST_F(RulesTest, FailureHalvesEveryGainTowardZero) {
    // Gain takes a seventh index, 6, beyond the six abilities, and the halving covers it too.
    int gains[7] = {7, 0, 3, 1, 5, 2, 31};
    for (int i = 0; i < 7; ++i) ActResultManager::Gain(i) = gains[i];
    ActResultManager::isSuccess = true;
    ActResultManager::UPFix();
    EXPECT_EQ(ActResultManager::up_param_CHA, 7);
    ActResultManager::isSuccess = false;
    ActResultManager::UPFix();
    // Integer halves with the fraction dropped: 7 gives 3, 1 gives 0, 31 gives 15.
    int want[7] = {3, 0, 1, 0, 2, 1, 15};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ActResultManager::Gain(i), want[i]);
}

TEST_F(RulesTest, RandomUpsPickDifferentAbilities) {
    for (int seed = 1; seed < 50; ++seed) {
        Random::Seed(seed);
        ActResultManager::Init();
        // Equal bounds fix each gain at 2. An ability picked twice would leave fewer than three
        // abilities at exactly 2, and many seeds are tried because one could avoid a repeat by
        // luck.
        ActResultManager::StatusRandamUP(3, 2, 2);
        int raised = 0;
        for (int a = 0; a < 6; ++a) raised += ActResultManager::Gain(a) == 2;
        EXPECT_EQ(raised, 3);
    }
}

TEST_F(RulesTest, SubscriberChange) {
    // Game 5: demand 2 (multiplier p132 = 3), difficulty 0 (factor 1); growth and loss fixed at 10 % and 5 %.
    // The rule works in single precision, where 10 x 0.01f falls just below 0.1, so each
    // percentage lands one subscriber short of the decimal answer.
    struct Case {
        const char* what;
        int64_t enrollment;
        bool success;
        int64_t want;
    };
    const Case cases[] = {
        {"growth plus the bonus of one per hundredth", 1000, true, 299 + 10},
        {"first stream: floor 100, then 10 % of 100 x 3", 0, true, 100 + 29},
        {"first stream flops: the floor band still brings a few", 0, false, 100},
        {"a flop loses 5 % x 3", 1000, false, -149},
        {"a small total is lifted into the floor band", 10, true, 90 + 29},
    };
    for (auto& c : cases) {
        SaveData::enrollment = c.enrollment;
        ActResultManager::isSuccess = c.success;
        // The result is the change, not the new total. From 10 the floor band adds 90 to reach
        // 100, then growth on that 100 adds 29; no bonus is paid there.
        EXPECT_EQ(ActResultManager::GetAddUnit(), c.want) << c.what;
    }
    // Rows 52 and 53 bound the loss. At 60 % times the multiplier 3 the loss would be 180 %, so
    // the cap at the whole enrollment decides.
    Set(52, "60");
    Set(53, "60");
    // Assigned after Set, because Set resets the process state.
    SaveData::enrollment = 1000;
    ActResultManager::isSuccess = false;
    EXPECT_EQ(ActResultManager::GetAddUnit(), -1000) << "a loss never takes more than everything";
    // Rows 54 and 55 bound the growth; at 0 only the bonus is left, 12345 / 100 = 123 in whole
    // numbers.
    Set(54, "0");
    Set(55, "0");
    SaveData::enrollment = 12345;
    ActResultManager::isSuccess = true;
    EXPECT_EQ(ActResultManager::GetAddUnit(), 123) << "bonus alone at 12 345";
}

// The "Why?" panel reads what the day's own computation kept: a crafted stream whose
// chance, draw and change are known.
TEST_F(RulesTest, TheStreamKeepsTheReasonsOfItsOutcome) {
    // Game 7 asks ACT 5 (demand 3, difficulty 1: factor 1.1); the streamer has ACT 2.
    ActStreamManager::selectGameID = 7;
    // ACT 2 of the 5 needed gives 0.4, hence the 40 percent below.
    SaveData::param_ACT = 2;
    SaveData::gameHistory = {7};  // streamed once before: demand 2, multiplier p132 = 3
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Random::Seed(seed);
        ActResultManager::ActStreamResult();
        const StreamReasons& why = ActResultManager::reasons;
        ASSERT_TRUE(why.drawn);
        EXPECT_EQ(why.gameID, 7);
        EXPECT_EQ(why.abilities[1], 2);
        EXPECT_EQ(why.needs[1], 5);
        EXPECT_FLOAT_EQ(why.odds.met[1], 0.4f);
        EXPECT_EQ(why.odds.met[0], 0) << "asks nothing";
        EXPECT_EQ(why.odds.percent, 40);
        EXPECT_EQ(why.odds.percent, DataGames::GetSuccessRate(7));
        // Ties the outcome to the recorded draw instead of to a seed. The comparison is strict: a
        // draw of 39 succeeds, 40 fails.
        EXPECT_EQ(ActResultManager::isSuccess, why.draw < 40) << "draw " << why.draw;
        // The stream result alone does not draw the change; GetAddUnit fills in that part of the
        // reasons.
        EXPECT_FALSE(why.changeDrawn);
    }
    struct Case {
        const char* what;
        int64_t enrollment;
        bool success;
        int64_t change;
        int32_t percent;
        bool floorBand;
        int64_t floorLanded, bonus;
    };
    // 3 x 1.1 scales every percentage; single precision as the rule counts.
    const Case cases[] = {
        {"growth and its bonus", 1000, true, 329 + 10, 10, false, 0, 10},
        {"a small channel lifted into the floor band", 10, true, 90 + 33, 10, true, 100, 0},
        {"a flop loses its percentage", 1000, false, -164, 5, false, 0, 0},  // just short of 165
        {"a flop at zero still brings the floor band", 0, false, 100, 0, true, 0, 0},
    };
    // Traced: 10 % of 1000 x 3.3 is 330, landing at 329, plus bonus 10. From 10, the lift of 90 is
    // followed by 33 from the 100 reached.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must run before the outcome is assigned, since it draws one of its own and would
        // overwrite it.
        ActResultManager::ActStreamResult();
        SaveData::enrollment = c.enrollment;
        ActResultManager::isSuccess = c.success;
        int64_t g = ActResultManager::GetAddUnit();
        const StreamReasons& why = ActResultManager::reasons;
        EXPECT_TRUE(why.changeDrawn);
        EXPECT_EQ(why.change.change, g);
        EXPECT_EQ(g, c.change);
        EXPECT_EQ(why.before, c.enrollment);
        EXPECT_EQ(why.change.percentDrawn, c.percent);
        EXPECT_EQ(why.change.floorBand, c.floorBand);
        // For the lifted channel this is the total reached, 100, not the 90 added. A flop in the
        // floor band leaves it at 0.
        EXPECT_EQ(why.change.floorLanded, c.floorLanded);
        EXPECT_EQ(why.change.bonus, c.bonus);
        EXPECT_EQ(why.baseDemand, 3);
        EXPECT_EQ(why.streamedBefore, 1);
        EXPECT_EQ(why.demand, 2);
        EXPECT_EQ(why.multiplier, 3);
        EXPECT_EQ(why.difficulty, 1);
        EXPECT_FLOAT_EQ(why.difficultyFactor, 1.1f);
    }
    ActResultManager::Init();
    EXPECT_FALSE(ActResultManager::reasons.drawn) << "a new day forgets them";
}

TEST_F(RulesTest, LongRandomDrawsFromTheSeededSource) {
    Random::Seed(1);
    int64_t a = ActResultManager::LongRandom(0, 1'000'000);
    int64_t b = ActResultManager::LongRandom(0, 1'000'000);
    EXPECT_NE(a, b);
    Random::Seed(1);
    EXPECT_EQ(ActResultManager::LongRandom(0, 1'000'000), a);
    // An empty range returns its lower bound.
    EXPECT_EQ(ActResultManager::LongRandom(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        // The upper bound is exclusive, so 100 is the largest value allowed here.
        int64_t v = ActResultManager::LongRandom(90, 101);
        EXPECT_GE(v, 90);
        EXPECT_LT(v, 101);
    }
}

TEST_F(RulesTest, PowerCostByAction) {
    // Costs are positive amounts, and types 2 and 7 cost nothing. Only the first entry names
    // std::pair; the others take their type from it.
    for (auto [type, cost] : {std::pair{0, 25}, {1, 20}, {2, 0}, {3, 15}, {7, 0}}) {
        MainManager::actType = type;
        EXPECT_EQ(MainManager::powerVar(), cost);
    }
}
