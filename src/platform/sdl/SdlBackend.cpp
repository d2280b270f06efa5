#include "platform/sdl/SdlBackend.h"

std::unique_ptr<Backend> CreateSdlBackend(const Options&, std::string& error) {
    error = "the window is not built yet; use --headless";
    return nullptr;
}
