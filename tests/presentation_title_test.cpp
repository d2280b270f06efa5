#include "platform/Ui.h"
#include "presentation/BootStrap.h"
#include "presentation/Scenes.h"
#include "presentation/SoundManager.h"
#include "presentation/TitleManager.h"
#include "presentation/TalkManager.h"
#include "presentation_support.h"
#include "rules/PrefsUtility.h"

namespace {

struct BootTitleTest : pres::SceneTest {
    void SetUp() override {
        SceneTest::SetUp();
        // Stand-ins for the scenes that follow, to see when they are asked for.
        World::main().RegisterScene("Title", [](World& w) { w.CreateRoot("TitleStandIn"); });
        World::main().RegisterScene("Game", [](World& w) { w.CreateRoot("GameStandIn"); });
    }
    // Runs until the scene `name` is loaded; the game time at which that happened, or -1.
    double RunUntilScene(const std::string& name, double limit = 20) {
        return RunUntil([&] { return World::main().sceneName() == name; }, limit) ? Time::time : -1;
    }
};

// The press test of the logo starts only with the wait that follows the sound, 0.5 s in.
TEST_F(BootTitleTest, BootLogoIgnoresAnEarlyTapAndEndsAtALaterOne) {
    struct Case {
        const char* name;
        double tapAt;      // seconds after the scene started; < 0 for none
        double titleAt;    // when "Title" loads
    };
    // Worked times: a tap at 0.3 s changes nothing, so the title loads at 0.5 + 4 + 1 = 5.5 s. A
    // tap at 1.0 s cuts the wait and leaves only the fade, giving 2.0 s.
    const Case cases[] = {
        {"no tap: 0.5 s, the 4 s wait, then the 1 s fade", -1, 0.5 + 4 + 1},
        {"a tap in the first 0.5 s is not seen", 0.3, 0.5 + 4 + 1},
        {"a tap at 1 s ends the wait at once", 1.0, 1.0 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        Load("Boot", BuildBootScene);
        ASSERT_NE(SoundManager::main, nullptr);
        bool soundSeen = false;
        bool tapped = false;
        double at = -1;
        // The 10 s bound lies well past the latest expected load at 5.5 s. If the title never
        // loads, `at` stays -1 and the time check below fails.
        while (Time::time < 10 && at < 0) {
            // Presses in one frame only, the first at or after tapAt. The 1e-6 absorbs rounding in
            // the summed frame times.
            bool press = !tapped && c.tapAt >= 0 && Time::time + 1e-6 >= c.tapAt;
            if (press) tapped = true;
            Frame(press);
            // Looked at in every frame and latched, so the sound counts even if its channel has
            // changed by the time the title loads.
            for (int ch = 0; ch < SoundManager::kChannels; ++ch)
                if (SoundManager::main->ids[ch] == SoundManager::ID::logo && SoundManager::main->time[ch] > 0)
                    soundSeen = true;
            if (World::main().sceneName() == "Title") at = Time::time;
        }
        EXPECT_TRUE(soundSeen);
        // 0.05 s allows three frames of drift.
        EXPECT_NEAR(at, c.titleAt, 0.05);
        // The sound player outlives the boot scene.
        EXPECT_NE(SoundManager::main, nullptr);
    }
}

struct TitleTest : BootTitleTest {
    // Points into the loaded title scene: set by LoadTitle, and to be used only until "Game"
    // replaces that scene.
    TitleManager* title = nullptr;

    void LoadTitle() {
        // The sound player, as the boot scene leaves it behind.
        World::main().CreateRoot("SoundManager")->Add<SoundManager>();
        Load("Title", BuildTitleScene);
        auto* root = World::main().Find("TitleManager");
        ASSERT_NE(root, nullptr);
        title = root->Get<TitleManager>();
        ASSERT_NE(title, nullptr);
    }
    // From the notice (skipped with a tap once it is shown) to the start button.
    void ReachStart() {
        // The notice takes one second to come up, so 1.1 s puts the tap just inside its
        // four-second stay.
        RunFor(1.1);
        Frame(true);
        ASSERT_TRUE(RunUntil([&] { return title->startObj->activeInHierarchy(); }, 5));
    }
    TalkManager* talk() const { return title->tv->talk.get(); }
    // Taps the TV's text box through its pages until it closes, then waits for the game scene.
    void FinishDialogue() {
        // Each Tap steps two frames, finger down and finger up. The 60 s bound stops the loop if
        // the text box never closes.
        ASSERT_TRUE(RunUntil([&] { return talk()->object()->activeInHierarchy(); }, 5));
        while (talk()->object()->activeInHierarchy() && Time::time < 60) Tap(talk()->object());
        EXPECT_EQ(RunUntilScene("Game", 5) > 0, true);
    }
};

TEST_F(TitleTest, NoticeStaysFourSecondsThenTheTVBringsTheTitle) {
    LoadTitle();
    // Stops at 4.9 s, a tenth before the notice's stay ends. The next run reaches 6.05 s, just
    // past the one-second change to the TV, and the last one 6.55 s, when the start button must be
    // there.
    RunFor(1 + 3.9);
    EXPECT_TRUE(title->message->object()->activeInHierarchy());
    EXPECT_FALSE(title->tv->object()->activeSelf());
    RunFor(0.1 + 1 + 0.05);
    EXPECT_FALSE(title->message->object()->activeInHierarchy());
    EXPECT_TRUE(title->tv->object()->activeSelf());
    EXPECT_TRUE(title->tv->titles->activeSelf());
    EXPECT_FALSE(title->startObj->activeSelf());
    RunFor(0.5);
    EXPECT_TRUE(title->startObj->activeInHierarchy());
    ASSERT_NE(SoundManager::main, nullptr);
    AudioPlayer& bgm = *SoundManager::main->audioSourceBGM;
    EXPECT_TRUE(bgm.isPlaying());
    EXPECT_EQ(bgm.clip()->name, "main");
}

TEST_F(TitleTest, EmptyStoreStartsANewGameStraightAway) {
    LoadTitle();
    ReachStart();
    Tap(title->startObj.get());
    EXPECT_FALSE(title->continueObj->activeSelf());
    EXPECT_TRUE(title->isStarting());
    EXPECT_FALSE(SoundManager::main->audioSourceBGM->isPlaying());
    FinishDialogue();
    EXPECT_EQ(SaveData::day, 0);
    EXPECT_FALSE(SaveData::games.empty());
}

TEST_F(TitleTest, StoredRunAtDayTwentyOffersToContinueOrStartAnew) {
    for (bool keepRun : {true, false}) {
        SCOPED_TRACE(keepRun ? "continue" : "new game");
        NewCase();
        // The store is filled after NewCase, which resets it, and before LoadTitle.
        KeyValueStore& kv = KeyValueStore::main();
        kv.SetInt("day", 20);
        kv.SetInt("param_CHA", 55);
        kv.SetInt("power", 40);
        // Goes in as decimal text and must come back as the number 12345.
        kv.SetString("enrollment", "12345");
        kv.SetString("games", PrefsUtility::Serialize(std::vector<int32_t>{3, 2, 1}));
        kv.SetString("addHistory", PrefsUtility::Serialize(std::vector<int64_t>{100, 200}));
        kv.SetString("dayHistory", PrefsUtility::Serialize(std::vector<int32_t>{4, 9}));
        kv.SetString("gameHistory", PrefsUtility::Serialize(std::vector<int32_t>{1, 2}));
        kv.SetInt("bgm", 5);
        kv.SetInt("se", 2);
        kv.SetInt("language", 1);

        LoadTitle();
        ReachStart();
        Tap(title->startObj.get());
        ASSERT_TRUE(title->continueObj->activeInHierarchy());
        // With a stored run, the start button only opens the choice; the game starts after one of
        // its two buttons is tapped.
        EXPECT_FALSE(title->isStarting());
        SceneObject* button = title->continueObj->Find(keepRun ? "Panel/Continue" : "Panel/First");
        ASSERT_NE(button, nullptr);
        Tap(button);
        EXPECT_FALSE(title->continueObj->activeSelf());
        FinishDialogue();

        if (keepRun) {
            EXPECT_EQ(SaveData::day, 20);
            EXPECT_EQ(SaveData::param_CHA, 55);
            EXPECT_EQ(SaveData::power, 40);
            EXPECT_EQ(SaveData::enrollment, 12345);
            EXPECT_EQ(SaveData::games, (std::vector<int32_t>{3, 2, 1}));
            EXPECT_EQ(SaveData::dayHistory, (std::vector<int32_t>{4, 9}));
            EXPECT_TRUE(kv.HasKey("day"));
        } else {
            EXPECT_EQ(SaveData::day, 0);
            EXPECT_EQ(SaveData::param_CHA, 0);
            EXPECT_EQ(SaveData::power, 100);
            EXPECT_EQ(SaveData::enrollment, 0);
            EXPECT_TRUE(SaveData::dayHistory.empty());
            // A new game draws its own list; the fixed random seed of the fixture makes this
            // comparison repeatable.
            EXPECT_NE(SaveData::games, (std::vector<int32_t>{3, 2, 1}));
            // Starting anew removes the run's keys from the store, not just the values in memory.
            EXPECT_FALSE(kv.HasKey("day"));
            EXPECT_FALSE(kv.HasKey("games"));
        }
        // The settings survive either way.
        EXPECT_EQ(kv.GetInt("bgm"), 5);
        EXPECT_EQ(kv.GetInt("se"), 2);
        EXPECT_EQ(kv.GetInt("language"), 1);
        EXPECT_EQ(SaveData::bgm, 5);
        EXPECT_EQ(SaveData::se, 2);
    }
}

TEST_F(TitleTest, TitlePictureFollowsTheLanguage) {
    struct Case {
        int storedLanguage;
        const char* picture;
    };
    for (const Case c : {Case{0, "title/title_j"}, Case{1, "title/title_e"}}) {
        SCOPED_TRACE(c.picture);
        NewCase();
        // Must be stored before the load: the picture is checked right after it, with no frame
        // stepped by the test in between.
        KeyValueStore::main().SetInt("language", c.storedLanguage);
        LoadTitle();
        EXPECT_EQ(title->title->sprite, c.picture);
    }
}

}  // namespace
