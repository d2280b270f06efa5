#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/ContentCheck.h"
#include "presentation/GameEntry.h"
#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/DataParam.h"
#include "data/LocalizeManager.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "ads/AdMob.h"
#include "rules/ActResultManager.h"
#include "presentation/CircleEffect.h"
#include "rules/MainManager.h"
#include "rules/SaveData.h"

// What a test does to the game in the next frame: a tap where it asks, or a press
// anywhere; the finger moves as a person's does.
class TestHand {
public:
    void Tap(Vec2 at) {
        tapAt_ = at;
        tap_ = true;
    }
    void Press() { press_ = true; }
    void Feed() {
        finger_.Step();
        if (press_) {
            Input::pressBegan = true;
            press_ = false;
        }
        if (tap_) {
            finger_.Tap(tapAt_);
            tap_ = false;
        }
    }

private:
    bool press_ = false, tap_ = false;
    Finger finger_;
    Vec2 tapAt_{};
};

// Plays the real scenes headless, pressing their buttons through the event
// dispatcher as a player does, and records the log.
class GameHarness {
public:
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    // The frame time of Frame(); whole runs use coarse frames, as --fast does.
    float frameTime = 1.0f / 60;
    // Runs in every frame after the harness's own input, before the world's frame: a bot.
    std::function<void(float)> driver;

    GameHarness() {
        sink_ = Log::AddSink([this](Log::Level level, std::string_view line) {
            lines.emplace_back(line);
            if (level == Log::Level::Error) errors.emplace_back(line);
        });
        Log::SetQuiet(std::getenv("STREAMER_TEST_LOG") == nullptr);
    }
    ~GameHarness() {
        ResetEngine();
        Log::RemoveSink(sink_);
        Log::SetQuiet(false);
    }

    // A fresh process: statics at their first values, an empty store unless kept.
    void Boot(const std::string& scene, uint64_t seed = 1, bool keepStore = false) {
        InstallEngine();
        ResetProcessState(keepStore ? StoreOnReset::Kept : StoreOnReset::Emptied);
        Random::Seed(seed);
        Platform::SetDeviceLanguage(22);
        RegisterGameScenes(false);
        World::main().LoadSceneNow(scene);
    }

    void Frame() {
        StepFrame(frameTime, [this](float dt) {
            hand_.Feed();
            if (driver) driver(dt);
            return true;
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs frames until `done` holds; false if it never does.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    size_t Count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
    bool RunUntilLogged(const std::string& line, int maxFrames = 60 * 60) {
        return RunUntil([&] { return Logged(line); }, maxFrames);
    }

    SceneObject* Find(const std::string& path) const { return World::main().Find(path); }
    bool Active(const std::string& path) const {
        SceneObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    // Whether a tap at the object's centre reaches it.
    bool Tappable(SceneObject* o) const { return EventSystem::Reaches(o); }
    // Waits until the object can be tapped, then taps it. False if it never can.
    bool Click(const std::string& path, int maxFrames = 60 * 60) {
        if (!RunUntil([&] { return Tappable(Find(path)); }, maxFrames)) {
            ADD_FAILURE() << path << " never became tappable";
            return false;
        }
        TapAt(Find(path)->WorldRect().Center());
        Frames(3);
        return true;
    }
    void TapAt(Vec2 p) {
        hand_.Tap(p);
    }
    void Press() {
        hand_.Press();
        Frame();
    }
    // Presses every few frames until `done` holds (waits for a tap anywhere).
    bool PressUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        return RunUntil([&] {
            if (done()) return true;
            Press();
            Frames(5);
            return false;
        }, maxFrames);
    }
    // Taps through whatever the TV says until its text box is gone.
    void PageThroughTV() {
        for (int guard = 0; guard < 200 && Active("Canvas/TV/TalkBox"); ++guard) {
            TapAt(Find("Canvas/TV/TalkBox")->WorldRect().Center());
            Frames(20);
        }
    }
    // From the opening wipe of a day to its action menu.
    bool StartDay() {
        size_t before = Count("MAINコルーチン終わり");
        if (!RunUntil([&] {
                MainManager* mm = MainManager::current;
                return Active("Canvas/DayPanel/Stars") && mm && mm->cEffect && mm->cEffect->isFinish();
            }))
            return false;
        Frames(12);
        Press();
        return RunUntil([&] { return Count("MAINコルーチン終わり") > before; });
    }

    // Whether `backdrop` hides everything drawn before it: an opaque fill over the whole canvas.
    bool HidesWhatIsBelow(const std::string& path) const {
        SceneObject* o = Find(path);
        Image* img = o ? o->Get<Image>() : nullptr;
        if (!img || !o->activeInHierarchy() || img->color.a < 1) return false;
        RectF r = o->WorldRect(), c = Find("Canvas")->WorldRect();
        return r.x <= c.x && r.y <= c.y && r.x + r.w >= c.x + c.w && r.y + r.h >= c.y + c.h;
    }

private:
    int sink_ = 0;
    TestHand hand_;
};
