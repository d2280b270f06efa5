#pragma once
#include <memory>

#include "app/Options.h"
#include "platform/Backend.h"

// Runs the program with a backend (a window, or headless) from `firstScene`.
// Returns the exit code.
int RunProgram(const Options& options, Backend& backend, const char* firstScene = "Boot");
// Everything before the first frame: log, content, seed, language, the store.
bool PrepareProgram(const Options& options, std::string& error);
