// The title between careers: back from a game over with the last tenth-day
// save, continuing it, or starting anew from the continue panel.
#include "wholerun_support.h"

namespace {

// From the title's start button to the first day's banner of the scene "Game".
void EnterGame(GameHarness& g, const std::string& choice) {
    ASSERT_TRUE(g.Click("Canvas/Start"));
    ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/Continue"); }));
    ASSERT_TRUE(g.Click("Canvas/Continue/Panel/" + choice));
    EXPECT_FALSE(g.Active("Canvas/Continue"));
    // The presenter's line, then the wipe into the game.
    ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/TV/TalkBox"); }));
    while (g.Active("Canvas/TV/TalkBox") && World::main().sceneName() == "Title") {
        g.TapAt(g.Find("Canvas/TV/TalkBox")->WorldRect().Center());
        g.Frames(5);
    }
    ASSERT_TRUE(g.RunUntil([&] { return World::main().sceneName() == "Game" && g.Active("Canvas/DayPanel/Stars"); }));
}

}  // namespace

TEST(WholeRun, AGameOverReturnsToTheTitleWithTheTenthDaySaveWhichContinues) {
    GameHarness g;
    g.Boot("Boot", 3);
    auto bot = std::make_unique<BotDriver>(g, Autoplay::Strategy::Steady);
    // Two days past the save of day 10, so that the state in memory has moved on.
    ASSERT_TRUE(bot->RunUntil([&] { return SaveData::day == 12 && g.Active("Canvas/ActMainSelect"); }))
        << bot->bot->failure();
    ASSERT_EQ(KeyValueStore::main().GetInt("day", 0), 10);
    const auto saved = KeyValueStore::main().entries();
    // The goal is missed: no subscribers when the debug action ends the goal day.
    SaveData::enrollment = 0;
    MainManager::current->OnCheet2();
    ASSERT_TRUE(bot->RunUntil([] { return false; })) << bot->bot->failure() << " on " << bot->bot->screen();
    ASSERT_EQ(bot->bot->records().size(), 1u);
    EXPECT_FALSE(bot->bot->records()[0].clear);
    EXPECT_EQ(bot->bot->records()[0].goal, 2);
    EXPECT_TRUE(g.Logged("ゲームオーバー"));
    EXPECT_EQ(World::main().sceneName(), "Title");
    EXPECT_TRUE(KeyValueStore::main().entries() == saved) << "the save of day 10 changed";
    bot.reset();

    EnterGame(g, "Continue");
    EXPECT_EQ(SaveData::day, 10);
    EXPECT_EQ(KeyValueStore::main().GetString("enrollment"), std::to_string(SaveData::enrollment));
    EXPECT_EQ(SaveData::dayHistory.size(), SaveData::gameHistory.size());
    EXPECT_FALSE(MainManager::isEnd || MainManager::isGameover);
    // Day 11 plays on from the save.
    ASSERT_TRUE(PressToTheMenu(g));
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

TEST(WholeRun, ANewGameFromTheContinuePanelStartsOnDayZeroAndKeepsTheSettings) {
    GameHarness g;
    StoreSettings(0, 5, 1);
    StoreCareer([] {
        SaveData::day = 20;
        SaveData::enrollment = 999;
        SaveData::param_TEC = 12;
        SaveData::power = 40;
        SaveData::games = {7, 2, 1, 0};
        SaveData::addHistory = {150, 30};
        SaveData::dayHistory = {1, 2};
        SaveData::gameHistory = {2, 2};
    });
    g.Boot("Title", 4, true);
    g.frameTime = 0.1f;
    EnterGame(g, "First");
    EXPECT_EQ(SaveData::day, 0);
    EXPECT_EQ(SaveData::enrollment, 0);
    EXPECT_EQ(SaveData::power, 100);
    for (int a = 0; a < 6; ++a) EXPECT_EQ(SaveData::Ability(a), 0) << a;
    std::vector<int32_t> starting;
    for (int k = 0; k < DataParam::Int(40); ++k) starting.insert(starting.begin(), DataParam::Int(41 + k));
    EXPECT_EQ(SaveData::games, starting);
    EXPECT_TRUE(SaveData::addHistory.empty() && SaveData::dayHistory.empty() && SaveData::gameHistory.empty());
    for (const std::string& key : RunKeys()) EXPECT_FALSE(KeyValueStore::main().HasKey(key)) << key;
    ExpectSettingsKept(0, 5, 1);
    EXPECT_EQ(SaveData::language, 1);
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}
