#include "platform/WindowLoader.h"

#include <dlfcn.h>

#include <filesystem>

namespace {
constexpr const char* kModule = "streamer-days-window.so";
}

std::unique_ptr<Backend> OpenWindowBackend(const WindowSettings& settings, std::string& error) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Beside the program in a build folder; installed, in the program's library folder.
    std::string file = kModule;
    if (!ec) {
        const std::filesystem::path dir = self.parent_path();
        std::filesystem::path installed = dir / STREAMER_MODULE_FROM_PROGRAM / kModule;
        file = (std::filesystem::exists(dir / kModule, ec) ? dir / kModule : installed.lexically_normal()).string();
    }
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
