#include "platform/WindowLoader.h"

#include <dlfcn.h>

#include <filesystem>

namespace {
constexpr const char* kModule = "streamer-days-window.so";
}

std::unique_ptr<Backend> OpenWindowBackend(const WindowSettings& settings, std::string& error) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string file = ec ? std::string(kModule) : (self.parent_path() / kModule).string();
    // Never closed: SDL keeps threads and exit handlers of its own until the process ends.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = std::string("the window module cannot be loaded: ") + dlerror();
        return nullptr;
    }
    using Open = Backend* (*)(const WindowSettings*, std::string*);
    auto open = reinterpret_cast<Open>(dlsym(module, "StreamerOpenWindow"));
    if (!open) {
        error = file + " is not the game's window module";
        return nullptr;
    }
    return std::unique_ptr<Backend>(open(&settings, &error));
}
