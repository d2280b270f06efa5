/*
 * Sets the process up from its options and then runs the game frame by frame until something ends
 * it. PrepareProgram must come first, since it opens the log and the save that the loop relies on;
 * Start then installs the engine, scenes, script and bot, and Step advances one frame. Whatever
 * stops the loop leaves its exit code in code_, and the destructor tears the engine down.
 */
#include "app/App.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/Autoplay.h"
#include "presentation/GameEntry.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/ScriptInput.h"
#include "platform/World.h"

bool PrepareProgram(const Options& o, std::string& error) {
    if (!o.logFile.empty() && !Log::OpenFile(o.logFile)) {
        error = "cannot write the log file " + o.logFile;
        return false;
    }
    if (!o.contentDir.empty()) Resources::SetRoot(o.contentDir);
    Log::Write("content: " + Resources::Root().string());
    if (o.seed)
        Random::Seed(*o.seed);
    else
        Random::SeedFromClock();
    // Headless runs (bots, scripts, tests) never open a browser.
    if (o.headless)
        Platform::SetUrlOpener([](const std::string& url) {
            Log::Write("headless: not opening " + url);
            return false;
        });
    if (o.lang == "ja") Platform::SetDeviceLanguage(22);
    if (o.lang == "en") Platform::SetDeviceLanguage(10);
    // The content check reads the tables alone: no save is opened, nor its journal files made.
    if (o.checkContent) return true;
    std::string folder = o.dataDir.empty() ? KeyValueStore::DefaultFolder() : o.dataDir;
    std::string file = (std::filesystem::path(folder) / "save.db").string();
    // --dump-save reports a save it cannot open itself, as its answer.
    if (!KeyValueStore::main().Open(file) && !o.dumpSave) {
        Log::Error("the save cannot be opened: " + KeyValueStore::main().lastError() +
                   " (the game runs on, but nothing will be saved)");
    }
    return true;
}

// The options are held by reference, so they must outlive the loop.
ProgramLoop::ProgramLoop(const Options& o, Backend& backend) : o_(o), backend_(backend) {}

ProgramLoop::~ProgramLoop() {
    // After a failed Start no engine was installed, so there is no state to print or reset.
    // Otherwise the dump comes first, while the engine and the store are still up.
    if (!started_) return;
    if (o_.dumpState) std::cout << DumpStateJson() << std::endl;
    ResetEngine();
    KeyValueStore::main().Close();
}

bool ProgramLoop::Start(const char* firstScene) {
    if (!o_.inputFile.empty()) {
        std::string err;
        if (!script_.Load(o_.inputFile, err)) {
            std::cerr << err << "\n";
            code_ = 2;
            return false;
        }
    }
    Autoplay::Settings s;
    std::string error;
    if (!o_.autoplay.empty() && Autoplay::ParseStrategy(o_.autoplay, s.strategy, s.tactics, error)) {
        s.name = o_.autoplay;
        s.runs = o_.runs;
        s.summaryFile = o_.runSummary;
        bot_ = std::make_unique<Autoplay>(s);
    }
    InstallEngine();
    RegisterGameScenes(o_.debug);
    World::main().LoadSceneNow(firstScene);
    started_ = true;
    return true;
}

bool ProgramLoop::Step() {
    // The script acts before the bot in a frame. A script failure ends the program with code 3, a
    // bot failure with code 5.
    auto feed = [this](float dt) {
        if (!o_.inputFile.empty() && !script_.Step(dt)) {
            code_ = 3;
            return false;
        }
        if (bot_ && !bot_->Step(dt)) {
            code_ = 5;
            return false;
        }
        return true;
    };
    if (!StepFrame(backend_, feed)) return false;
    ++frame_;
    if (std::string shot = script_.TakeShot(); !shot.empty() && !backend_.Screenshot(shot))
        Log::Warning("no picture to write to " + shot + " (headless)");
    if (script_.quitRequested() || (bot_ && bot_->finished())) return false;
    // A negative count means no limit. With frames at 3 the third Step returns false; with 0 one
    // frame still runs, because the test follows the frame. The final picture is taken here, and
    // code 4 reports that there was none.
    if (o_.frames >= 0 && frame_ >= o_.frames) {
        if (!o_.screenshot.empty() && !backend_.Screenshot(o_.screenshot)) {
            std::cerr << "no picture to write to " << o_.screenshot << " (the headless run has none)\n";
            code_ = 4;
        }
        return false;
    }
    return true;
}

int RunProgram(const Options& o, Backend& backend, const char* firstScene) {
    ProgramLoop loop(o, backend);
    if (!loop.Start(firstScene)) return loop.code();
    while (loop.Step()) {
    }
    // The code is read before the loop's destructor prints the state and closes the store.
    return loop.code();
}
