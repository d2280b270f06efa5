#include "platform/sdl/Shapes.h"

#include <algorithm>
#include <cmath>

ShapeCache::~ShapeCache() {
    for (auto& [s, t] : discs_) SDL_DestroyTexture(t);
    for (auto& [s, t] : holes_) SDL_DestroyTexture(t);
    for (auto& [c, t] : swatches_) SDL_DestroyTexture(t);
}

int ShapeCache::Step(float px) {
    // Exact sizes while small (corners of buttons), powers of two above.
    int n = std::max(2, static_cast<int>(std::ceil(px)));
    if (n <= 64) return n;
    int p = 64;
    while (p < n && p < 1024) p *= 2;
    return p;
}

SDL_Texture* ShapeCache::Make(int size, bool hole) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < size; ++x) {
            // Coverage of the pixel by the disc, from its centre's distance to the edge.
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float inside = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            float a = hole ? 1 - inside : inside;
            row[x] = static_cast<Uint32>(std::lround(a * 255)) << 24 | 0xFFFFFF;
        }
    }
    SDL_UnlockSurface(s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) {
        bytes_ += static_cast<size_t>(size) * static_cast<size_t>(size) * 4;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

SDL_Texture* ShapeCache::Disc(float diameterPx) {
    int n = Step(diameterPx);
    auto& t = discs_[n];
    if (!t) t = Make(n, false);
    return t;
}

SDL_Texture* ShapeCache::Hole(float sizePx) {
    int n = Step(sizePx);
    auto& t = holes_[n];
    if (!t) t = Make(n, true);
    return t;
}

SDL_Texture* ShapeCache::Swatch(Uint8 r, Uint8 g, Uint8 b) {
    auto& t = swatches_[static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b];
    if (t) return t;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSwatch, kSwatch, 32, SDL_PIXELFORMAT_RGB888);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) {
        bytes_ += kSwatch * kSwatch * 4;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    return t;
}
