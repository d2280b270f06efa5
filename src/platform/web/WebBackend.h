#pragma once
#include <memory>
#include <string>

#include "platform/Backend.h"

// The browser's backend: the window backend on SDL's Emscripten video and Web
// Audio drivers, drawing to the page's canvas with WebGL. Null with `error`.
std::unique_ptr<Backend> CreateWebBackend(const WindowSettings& settings, std::string& error);
