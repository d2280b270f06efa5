#include "game_harness.h"

#include "rules/StatusManager.h"

namespace {
struct GameEndTest : ::testing::Test {
    GameHarness g;

    void StartDay() { ASSERT_TRUE(g.StartDay()); }
    void PressUntil(const std::function<bool()>& done) { ASSERT_TRUE(g.PressUntil(done)); }
    void PageThroughTV() { g.PageThroughTV(); }
    // A sleep: no stream, no subscribers, power back.
    void Sleep() {
        ASSERT_TRUE(g.Click("Canvas/ActMainSelect/Actions/Holiday"));
        ASSERT_TRUE(g.Click("Canvas/ActHoliday/Panel/Option1"));
        ASSERT_TRUE(g.Click("Canvas/ActConfirmation/Panel/Buttons/Confirm"));
        PressUntil([&] { return g.Active("Canvas/ActResult/Panel/NextDay"); });
        ASSERT_TRUE(g.Click("Canvas/ActResult/Panel/NextDay"));
    }
};
}  // namespace

TEST_F(GameEndTest, TheTenthDaySavesAndAContinuedRunReadsItBack) {
    g.Boot("Game");
    StartDay();
    SaveData::day = 9;
    SaveData::enrollment = 4'000'000'000LL;  // every goal met: no game over on the way
    SaveData::param_OBS = 17;
    Sleep();
    ASSERT_TRUE(g.RunUntilLogged("次の日"));
    // The goal of day 10 is met: the TV tells it, then the transition to day
    // counter 10 shows the saving indicator and stores the run.
    ASSERT_TRUE(g.RunUntil([&] {
        PageThroughTV();
        return g.Active("Canvas/Saving");
    }, 1200));
    EXPECT_TRUE(g.Logged("目標達成10"));
    EXPECT_EQ(KeyValueStore::main().GetInt("day"), 10);
    EXPECT_EQ(KeyValueStore::main().GetString("enrollment"), "4000000000");
    StartDay();

    // A new process: the title offers to continue, and the game resumes at day counter 10.
    g.Boot("Title", 1, true);
    EXPECT_EQ(SaveData::day, 10);
    ASSERT_TRUE(g.RunUntil([&] {
        if (g.Tappable(g.Find("Canvas/Start"))) return true;
        g.Press();
        g.Frames(10);
        return false;
    }));
    ASSERT_TRUE(g.Click("Canvas/Start"));
    ASSERT_TRUE(g.Click("Canvas/Continue/Panel/Continue"));
    ASSERT_TRUE(g.RunUntil([&] {
        PageThroughTV();
        return World::main().sceneName() == "Game";
    }));
    StartDay();
    EXPECT_EQ(SaveData::day, 10);
    EXPECT_EQ(SaveData::param_OBS, 17);
    EXPECT_EQ(SaveData::enrollment, 4'000'000'000LL);
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

TEST_F(GameEndTest, AMissedGoalEndsTheRunAtTheFinalStatusScreenAndKeepsTheSave) {
    g.Boot("Game");
    StartDay();
    KeyValueStore::main().SetInt("day", 10);  // an earlier save, to be kept
    SaveData::day = SaveData::goalDay() - 1;
    SaveData::enrollment = 0;
    Sleep();
    EXPECT_TRUE(g.Logged("目標達成確認"));
    EXPECT_TRUE(MainManager::isGameover);
    EXPECT_TRUE(MainManager::isEnd);
    ASSERT_TRUE(g.RunUntilLogged("ゲームオーバー"));
    ASSERT_TRUE(g.RunUntil([&] {
        PageThroughTV();
        return g.Active("Canvas/GameOver");
    }));
    PressUntil([&] { return g.Active("Canvas/Status"); });
    auto* status = g.Find("Canvas/Status")->Get<StatusManager>();
    EXPECT_EQ(status->today->textID, 34);
    EXPECT_EQ(status->mainText->textID, 85);
    EXPECT_FALSE(g.Active("Canvas/ActMainSelect/StatusButton"));
    EXPECT_FALSE(g.Active("Canvas/GameOver"));
    ASSERT_TRUE(g.Click("Canvas/BackButton"));
    ASSERT_TRUE(g.RunUntil([&] { return World::main().sceneName() == "Title"; }, 60 * 10));
    EXPECT_EQ(KeyValueStore::main().GetInt("day"), 10);
    EXPECT_FALSE(MainManager::isEnd);
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

// The game over hides the result panel left below it, and its ghost keeps clear of the prompt.
TEST_F(GameEndTest, TheGameOverHidesWhatIsBelowAndItsGhostKeepsClearOfThePrompt) {
    g.Boot("Game");
    StartDay();
    SaveData::day = SaveData::goalDay() - 1;
    SaveData::enrollment = 0;
    Sleep();
    ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/TV/TalkBox"); }));
    EXPECT_TRUE(g.HidesWhatIsBelow("Canvas/TV/Blocker"));
    PageThroughTV();
    ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/GameOver"); }));
    g.Frames(150);  // the overlay has faded in
    auto* fade = g.Find("Canvas/GameOver")->Get<FadeGroup>();
    EXPECT_FLOAT_EQ(fade->alpha, 1);
    EXPECT_TRUE(g.HidesWhatIsBelow("Canvas/GameOver"));
    RectF hint = g.Find("Canvas/GameOver/Hint")->WorldRect();
    for (int i = 0; i < 600; ++i) {
        g.Frame();
        RectF ghost = g.Find("Canvas/GameOver/Ghost")->WorldRect();
        bool apart = ghost.y + ghost.h <= hint.y || hint.y + hint.h <= ghost.y;
        ASSERT_TRUE(apart) << "frame " << i;
    }
}
