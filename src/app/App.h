#pragma once
#include <memory>

#include "app/Options.h"
#include "platform/Backend.h"

#include "app/Autoplay.h"
#include "platform/ScriptInput.h"

// The program's frames, one Step at a time: a desktop loop calls it until it
// is done, a browser calls it once per animation frame.
class ProgramLoop {
public:
    ProgramLoop(const Options& options, Backend& backend);
    ~ProgramLoop();  // the engine and the store close
    ProgramLoop(const ProgramLoop&) = delete;
    ProgramLoop& operator=(const ProgramLoop&) = delete;
    // The script, the bot and the first scene. False (with code()) when the script cannot be read.
    bool Start(const char* firstScene = "Boot");
    // One frame. False once the program ends: the window closed, the script
    // or the bot finished or failed, or the frame count was reached.
    bool Step();
    int code() const { return code_; }

private:
    const Options& o_;
    Backend& backend_;
    ScriptInput script_;
    std::unique_ptr<Autoplay> bot_;
    long long frame_ = 0;
    int code_ = 0;
    bool started_ = false;
};

// Runs the program with a backend (a window, or headless) from `firstScene`.
// Returns the exit code.
int RunProgram(const Options& options, Backend& backend, const char* firstScene = "Boot");
// Everything before the first frame: log, content, seed, language, the store.
bool PrepareProgram(const Options& options, std::string& error);
