#include "platform/sdl/Shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr long long kUnusedFrames = 120;  // frames without drawing that make a shape unused
}  // namespace

ShapeCache::~ShapeCache() {
    for (auto* m : {&discs_, &holes_})
        for (auto& [n, s] : *m) SDL_DestroyTexture(s.texture);
    for (auto& [c, s] : swatches_) SDL_DestroyTexture(s.texture);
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
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!t) return nullptr;
    const float r = size / 2.0f;
    // The top-left quarter is worked out and mirrored: the shape is symmetric
    // about both middles, pixel for pixel (the large holes are made during the
    // wipe). The rows go into the texture a band at a time from the top and the
    // bottom: a whole picture made first would, for the wipe's largest hole,
    // hold 4 MB more while the wipe runs.
    const int half = (size + 1) / 2;
    constexpr int kBandRows = 16;
    std::vector<Uint32> top(static_cast<size_t>(kBandRows * size)), bottom(top.size());
    for (int y0 = 0; y0 < half; y0 += kBandRows) {
        const int rows = std::min(kBandRows, half - y0);
        for (int i = 0; i < rows; ++i) {
            Uint32* up = &top[static_cast<size_t>(i * size)];
            const float dy = static_cast<float>(y0 + i) + 0.5f - r;
            for (int x = 0; x < half; ++x) {
                // Coverage of the pixel by the disc, from its centre's distance to the edge.
                float dx = x + 0.5f - r;
                float inside = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
                float a = hole ? 1 - inside : inside;
                up[x] = up[size - 1 - x] = static_cast<Uint32>(std::lround(a * 255)) << 24 | 0xFFFFFF;
            }
            std::copy(up, up + size, &bottom[static_cast<size_t>((rows - 1 - i) * size)]);
        }
        const SDL_Rect upper{0, y0, size, rows}, lower{0, size - y0 - rows, size, rows};
        SDL_UpdateTexture(t, &upper, top.data(), size * 4);
        SDL_UpdateTexture(t, &lower, bottom.data(), size * 4);
    }
    bytes_ += static_cast<size_t>(size) * static_cast<size_t>(size) * 4;
    peakBytes_ = std::max(peakBytes_, bytes_);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Texture* ShapeCache::Use(Shape& s) {
    s.lastUse = now_;
    return s.texture;
}

SDL_Texture* ShapeCache::Disc(float diameterPx) {
    int n = Step(diameterPx);
    auto& s = discs_[n];
    if (!s.texture) s.texture = Make(n, false);
    return Use(s);
}

SDL_Texture* ShapeCache::Hole(float sizePx) {
    int n = Step(sizePx);
    if (auto it = holes_.find(n); it != holes_.end() && it->second.texture) return Use(it->second);
    // The wipe's hole grows or shrinks through the sizes once: the ones it
    // left behind go now rather than after a while (a megabyte at 512).
    Drop(holes_, now_);
    auto& s = holes_[n];
    s.texture = Make(n, true);
    return Use(s);
}

SDL_Texture* ShapeCache::Swatch(Uint8 r, Uint8 g, Uint8 b) {
    auto& sw = swatches_[static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b];
    if (sw.texture) return Use(sw);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSwatch, kSwatch, 32, SDL_PIXELFORMAT_RGB888);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    sw.texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (sw.texture) {
        bytes_ += kSwatch * kSwatch * 4;
        peakBytes_ = std::max(peakBytes_, bytes_);
        SDL_SetTextureBlendMode(sw.texture, SDL_BLENDMODE_BLEND);
    }
    return Use(sw);
}

template <class Map>
void ShapeCache::Drop(Map& shapes, long long before) {
    for (auto it = shapes.begin(); it != shapes.end();) {
        if (it->second.lastUse >= before) {
            ++it;
            continue;
        }
        if (SDL_Texture* t = it->second.texture) {
            int w = 0, h = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            bytes_ -= static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
            SDL_DestroyTexture(t);
        }
        it = shapes.erase(it);
    }
}

void ShapeCache::Trim(long long frame) {
    // The shapes drawn next are stamped with this frame; looked over every quarter second.
    now_ = frame;
    // The wipe's holes are drawn for a moment once a day, and the largest is
    // 4 MB: one not drawn in the last frame goes at once.
    Drop(holes_, frame - 1);
    if (frame % 15 != 0) return;
    Drop(discs_, frame - kUnusedFrames);
    Drop(swatches_, frame - kUnusedFrames);
}
