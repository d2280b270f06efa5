#include <cmath>
#include <memory>

#include "data/DataMes.h"
#include "platform/Animator.h"
#include "platform/Ui.h"
#include "presentation/PresentationBuilders.h"
#include "presentation/SceneKit.h"
#include "presentation/SoundManager.h"
#include "presentation/TVManager.h"
#include "presentation/TalkManager.h"
#include "presentation_support.h"

namespace {

// A scene with the sound player, the TV and an object that runs the cut-scene.
struct TVTest : pres::SceneTest {
    TVManager* tv = nullptr;
    SceneObject* runner = nullptr;
    bool ended = false;

    void SetUp() override {
        SceneTest::SetUp();
        ended = false;
        Load("T", [this](World& w) {
            w.CreateRoot("Sound")->Add<SoundManager>();
            SceneObject* canvas = kit::Canvas(w);
            tv = BuildTV(canvas);
            runner = w.CreateRoot("Runner");
        });
        Frame();  // the sound player starts
    }

    TalkManager* talk() const { return tv->talk.get(); }
    DataMes* mes() const { return talk()->dataMes.get(); }
    bool typed() const { return mes()->mainText->text() == mes()->textAll; }

    void Run(std::vector<int> pages, std::vector<std::string> states) {
        auto* self = this;
        runner->StartSequence([](TVTest* t, std::vector<int> p, std::vector<std::string> s) -> Seq {
            co_await t->tv->StartTV(false);
            co_await t->tv->StartDialog(std::move(p), std::move(s));
            t->ended = true;
        }(self, std::move(pages), std::move(states)));
    }
    // Until the box is open on its first page.
    void Open() { ASSERT_TRUE(RunUntil([&] { return talk()->object()->activeInHierarchy(); }, 5)); }
    std::string Music() const {
        auto& c = SoundManager::main->audioSourceBGM->clip();
        return c && SoundManager::main->audioSourceBGM->isPlaying() ? c->name : "";
    }
};

TEST_F(TVTest, StartTVSlidesTheSetInFromBelowAndShowsTheBobbingTitle) {
    float top = tv->title->rect.anchoredPosition.y;
    bool done = false;
    runner->StartSequence([](TVManager* t, bool* d) -> Seq {
        co_await t->StartTV(true);
        *d = true;
    }(tv, &done));
    EXPECT_TRUE(tv->object()->activeSelf());
    EXPECT_FLOAT_EQ(tv->object()->rect.anchoredPosition.y, -185);
    EXPECT_EQ(SoundManager::main->ids[0], SoundManager::ID::monitor);
    EXPECT_GT(SoundManager::main->time[0], 0);
    ASSERT_TRUE(RunUntil([&] { return done; }, 2));
    EXPECT_NEAR(Time::time, 0.5 + pres::kDt, 0.02);
    EXPECT_FLOAT_EQ(tv->object()->rect.anchoredPosition.y, 15);
    EXPECT_FALSE(tv->screen->object()->activeSelf());
    EXPECT_FALSE(tv->man->object()->activeSelf());
    EXPECT_FALSE(talk()->object()->activeSelf());
    EXPECT_TRUE(tv->titles->activeSelf());

    // The title moves down by 20 and back, on whole units.
    float low = top;
    for (int i = 0; i < 300; ++i) {
        Frame();
        float y = tv->title->rect.anchoredPosition.y;
        EXPECT_EQ(y, std::round(y));
        EXPECT_LE(y, top);
        low = std::min(low, y);
    }
    EXPECT_FLOAT_EQ(low, top - 20);

    runner->StartSequence([](TVManager* t) -> Seq {
        std::vector<int> p{90};
        std::vector<std::string> s{"talk"};
        co_await t->StartDialog(std::move(p), std::move(s));
    }(tv));
    EXPECT_FALSE(tv->titles->activeSelf());
}

// A one-page dialogue: a tap during the typing completes the page, so it takes two.
TEST_F(TVTest, OnePageDialogueClosesAfterOneTapOnceTypedAndTwoWhileTyping) {
    for (bool tapWhileTyping : {true, false}) {
        SCOPED_TRACE(tapWhileTyping ? "tap while typing" : "tap when typed");
        NewCase();
        Run({90}, {"talk"});
        Open();
        EXPECT_EQ(tv->man->speed, 0.6f);
        EXPECT_EQ(Music(), "stream");
        EXPECT_TRUE(Logged("id 90 0"));
        if (tapWhileTyping) {
            Frames(3);
            ASSERT_FALSE(typed());
            Tap(talk()->object());
            EXPECT_TRUE(typed());
            EXPECT_TRUE(talk()->object()->activeSelf());
            EXPECT_FALSE(ended);
        } else {
            ASSERT_TRUE(RunUntil([&] { return typed(); }, 20));
        }
        Tap(talk()->object());
        EXPECT_FALSE(talk()->object()->activeSelf());
        EXPECT_TRUE(Logged("次シーン"));
        Frame();
        EXPECT_TRUE(ended);
        // The screen and the presenter stay on; the music goes on.
        EXPECT_TRUE(tv->screen->object()->activeSelf());
        EXPECT_EQ(tv->screen->stateName(), "play");
        EXPECT_TRUE(tv->man->object()->activeSelf());
        EXPECT_EQ(Music(), "stream");
    }
}

TEST_F(TVTest, TheOnSoundComesOnceAndTheFirstPageFollowsItAfterPointEightSeconds) {
    Run({90}, {"talk"});
    double onAt = -1;
    ASSERT_TRUE(RunUntil([&] {
        for (int ch = 0; ch < SoundManager::kChannels; ++ch)
            if (SoundManager::main->ids[ch] == SoundManager::ID::on && SoundManager::main->time[ch] > 0)
                if (onAt < 0) onAt = Time::time;
        return talk()->object()->activeSelf();
    }, 5));
    ASSERT_GE(onAt, 0);
    // The switch-on animation has played through once before the presenter appears.
    EXPECT_GT(onAt, 0.5 + 5 / 6.0);
    EXPECT_NEAR(Time::time - onAt, 0.8, 0.03);
}

// The final clear: the presenter changes state only where the page's state
// differs, so "type2" runs on over pages 2 to 4 without starting again.
TEST_F(TVTest, FinalClearPagesSwitchThePresenterWithoutRestartingARunningState) {
    MainManager::isEnd = true;
    Run({94, 109, 110, 111, 112, 95}, {"talk", "type2", "type2", "type2", "type3", "type3"});
    Open();
    EXPECT_EQ(Music(), "epilogue");
    const std::vector<std::string> want{"talk", "type2", "type2", "type2", "type3", "type3"};
    float lastTime = 0;
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_EQ(talk()->GetPage(), page);
        Frame();
        EXPECT_EQ(tv->man->stateName(), want[static_cast<size_t>(page)]);
        float t = tv->man->normalizedTime();
        if (page == 2 || page == 3) {
            EXPECT_GT(t, lastTime) << "type2 started again";
        }
        Frames(20);
        lastTime = tv->man->normalizedTime();
        Tap(talk()->object());  // shows the whole page
        EXPECT_EQ(talk()->GetPage(), page);
        Tap(talk()->object());  // turns it
    }
    EXPECT_FALSE(talk()->object()->activeSelf());
    Frame();
    EXPECT_TRUE(ended);
    EXPECT_EQ(Music(), "epilogue");
}

