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
    std::string folder = o.dataDir.empty() ? KeyValueStore::DefaultFolder() : o.dataDir;
    std::string file = (std::filesystem::path(folder) / "save.db").string();
    // --dump-save reports a save it cannot open itself, as its answer.
    if (!KeyValueStore::main().Open(file) && !o.dumpSave) {
        Log::Error("the save cannot be opened: " + KeyValueStore::main().lastError() +
                   " (the game runs on, but nothing will be saved)");
    }
    return true;
}

int RunProgram(const Options& o, Backend& backend, const char* firstScene) {
    ScriptInput script;
    if (!o.inputFile.empty()) {
        std::string err;
        if (!script.Load(o.inputFile, err)) {
            std::cerr << err << "\n";
            return 2;
        }
    }
    std::unique_ptr<Autoplay> bot;
    Autoplay::Settings s;
    std::string error;
    if (!o.autoplay.empty() && Autoplay::ParseStrategy(o.autoplay, s.strategy, s.tactics, error)) {
        s.name = o.autoplay;
        s.runs = o.runs;
        s.summaryFile = o.runSummary;
        bot = std::make_unique<Autoplay>(s);
    }
    InstallEngine();
    RegisterGameScenes(o.debug);
    World::main().LoadSceneNow(firstScene);
    long long frame = 0;
    int code = 0;
    auto feed = [&](float dt) {
        if (!o.inputFile.empty() && !script.Step(dt)) {
            code = 3;
            return false;
        }
        if (bot && !bot->Step(dt)) {
            code = 5;
            return false;
        }
        return true;
    };
    while (StepFrame(backend, feed)) {
        ++frame;
        if (std::string shot = script.TakeShot(); !shot.empty() && !backend.Screenshot(shot))
            Log::Warning("no picture to write to " + shot + " (headless)");
        if (script.quitRequested() || (bot && bot->finished())) break;
        if (o.frames >= 0 && frame >= o.frames) {
            if (!o.screenshot.empty() && !backend.Screenshot(o.screenshot)) {
                std::cerr << "no picture to write to " << o.screenshot << " (the headless run has none)\n";
                code = 4;
            }
            break;
        }
    }
    if (o.dumpState) std::cout << DumpStateJson() << std::endl;
    ResetEngine();
    KeyValueStore::main().Close();
    return code;
}
