#include "platform/web/WebBackend.h"

#include <SDL2/SDL.h>

#include "platform/sdl/SdlBackend.h"

std::unique_ptr<Backend> CreateWebBackend(const WindowSettings& settings, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("the page's canvas cannot be opened: ") + SDL_GetError();
        return nullptr;
    }
    // A browser always draws with WebGL: auto means the GPU renderer here.
    WindowSettings s = settings;
    if (s.renderer == RendererKind::Auto) s.renderer = RendererKind::Gpu;
    return OpenSdlWindow(s, error);
}
