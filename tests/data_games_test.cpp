/*
 * Checks the game catalogue, the shop, the stream success rate and the title view against small
 * tables built from strings. The fixture clears the shared state, picks the language and installs
 * the tables; a test then sets the static fields of SaveData and MainManager that the DataGames
 * functions read, and compares the results with a table of cases. Those statics and the parsed
 * tables outlive a single call, so tests that need another catalogue install it again through
 * UseTables, which also makes DataGames forget the rows it had parsed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/Ui.h"  // before DataGames.h, whose view needs Label complete
#include "data/DataGames.h"
#include "data_support.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace {

const char* kShopParams = "82,15,\n83,20,\n84,45,\n85,60,\n100,130,\n101,50,\n102,70,\n103,40,\n";

// A catalogue row: id, the six texts from `name`, demand, difficulty and five requirements.
std::string Game(int id, int demand, int difficulty, std::vector<int> need = {0, 0, 0, 0, 0}) {
    // The id is part of each text, so a wrong game and a wrong column both show in a failed
    // comparison. With the default five requirements a row has 1 + 6 + 2 + 5 = 14 cells, the
    // number the loader asks for.
    std::string n = std::to_string(id);
    std::string row = n + ",題" + n + ",Title " + n + ",副" + n + ",Sub " + n + ",種" + n + ",Genre " + n + "," +
                      std::to_string(demand) + "," + std::to_string(difficulty);
    for (int v : need) row += "," + std::to_string(v);
    return row + "\n";
}

// Shop bands by (demand, difficulty): 0 {4,5}, 1 {3,4}, 2 {2,3}, 3 {0,1,2}.
const std::string kCatalogue = Game(0, 3, 1) +  // fits no option
                               Game(1, 5, 5) +  // option 0
                               Game(2, 3, 5) +  // difficulty 5 with demand 3: no option
                               Game(3, 3, 4) +  // option 1 only
                               Game(4, 2, 2) +  // options 2 and 3
                               Game(5, 0, 1) +  // option 3
                               Game(6, 4, 4) +  // options 0 and 1
                               Game(7, 3, 3);   // options 1 and 2

// ResetState has to come before UseTables, because it clears the overrides that UseTables
// installs. The empty message text leaves that table as shipped.
struct DataGamesTest : ::testing::Test {
    void SetUp() override {
        datatest::ResetState();
        datatest::UseLanguage(22);
        datatest::UseTables(kShopParams, "", kCatalogue);
    }
    void TearDown() override { datatest::ResetState(); }
};

// The rate is the mean of ability / requirement over the abilities that take part, with each
// quotient capped at 1, then scaled to 100 and truncated. For needs 10 and 20 with abilities 5 and
// 40 that is (0.5 + 1) / 2 = 75. An entry with a requirement of 0 or less, or a negative ability,
// is left out of the divisor too, and with no entry left the rate is 0.
TEST_F(DataGamesTest, SuccessRateAveragesTheCappedRequirementsInSinglePrecision) {
    struct Case {
        const char* name;
        std::vector<int> need;
        std::vector<int> have;  // CHA ACT OBS TEC RES INT
        int rate;
    };
    // The 29 and 53 rows pin the arithmetic to float. In double, 0.29 * 100 lies just below 29 and
    // would truncate to 28, while 0.53 * 100 would give 53 instead of 52.
    const Case cases[] = {
        {"half and more than enough", {10, 0, 20, 0, 0}, {5, 0, 40, 0, 0, 0}, 75},
        {"no requirement", {0, 0, 0, 0, 0}, {50, 50, 50, 50, 50, 50}, 0},
        {"far above every requirement", {5, 5, 5, 5, 5}, {100, 100, 100, 100, 100, 0}, 100},
        {"an ability of 0 counts as 0", {10, 10, 0, 0, 0}, {0, 10, 0, 0, 0, 0}, 50},
        {"a third is truncated", {0, 3, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, 33},
        {"29 of 100 in single precision", {100, 0, 0, 0, 0}, {29, 0, 0, 0, 0, 0}, 29},
        {"53 of 100 in single precision", {0, 0, 0, 0, 100}, {0, 0, 0, 0, 53, 0}, 52},
        {"a negative ability takes no part", {10, 10, 0, 0, 0}, {-5, 10, 0, 0, 0, 0}, 100},
        {"a negative requirement takes no part", {10, -5, 0, 0, 0}, {5, 0, 0, 0, 0, 0}, 50},
        {"INT plays no part", {10, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1000}, 0},
    };
    for (const Case& c : cases) {
        // The requirements live in the table, so each case serves its own one-game catalogue.
        datatest::UseTables(kShopParams, "", Game(0, 1, 1, c.need));
        // All six abilities are written every time, so nothing carries over from the case before;
        // `have` must therefore hold six values.
        for (int i = 0; i < 6; ++i) SaveData::Ability(i) = c.have[i];
        EXPECT_EQ(DataGames::GetSuccessRate(0), c.rate) << c.name;
    }
}

// Only earlier streams of the same game count: two entries of game 0 turn 3 into 1, while three
// streams of game 1 leave it at 3. Five entries would give -2, so the result is held at 0.
TEST_F(DataGamesTest, DemandDropsOneStarPerEarlierStream) {
    struct Case {
        std::vector<int32_t> history;
        int demand;
    };
    // Game 0 has demand 3.
    for (const Case& c : {Case{{}, 3}, Case{{0, 0}, 1}, Case{{0, 3, 0, 0, 0, 0}, 0}, Case{{1, 1, 1}, 3}}) {
        SaveData::gameHistory = c.history;
        EXPECT_EQ(DataGames::GetDemand(0), c.demand) << c.history.size();
    }
}

// A game is on offer when its demand and its difficulty both lie in the band of the chosen option,
// and it is not owned. Option 1 with games 6 and 0 owned leaves 3 and 7. With nothing to offer, or
// an option outside 0 to 3, the draw gives -1.
TEST_F(DataGamesTest, ShopYieldsOnlyUnownedGamesOfTheOptionsBand) {
    struct Case {
        int option;
        std::vector<int32_t> owned;
        std::set<int32_t> yields;  // empty: -1
    };
    const Case cases[] = {
        {0, {}, {1, 6}},       {1, {}, {3, 6, 7}}, {2, {}, {4, 7}}, {3, {}, {4, 5}},
        {1, {6, 0}, {3, 7}},   {3, {4, 5}, {}},    {4, {}, {}},     {-1, {}, {}},
    };
    Random::Seed(7);
    for (const Case& c : cases) {
        MainManager::actactIndex = c.option;
        SaveData::games = c.owned;
        std::set<int32_t> seen;
        // One call draws one game, so the full set of candidates shows only over many draws. No
        // case has more than three candidates, and the fixed seed keeps the outcome the same on
        // each run.
        for (int i = 0; i < 200; ++i) seen.insert(DataGames::GetShopItemList());
        EXPECT_EQ(seen, c.yields.empty() ? std::set<int32_t>{-1} : c.yields) << "option " << c.option;
    }
}

TEST_F(DataGamesTest, ShopChanceRisesWithIntAndIsZeroWhenSoldOut) {
    struct Case {
        int option, intellect;
        std::vector<int32_t> owned;
        int rate;
    };
    // The values fit start + (100 - start) * INT / need, capped at 100 and truncated, with start
    // in row 82 + option and need in row 100 + option. Option 1 with INT 25 gives 20 + 80 * 25 /
    // 50 = 60; option 0 with INT 13 gives 15 + 85 * 13 / 130 = 23.5, so 23. A negative INT counts
    // as 0.
    const Case cases[] = {
        {1, 25, {}, 60},  {1, 80, {}, 100}, {1, 0, {}, 20},     {1, -10, {}, 20},
        {1, 50, {}, 100}, {0, 13, {}, 23},  {3, 39, {}, 99},    {3, 100, {4, 5}, 0},
        {5, 100, {}, 0},
    };
    for (const Case& c : cases) {
        MainManager::actactIndex = c.option;
        SaveData::param_INT = c.intellect;
        SaveData::games = c.owned;
        EXPECT_EQ(DataGames::GetSuccessRateShop(), c.rate) << c.option << " " << c.intellect;
    }

    std::vector<std::string> lines;
    // The sink is added only now, so the sold-out case in the loop above does not add its line to
    // the list. It writes into a local vector and is removed before that vector goes.
    int sink = Log::AddSink([&](Log::Level, std::string_view l) { lines.emplace_back(l); });
    MainManager::actactIndex = 3;
    SaveData::games = {4, 5};
    DataGames::GetSuccessRateShop();
    Log::RemoveSink(sink);
    EXPECT_EQ(lines, std::vector<std::string>{"売り切れ"});
}

TEST_F(DataGamesTest, CatalogueKeepsFileOrderAndNamesMissingGames) {
    // The ids are neither ascending nor descending, so a container that sorts them would fail
    // here.
    datatest::UseTables(kShopParams, "", Game(5, 1, 1) + Game(2, 1, 1) + Game(9, 1, 1));
    std::vector<int32_t> ids;
    for (const auto& [id, d] : DataGames::data()) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 2, 9}));
    EXPECT_EQ(DataGames::GetTitle(2), "題2");
    datatest::UseLanguage(10);
    EXPECT_EQ(DataGames::GetTitle(2), "Title 2");
    try {
        DataGames::GetTitle(42);
        // Reached only when GetTitle returns instead of throwing.
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "game 42 is missing from " + Resources::DisplayPath("CSV/GameTitle"));
    }
}

TEST_F(DataGamesTest, BadRowStopsTheLoadKeepingEarlierGames) {
    struct Case {
        std::string text;
        std::vector<int32_t> ids;
        std::string error;
    };
    const std::string where = Resources::DisplayPath("CSV/GameTitle");
    const Case cases[] = {
        {Game(1, 1, 1) + "2,a,b,c,d,e,f,1,1,0,0,0,0\n" + Game(3, 1, 1), {1},
         where + ":2: a row needs 14 cells (id, title, titleEng, sub, subEng, genre, genreEng, demand, difficulty, "
                 "param_CHA, param_ACT, param_OBS, param_TEC, param_RES), found 13"},
        {";c\n" + Game(1, 1, 1) + "2,a,b,c,d,e,f,many,1,0,0,0,0,0\n", {1}, where + ":3: demand \"many\" is not an integer"},
        {Game(1, 1, 1) + Game(1, 2, 2), {1}, where + ":2: id 1 appears again (first on line 1)"},
    };
    for (const Case& c : cases) {
        // The recorder must be listening before the table is read, since the error is written
        // during the load.
        datatest::ErrorLog log;
        datatest::UseTables(kShopParams, "", c.text);
        std::vector<int32_t> ids;
        for (const auto& [id, d] : DataGames::data()) ids.push_back(id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.error});
    }
}

TEST_F(DataGamesTest, ViewShowsTheChosenTextOfTheGame) {
    // The fixture does not call the engine functions itself, so this test installs the engine and
    // resets it again at its end.
    InstallEngine();
    ResetEngine();
    DataGames* view = nullptr;
    Label* label = nullptr;
    World::main().RegisterScene("T", [&](World& w) {
        SceneObject* o = w.CreateRoot("Game");
        label = o->Add<Label>();
        view = o->Add<DataGames>();
        view->gameID = 3;
        view->type = DataGames::Type::sub;
    });
    World::main().LoadSceneNow("T");
    // Nobody has called SetText yet: activating the view during the scene load rendered it.
    EXPECT_EQ(label->text(), "副3");

    using T = DataGames::Type;
    struct Case {
        T type;
        int language;
        const char* text;
    };
    // Language 22 picks the Japanese column and 10 the English one. A type outside the enum yields
    // an empty text.
    const Case cases[] = {
        {T::title, 22, "題3"},      {T::title, 10, "Title 3"}, {T::sub, 22, "副3"}, {T::sub, 10, "Sub 3"},
        {T::genre, 22, "種3"},      {T::genre, 10, "Genre 3"}, {static_cast<T>(7), 10, ""},
    };
    for (const Case& c : cases) {
        datatest::UseLanguage(c.language);
        view->type = c.type;
        view->SetText();
        EXPECT_EQ(label->text(), c.text) << static_cast<int>(c.type) << " " << c.language;
    }

    datatest::ErrorLog log;
    view->type = T::title;
    view->gameID = 42;
    // The view catches what GetTitle throws: the label is emptied and the error goes to the log
    // once.
    EXPECT_NO_THROW(view->SetText());
    EXPECT_EQ(label->text(), "");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("game 42 is missing from " + Resources::DisplayPath("CSV/GameTitle")), std::string::npos);

    // Each activation renders anew.
    view->gameID = 5;
    view->object()->SetActive(false);
    view->object()->SetActive(true);
    // The language is still 10 from the last case above, hence the English title.
    EXPECT_EQ(label->text(), "Title 5");
    ResetEngine();
}

}  // namespace
