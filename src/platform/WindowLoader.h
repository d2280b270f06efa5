#pragma once
#include <memory>
#include <string>

#include "platform/Backend.h"

// The window backend, loaded on demand from the module built beside the
// program ("streamer-days-window.so"): a headless run never maps SDL. Null with
// `error` set when the module cannot be loaded or no window can be opened.
std::unique_ptr<Backend> OpenWindowBackend(const WindowSettings& settings, std::string& error);
