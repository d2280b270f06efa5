#pragma once
#include <memory>
#include <string>

#include "platform/Backend.h"

// The window: SDL2 drawing, text, sound and input. Null with `error` set when
// no display can be opened.
std::unique_ptr<Backend> CreateSdlBackend(const WindowSettings& settings, std::string& error);

// The window on an initialised SDL video: fonts, renderer, text, images, sound
// and the opener of links. Shared with the browser's backend.
std::unique_ptr<Backend> OpenSdlWindow(const WindowSettings& settings, std::string& error);
