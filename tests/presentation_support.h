// Shared set-up for the presentation tests: a clean world and store, frame
// stepping, taps at an object and a copy of the debug log.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DataParam.h"
#include "data/LocalizeManager.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "rules/MainManager.h"
#include "presentation/GameEntry.h"
#include "rules/SaveData.h"

namespace pres {

constexpr float kDt = 1.0f / 60;

struct SceneTest : ::testing::Test {
    std::vector<std::string> log;
    int sink = -1;
    int casesBegun_ = 0;

    void SetUp() override {
        InstallEngine();
        ResetProcessState();
        Random::Seed(7);
        Log::SetQuiet(true);
        sink = Log::AddSink([this](Log::Level, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        ResetEngine();
        Log::RemoveSink(sink);
        Time::timeScale = 1;
        if (overrodeTables) {
            Resources::ClearOverrides();
            DataParam::ResetForTests();
        }
    }

    // Each case of a table after the first starts on a fixture set up anew.
    void NewCase() {
        if (casesBegun_++ > 0) {
            TearDown();
            SetUp();
        }
    }

    // Serve a table from the test instead of content/.
    bool overrodeTables = false;
    void Override(const std::string& path, const std::string& text) {
        overrodeTables = true;
        Resources::Override(path, text);
    }

    void Load(const std::string& name, std::function<void(World&)> builder) {
        World::main().RegisterScene(name, std::move(builder));
        World::main().LoadSceneNow(name);
    }

    static void Frame(bool press = false) {
        StepFrame(kDt, [press](float) { return Input::pressBegan = press, true; });
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    static void RunFor(double seconds) {
        double until = Time::time + seconds - 1e-4;
        while (Time::time < until) Frame();
    }
    // Runs frames until `done` holds; false if it never did within `limit` seconds.
    static bool RunUntil(const std::function<bool()>& done, double limit = 30) {
        double until = Time::time + limit;
        while (!done()) {
            if (Time::time > until) return false;
            Frame();
        }
        return true;
    }
    // A finger down on the middle of `obj` in one frame and up in the next.
    static void Tap(const SceneObject* obj) {
        Vec2 at = obj->WorldRect().Center();
        StepFrame(kDt, [at](float) {
            Input::pointer = at;
            Input::pointerPresent = Input::pointerHeld = true;
            Input::pointerDown = Input::pressBegan = true;
            return true;
        });
        StepFrame(kDt, [](float) {
            Input::pointerUp = true;
            Input::pointerHeld = false;
            return true;
        });
        Input::pointerPresent = false;
    }
    bool Logged(const std::string& line) const {
        for (auto& l : log)
            if (l == line) return true;
        return false;
    }
};

}  // namespace pres