TEST_F(TVTest, AShortListOfStatesFailsTheDialogueWhenThePagePassesIt) {
    Run({93, 96}, {"talk"});
    Open();
    Tap(talk()->object());
    Tap(talk()->object());
    Frame();
    EXPECT_FALSE(ended);
    EXPECT_EQ(World::main().runningSequences(), 0u);
}

}  // namespace

// Once a page has typed out, a blinking marker says that a tap turns it; the last page
// has a marker of its own.
TEST_F(TVTest, ATypedPageShowsItsBlinkingMarkerAndTheLastPageAnother) {
    SceneObject* next = talk()->nextMark.get();
    SceneObject* last = talk()->lastMark.get();
    Run({90, 93}, {"talk", "talk"});
    Open();
    Frames(2);
    ASSERT_FALSE(typed());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(last->activeSelf());
    Tap(talk()->object());
    Frame();
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(last->activeSelf());
    // It blinks: off for a while within each second, then on again.
    int off = 0, on = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        (next->activeSelf() ? on : off) += 1;
    }
    EXPECT_GT(off, 5);
    EXPECT_GT(on, 20);
    Tap(talk()->object());  // the next page types
    Frame();
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(last->activeSelf());
    Tap(talk()->object());
    Frame();
    EXPECT_TRUE(last->activeSelf());
    EXPECT_FALSE(next->activeSelf());
}
