#include "platform/sdl/RendererChoice.h"

#include <filesystem>

namespace {
bool HasGpuRenderNode() {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/dev/dri", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}
}  // namespace

RendererKind ResolveRendererKind(RendererKind asked) {
    if (asked != RendererKind::Auto) return asked;
    if (SDL_getenv("LIBGL_ALWAYS_SOFTWARE") || !HasGpuRenderNode()) return RendererKind::Software;
    return RendererKind::Gpu;
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window, RendererKind kind) {
    if (ResolveRendererKind(kind) == RendererKind::Software && !SDL_getenv("SDL_RENDER_DRIVER")) {
        // The picture goes to the window by X shared memory (or the platform's
        // own surface), not through an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
        // A platform without such a surface (Wayland) presents it through OpenGL.
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return r;
}
