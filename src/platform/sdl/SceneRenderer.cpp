#include "platform/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "platform/Animator.h"
#include "platform/Resources.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace {
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// A texel as the renderer modulates it by a tint.
Uint8 Modulate(Uint8 texel, float tint) { return static_cast<Uint8>(texel * Byte(tint) / 255); }

// A canvas rectangle as pixels, with mirrored sizes made positive.
SDL_FRect ToPixels(const CanvasView& v, RectF r, SDL_RendererFlip* flip = nullptr) {
    int f = SDL_FLIP_NONE;
    if (r.w < 0) {
        r.x += r.w;
        r.w = -r.w;
        f |= SDL_FLIP_HORIZONTAL;
    }
    if (r.h < 0) {
        r.y += r.h;
        r.h = -r.h;
        f |= SDL_FLIP_VERTICAL;
    }
    if (flip) *flip = static_cast<SDL_RendererFlip>(f);
    auto p = v.ToPixels(r);
    return {p.x, p.y, p.w, p.h};
}

SDL_Rect Snap(const SDL_FRect& r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The pixels a sprite's raster is made at for `img` over `size` units at
// `scale`: a picture keeping its proportions is made at the size it is fitted
// to, so that it is drawn pixel for pixel, not shrunk from one covering the rectangle.
Vec2 RasterPx(const Image& img, const std::string& sprite, Vec2 size, float scale) {
    const Vec2 px{std::abs(size.x) * scale, std::abs(size.y) * scale};
    const Vec2 nat = img.preserveAspect ? SpriteInfo::Size(sprite) : Vec2{};
    if (nat.x <= 0 || nat.y <= 0 || px.x <= 0 || px.y <= 0) return px;
    const float k = std::min(px.x / nat.x, px.y / nat.y);
    return {nat.x * k, nat.y * k};
}

template <class T>
const T* Enabled(const SceneObject& o) {
    const T* t = o.Get<T>();
    return t && t->enabled() ? t : nullptr;
}
}  // namespace

namespace {
// SDL's software renderer draws into the window's own pixels, which stay from one frame to the next.
bool KeepsPicture(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && info.name && SDL_strcmp(info.name, "software") == 0;
}
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, JapaneseFonts fonts)
    : renderer_(renderer),
      sprites_(renderer),
      text_(renderer, std::move(fonts)),
      shapes_(renderer),
      list_(renderer, KeepsPicture(renderer)),
      pieces_(renderer) {}

bool SceneRenderer::SceneChanged() {
    std::vector<std::pair<const SceneObject*, size_t>> now;
    for (auto& r : World::main().roots()) now.emplace_back(r.get(), r->children().size());
    bool changed = now != roots_ || World::main().sceneName() != sceneName_;
    if (changed) drawn_.clear();
    roots_ = std::move(now);
    sceneName_ = World::main().sceneName();
    return changed;
}

void SceneRenderer::QueueSceneSprites() {
    float s = rasterScale_;
    auto animExists = [](const std::string& name) {
        std::error_code ec;
        return !name.empty() && std::filesystem::is_regular_file(Resources::Root() / "anim" / (name + ".json"), ec);
    };
    // What is on screen first, then what may come later (inactive objects, other animation frames).
    for (bool activePass : {true, false}) {
        std::function<void(const SceneObject&, const SceneObject::Placement&)> walk =
            [&](const SceneObject& o, const SceneObject::Placement& parent) {
                if (o.destroyed()) return;
                SceneObject::Placement pl = o.Place(parent);
                if (o.activeInHierarchy() == activePass) {
                    if (const Image* img = o.Get<Image>()) {
                        if (!img->sprite.empty()) sprites_.Request(img->sprite, s, RasterPx(*img, img->sprite, pl.size, s));
                        for (const std::string& other : img->alsoShows) sprites_.Request(other, s, RasterPx(*img, other, pl.size, s));
                        if (const Animator* an = o.Get<Animator>(); an && animExists(an->controller))
                            if (const AnimController* ctl = AnimController::Load(an->controller))
                                for (auto& [name, state] : ctl->states)
                                    for (auto& f : state.frames) sprites_.Request(f, s, RasterPx(*img, f, pl.size, s));
                    }
                    if (const ParticleBurst* pb = o.Get<ParticleBurst>()) {
                        sprites_.Request(pb->sprite, s, {pb->sizeMax * s, pb->sizeMax * s});
                        for (int n = SparkPixels(pb->sizeMin * s); n <= SparkPixels(pb->sizeMax * s); ++n)
                            sprites_.Request(pb->sprite, s, {static_cast<float>(n), static_cast<float>(n)});
                    }
                }
                for (auto& c : o.children()) walk(*c, pl);
            };
        for (auto& r : World::main().roots()) walk(*r, SceneObject::CanvasPlacement());
    }
}

void SceneRenderer::PrepareTexts() {
    if (rasterScale_ <= 0 || frame_ < prepareAfter_) return;
    bool ready = true, rendered = false;
    std::function<void(const SceneObject&, const SceneObject::Placement&)> walk =
        [&](const SceneObject& o, const SceneObject::Placement& parent) {
            if (o.destroyed()) return;
            SceneObject::Placement pl = o.Place(parent);
            if (const Label* label = Enabled<Label>(o)) {
                bool notYet = false;
                // Kept from being collected while not drawn (hidden, or under a cover such as
                // an advert); one rendered a call, as a long text may take milliseconds.
                size_t before = text_.renders();
                text_.Get(*label, {std::abs(pl.size.x), std::abs(pl.size.y)}, rasterScale_, frame_, !rendered, &notYet);
                rendered = rendered || text_.renders() != before;
                ready = ready && !notYet;
            }
            for (auto& c : o.children()) walk(*c, pl);
        };
    for (auto& r : World::main().roots()) walk(*r, SceneObject::CanvasPlacement());
    if (ready) prepareAfter_ = frame_ + kPrepareRest;
}

double SceneRenderer::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SceneRenderer::Draw(const CanvasView& view, long long frame, double makeBudget, bool patient) {
    view_ = view;
    frame_ = frame;
    makeBudget_ = makeBudget;
    patient_ = patient;
    makeSpent_ = 0;
    complete_ = true;
    // A new scale (the window resized) gets new rasters once it has held for a
    // few frames; meanwhile the old ones are drawn scaled.
    if (view.scale != rasterScale_) {
        if (view.scale != nextScale_) {
            nextScale_ = view.scale;
            scaleHeld_ = 0;
        }
        if (rasterScale_ == 0 || ++scaleHeld_ >= kScaleSettleFrames) {
            sprites_.Clear();
            rasterScale_ = view.scale;
            SceneChanged();
            QueueSceneSprites();
        }
    } else {
        nextScale_ = 0;
    }
    if (SceneChanged()) {
        sprites_.BeginScene();
        text_.BeginScene();
        QueueSceneSprites();
    }

    shapes_.Trim(frame);
    list_.Begin(view.pixelW, view.pixelH);
    pieces_.Begin();
    SDL_Rect canvas = Snap({view.x0, view.y0, view.w, view.h});
    canvas_ = canvas;
    // What lies under the last opaque picture that covers the whole canvas is
    // not drawn: a software renderer pays for every pixel of every layer.
    findingCover_ = true;
    order_ = cover_ = 0;
    for (auto& r : World::main().roots()) Walk(*r, SceneObject::CanvasPlacement(), 1, canvas);
    findingCover_ = false;
    bool hiddenReady = true;
    if (coveredAsked_ && cover_ > 0) {
        order_ = 0;
        double until = Now() + kCoveredBudget;
        for (auto& r : World::main().roots())
            hiddenReady = PrepareCovered(*r, SceneObject::CanvasPlacement(), 1, canvas, until) && hiddenReady;
    }
    order_ = 0;
    // The bars when the window's shape leaves some, then the canvas unless a
    // picture covers it: a software renderer pays for each full-window fill.
    if (canvas.x > 0 || canvas.y > 0 || canvas.w < view.pixelW || canvas.h < view.pixelH) {
        SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, 255);
        list_.Clear();
    }
    if (cover_ == 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, 255);
        list_.Fill({static_cast<float>(canvas.x), static_cast<float>(canvas.y), static_cast<float>(canvas.w),
                    static_cast<float>(canvas.h)});
    }
    list_.SetClip(canvas);
    for (auto& r : World::main().roots()) Walk(*r, SceneObject::CanvasPlacement(), 1, canvas);
    list_.SetClip({});
    pieces_.End();
    list_.End();
    text_.Collect(frame);
    sprites_.Trim(frame);
    // Told for the picture after the one it was asked at: never from an earlier screen.
    coveredReady_ = coveredAsked_ && hiddenReady && complete_;
    coveredAsked_ = false;
    return complete_;
}

bool SceneRenderer::PrepareCovered(const SceneObject& o, const SceneObject::Placement& parent, float alpha,
                                   const SDL_Rect& clip, double until) {
    // The same objects, in the same order, as Walk visits.
    if (!o.activeInHierarchy() || o.destroyed()) return true;
    SceneObject::Placement pl = o.Place(parent);
    if (const FadeGroup* g = Enabled<FadeGroup>(o)) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    if (alpha <= 0) return true;
    SDL_Rect inner = clip;
    if (Enabled<ClipRect>(o)) {
        SDL_Rect mine = Snap(ToPixels(view_, pl.world));
        if (!SDL_IntersectRect(&clip, &mine, &inner)) return true;
    }
    if (++order_ >= cover_) return true;
    bool ready = true;
    if (const Image* img = Enabled<Image>(o); img && !img->sprite.empty() && !Enabled<HoleMask>(o)) {
        SpriteCache::Status status;
        sprites_.Get(img->sprite, rasterScale_, RasterPx(*img, img->sprite, pl.size, rasterScale_), frame_,
                     SpriteCache::Wait::Never, &status);
        ready = status != SpriteCache::Status::NotYet;
    }
    if (const Label* label = Enabled<Label>(o)) {
        bool notYet = false;
        text_.Get(*label, {std::abs(pl.size.x), std::abs(pl.size.y)}, rasterScale_, frame_, Now() < until, &notYet);
        ready = ready && !notYet;
    }
    for (auto& c : o.children()) ready = PrepareCovered(*c, pl, alpha, inner, until) && ready;
    return ready;
}

void SceneRenderer::Walk(const SceneObject& o, const SceneObject::Placement& parent, float alpha, const SDL_Rect& clip) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    SceneObject::Placement pl = o.Place(parent);
    if (const FadeGroup* g = Enabled<FadeGroup>(o)) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    if (alpha <= 0) return;
    SDL_Rect inner = clip;
    bool clips = Enabled<ClipRect>(o) != nullptr;
    if (clips) {
        SDL_Rect mine = Snap(ToPixels(view_, pl.world));
        // An empty clip would switch clipping off in SDL: nothing inside is visible.
        if (!SDL_IntersectRect(&clip, &mine, &inner)) return;
        if (!findingCover_) list_.SetClip(inner);
    }
    long long order = ++order_;
    if (findingCover_) {
        if (Covers(o, pl, alpha, inner, canvas_)) cover_ = order;
    } else if (order >= cover_) {
        if (const Image* img = Enabled<Image>(o)) {
            if (const HoleMask* mask = Enabled<HoleMask>(o))
                DrawMasked(*img, *mask, pl, alpha, inner);
            else
                DrawImage(*img, pl, alpha);
        }
        if (const Label* label = Enabled<Label>(o)) DrawLabel(*label, pl, alpha);
        if (const ParticleBurst* pb = Enabled<ParticleBurst>(o); pb && !pb->particles.empty()) DrawParticles(*pb, pl, alpha);
    }
    for (auto& c : o.children()) Walk(*c, pl, alpha, inner);
    if (clips && !findingCover_) list_.SetClip(clip);
}

void SceneRenderer::Fill(const SDL_FRect& r, Color c, float alpha) {
    Uint8 a = Byte(c.a * alpha);
    if (a == 0 || r.w <= 0 || r.h <= 0) return;
    // A GPU blends a filled rectangle in one call; SDL's software renderer blends copies faster.
    SDL_Texture* swatch = a < 255 && list_.keepsPicture() ? shapes_.Swatch(Byte(c.r), Byte(c.g), Byte(c.b)) : nullptr;
    if (!swatch) {
        SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), a);
        list_.Fill(r);
        return;
    }
    // See-through: tiles of the colour's swatch, pixel for pixel, inside the
    // rectangle's pixels (only the part inside the clip).
    SDL_Rect px = Snap(r), area = px;
    if (const SDL_Rect& clip = list_.clip(); clip.w > 0 && clip.h > 0)
        if (!SDL_IntersectRect(&px, &clip, &area)) return;
    SDL_SetTextureAlphaMod(swatch, a);
    constexpr int n = ShapeCache::kSwatch;
    for (int y = area.y; y < area.y + area.h; y += n)
        for (int x = area.x; x < area.x + area.w; x += n) {
            SDL_Rect dst{x, y, std::min(n, area.x + area.w - x), std::min(n, area.y + area.h - y)};
            SDL_Rect src{0, 0, dst.w, dst.h};
            list_.CopyPlain(swatch, src,
                            {static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w), static_cast<float>(dst.h)},
                            {Byte(c.r), Byte(c.g), Byte(c.b), 255});
        }
}

void SceneRenderer::FillRounded(const SDL_FRect& r, float radius, Color c, float alpha) {
    radius = std::min({radius, r.w / 2, r.h / 2});
    SDL_Texture* disc = radius >= 0.5f ? shapes_.Disc(2 * radius) : nullptr;
    if (!disc) return Fill(r, c, alpha);
    int n = 0;
    SDL_QueryTexture(disc, nullptr, nullptr, &n, nullptr);
    int h = n / 2;
    SDL_SetTextureColorMod(disc, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(disc, Byte(c.a * alpha));
    float x1 = r.x + r.w - radius, y1 = r.y + r.h - radius;
    const SDL_Rect src[4] = {{0, 0, h, h}, {n - h, 0, h, h}, {0, n - h, h, h}, {n - h, n - h, h, h}};
    const SDL_FRect dst[4] = {{r.x, r.y, radius, radius}, {x1, r.y, radius, radius}, {r.x, y1, radius, radius}, {x1, y1, radius, radius}};
    for (int i = 0; i < 4; ++i) list_.Copy(disc, &src[i], dst[i]);
    Fill({r.x + radius, r.y, r.w - 2 * radius, radius}, c, alpha);
    Fill({r.x + radius, y1, r.w - 2 * radius, radius}, c, alpha);
    Fill({r.x, r.y + radius, r.w, r.h - 2 * radius}, c, alpha);
}

void SceneRenderer::DrawImage(const Image& img, const SceneObject::Placement& pl, float alpha) {
    float a = img.color.a * alpha;
    if (a <= 0) return;
    SDL_RendererFlip flip;
    SDL_FRect r = ToPixels(view_, pl.world, &flip);
    if (r.w <= 0 || r.h <= 0) return;
    float objScale = std::min(std::abs(pl.scale.x), std::abs(pl.scale.y));
    if (img.sprite.empty()) {
        if (img.cornerRadius > 0)
            FillRounded(r, img.cornerRadius * view_.scale * objScale, img.color, alpha);
        else
            Fill(r, img.color, alpha);
        return;
    }
    Vec2 px = RasterPx(img, img.sprite, pl.size, rasterScale_);
    auto [last, fresh] = drawn_.try_emplace(&img, Drawn{px});
    Drawn& d = last->second;
    bool resizing = !fresh && (d.px.x != px.x || d.px.y != px.y);
    d.px = px;
    SpriteCache::Status status = SpriteCache::Status::Ready;
    const SpriteCache::Texture* t = nullptr;
    if (d.texture && d.generation == sprites_.generation() && d.scale == rasterScale_ && d.resizing == resizing &&
        d.texturePx.x == px.x && d.texturePx.y == px.y && d.sprite == img.sprite) {
        t = sprites_.Drawn(*d.texture, frame_);
    } else {
        t = Making([&] {
            return sprites_.Get(img.sprite, rasterScale_, px, frame_, SpriteWait(), &status, resizing,
                                std::max(0.0, makeBudget_ - makeSpent_));
        });
        d.texture = t;
        if (t) {
            d.sprite = img.sprite;
            d.texturePx = px;
            d.scale = rasterScale_;
            d.resizing = resizing;
            d.generation = sprites_.generation();
        }
    }
    // A raster of another size (its last frames of change, another object's)
    // serves, stretched, while the one of this size is made.
    if (!t && status == SpriteCache::Status::NotYet) t = sprites_.Nearest(img.sprite, px);
    if (!t && status == SpriteCache::Status::NotYet) complete_ = false;
    if (!t) return;
    SDL_SetTextureColorMod(t->texture, Byte(img.color.r), Byte(img.color.g), Byte(img.color.b));
    SDL_SetTextureAlphaMod(t->texture, Byte(a));
    // An opaque picture drawn at full alpha is copied, not blended.
    SDL_SetTextureBlendMode(t->texture, t->opaque && Byte(a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (t->slice > 0) return DrawSliced(*t, r, flip, px, img.color, Byte(a));
    const float tw = static_cast<float>(t->w), th = static_cast<float>(t->h);
    // A raster made at the size it is fitted to is its own fit (whatever its rounding did to its proportions).
    const bool fitted = img.preserveAspect && tw < r.w + 1 && th < r.h + 1 && (std::abs(r.w - tw) < 1 || std::abs(r.h - th) < 1);
    if (img.preserveAspect && !fitted) r = FitAspect(r, *t);
    // Drawn within a pixel of its raster's size: pixel for pixel, which keeps it
    // sharp and spares a software renderer its stretching.
    if (fitted || (std::abs(r.w - tw) < 1 && std::abs(r.h - th) < 1)) {
        r = {std::round(r.x + (r.w - static_cast<float>(t->w)) / 2), std::round(r.y + (r.h - static_cast<float>(t->h)) / 2),
             static_cast<float>(t->w), static_cast<float>(t->h)};
        CopySprite(*t, r, flip);
        return;
    }
    // A plain disc at full alpha (the wipe's) is drawn as one, at its size, whatever its raster's.
    if (list_.keepsPicture() && t->disc && Byte(a) == 255 && std::abs(r.w - r.h) < 0.5f) {
        SDL_Rect vis, all = Snap(r);
        all = {all.x - 1, all.y - 1, all.w + 2, all.h + 2};
        const SDL_Rect& clip = list_.clip().w > 0 ? list_.clip() : canvas_;
        if (SDL_IntersectRect(&all, &clip, &vis))
            DrawRound({r.x + r.w / 2, r.y + r.h / 2}, r.w / 2, false,
                      {Modulate(t->plain.r, img.color.r), Modulate(t->plain.g, img.color.g), Modulate(t->plain.b, img.color.b), 255},
                      vis);
        return;
    }
    // Stretched large and opaque in the middle: for SDL's
    // software renderer the middle is filled, only the edge is stretched and
    // blended. A GPU stretches the whole picture in one call.
    if (list_.keepsPicture() && flip == SDL_FLIP_NONE && Byte(a) == 255 && !t->plainRows.empty() &&
        t->plain.a == 255 && r.w * r.h >= kSpansFrom)
        return DrawSpans(*t, img.color, r);
    DrawStretched(*t, {0, 0, t->w, t->h}, r, flip, list_.clip());
}

void SceneRenderer::CopySprite(const SpriteCache::Texture& t, SDL_FRect r, SDL_RendererFlip flip, bool ex) {
    // What is held is the whole texture: no source rectangle.
    SDL_Rect src{0, 0, t.w, t.h};
    if (t.Held(src, r, flip)) list_.Copy(t.texture, nullptr, r, ex, flip);
}

void SceneRenderer::DrawStretched(const SpriteCache::Texture& t, SDL_Rect src, SDL_FRect r, SDL_RendererFlip flip,
                                  const SDL_Rect& cut) {
    if (!t.Held(src, r, flip) || !CropToClip(src, r, cut, flip)) return;
    list_.Copy(t.texture, &src, r, true, flip);
}

void SceneRenderer::DrawSliced(const SpriteCache::Texture& t, SDL_FRect r, SDL_RendererFlip flip, Vec2 px, Color tint,
                               Uint8 alpha) {
    // Laid out at the object's own size in pixels: drawn at that size, pixel
    // for pixel, or stretched over `r` when the object is scaled.
    const int w = std::max(1, static_cast<int>(std::lround(px.x))), h = std::max(1, static_cast<int>(std::lround(px.y)));
    const int bx = std::min(t.sliceDrawn, w / 2), by = std::min(t.sliceDrawn, h / 2);
    const int sx[4] = {0, t.slice, t.w - t.slice, t.w}, sy[4] = {0, t.slice, t.h - t.slice, t.h};
    const int dx[4] = {0, bx, w - bx, w}, dy[4] = {0, by, h - by, h};
    const bool atSize = std::abs(r.w - static_cast<float>(w)) < 1 && std::abs(r.h - static_cast<float>(h)) < 1;
    float ox = r.x, oy = r.y, kx = r.w / static_cast<float>(w), ky = r.h / static_cast<float>(h);
    if (atSize) {
        ox = std::round(r.x + (r.w - static_cast<float>(w)) / 2);
        oy = std::round(r.y + (r.h - static_cast<float>(h)) / 2);
        kx = ky = 1;
    }
    // A piece's place, mirrored within the picture with it.
    auto place = [&](int x, int y, int pw, int ph) {
        SDL_FRect d{ox + static_cast<float>(x) * kx, oy + static_cast<float>(y) * ky, static_cast<float>(pw) * kx,
                    static_cast<float>(ph) * ky};
        if (flip & SDL_FLIP_HORIZONTAL) d.x = 2 * ox + static_cast<float>(w) * kx - d.x - d.w;
        if (flip & SDL_FLIP_VERTICAL) d.y = 2 * oy + static_cast<float>(h) * ky - d.y - d.h;
        return d;
    };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const SDL_Rect from{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const int pw = dx[i + 1] - dx[i], ph = dy[j + 1] - dy[j];
            if (from.w <= 0 || from.h <= 0 || pw <= 0 || ph <= 0) continue;
            // A plain opaque middle drawn at size and full alpha is filled, without blending.
            if (i == 1 && j == 1 && atSize && t.tileX && t.tileY && t.plain.a == 255 && alpha == 255) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, Modulate(t.plain.r, tint.r), Modulate(t.plain.g, tint.g),
                                       Modulate(t.plain.b, tint.b), 255);
                list_.Fill(place(dx[1], dy[1], pw, ph));
                continue;
            }
            // A plain middle drawn at size is laid in copies of itself side by side.
            const bool alongX = atSize && i == 1 && t.tileX, alongY = atSize && j == 1 && t.tileY;
            const int stepX = alongX ? from.w : pw, stepY = alongY ? from.h : ph;
            for (int y = 0; y < ph; y += stepY)
                for (int x = 0; x < pw; x += stepX) {
                    const int cw = std::min(stepX, pw - x), ch = std::min(stepY, ph - y);
                    const SDL_Rect src{from.x, from.y, alongX ? cw : from.w, alongY ? ch : from.h};
                    const SDL_FRect d = place(dx[i] + x, dy[j] + y, cw, ch);
                    if (atSize && src.w == cw && src.h == ch)
                        list_.Copy(t.texture, &src, d, true, flip);
                    else
                        DrawStretched(t, src, d, flip, list_.clip());
                }
        }
}

namespace {
// Wide pictures are drawn in bands of 16 pixel rows, on a grid of the canvas
// (whose top is `canvasY`), not of the picture: as a disc grows, each band's
// fill only widens and its ends move, so little of it changes.
constexpr int kBand = 16;
template <class Each>
void ForEachBand(const SDL_Rect& vis, int canvasY, Each each) {
    const int top = vis.y - (((vis.y - canvasY) % kBand) + kBand) % kBand;
    for (int y = top; y < vis.y + vis.h; y += kBand) {
        const int y0 = std::max(y, vis.y);
        each(SDL_Rect{vis.x, y0, vis.w, std::min(y + kBand, vis.y + vis.h) - y0});
    }
}
}  // namespace

void SceneRenderer::DrawSpans(const SpriteCache::Texture& t, Color tint, const SDL_FRect& r) {
    const SDL_Rect clip = list_.clip();
    SDL_Rect all = Snap(r), vis;
    all = {all.x - 1, all.y - 1, all.w + 2, all.h + 2};
    if (clip.w > 0 ? !SDL_IntersectRect(&all, &clip, &vis) : !SDL_IntersectRect(&all, &canvas_, &vis)) return;
    const float kx = r.w / static_cast<float>(t.w), ky = r.h / static_cast<float>(t.h);
    const SDL_Color fill{Modulate(t.plain.r, tint.r), Modulate(t.plain.g, tint.g), Modulate(t.plain.b, tint.b), 255};
    auto stretched = [&](const SDL_Rect& cut) {
        if (cut.w <= 0 || cut.h <= 0) return;
        list_.SetClip(cut);
        // Cut a little wider than the band, so that the copy's whole source
        // pixels reach past its edges whatever the renderer rounds.
        DrawStretched(t, {0, 0, t.w, t.h}, r, SDL_FLIP_NONE, {cut.x - 2, cut.y - 2, cut.w + 4, cut.h + 4});
    };
    // The raster row a pixel row's centre is sampled at (between two rows when not whole).
    auto rasterRow = [&](int py) { return static_cast<int>(std::floor((static_cast<float>(py) + 0.5f - r.y) / ky - 0.5f)); };
    ForEachBand(vis, canvas_.y, [&](const SDL_Rect& band) {
        // The plain pixels of every raster row the band samples, with a row to spare either side.
        int ry0 = std::clamp(rasterRow(band.y) - 1, 0, t.h - 1), ry1 = std::clamp(rasterRow(band.y + band.h - 1) + 2, 0, t.h - 1);
        int lo = 0, hi = t.w;
        for (int ry = ry0; ry <= ry1; ++ry) {
            lo = std::max(lo, t.plainRows[static_cast<size_t>(ry)].x);
            hi = std::min(hi, t.plainRows[static_cast<size_t>(ry)].y);
        }
        // The pixel columns sampled only from those, a pixel to spare either side.
        int x0 = std::max(band.x, static_cast<int>(std::ceil(r.x + (static_cast<float>(lo) + 1.5f) * kx)) + 1);
        int x1 = std::min(band.x + band.w, static_cast<int>(std::floor(r.x + (static_cast<float>(hi) - 1.5f) * kx)) - 1);
        if (x1 - x0 < kBand) return stretched(band);
        stretched({band.x, band.y, x0 - band.x, band.h});
        stretched({x1, band.y, band.x + band.w - x1, band.h});
        list_.SetClip(clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, 255);
        list_.Fill({static_cast<float>(x0), static_cast<float>(band.y), static_cast<float>(x1 - x0), static_cast<float>(band.h)});
    });
    list_.SetClip(clip);
}

namespace {
// One axis of CropToClip: the source pixels [s0, s0 + sn) drawn over [d0, d0 + dn),
// mirrored when `flip`, cut to the visible [v0, v1).
bool CropAxis(int& s0, int& sn, float& d0, float& dn, float v0, float v1, bool flip) {
    float a = std::max(d0, v0), b = std::min(d0 + dn, v1);
    if (a >= b) return false;
    float perPixel = static_cast<float>(sn) / dn;  // source pixels per drawn pixel
    // The visible part in source pixels, counted from the drawn start (the far end when mirrored).
    float u0 = (a - d0) * perPixel, u1 = (b - d0) * perPixel;
    if (flip) std::tie(u0, u1) = std::pair(static_cast<float>(sn) - u1, static_cast<float>(sn) - u0);
    int k0 = std::max(0, static_cast<int>(std::floor(u0))), k1 = std::min(sn, static_cast<int>(std::ceil(u1)));
    if (k0 >= k1) return false;
    float start = flip ? static_cast<float>(sn - k1) : static_cast<float>(k0);
    d0 += start / perPixel;
    dn = static_cast<float>(k1 - k0) / perPixel;
    s0 += k0;
    sn = k1 - k0;
    return true;
}
}  // namespace

bool CropToClip(SDL_Rect& src, SDL_FRect& dst, const SDL_Rect& clip, SDL_RendererFlip flip) {
    if (clip.w <= 0 || clip.h <= 0) return true;  // no clip: SDL draws it all
    if (dst.w <= 0 || dst.h <= 0) return false;
    return CropAxis(src.x, src.w, dst.x, dst.w, static_cast<float>(clip.x), static_cast<float>(clip.x + clip.w),
                    (flip & SDL_FLIP_HORIZONTAL) != 0) &&
           CropAxis(src.y, src.h, dst.y, dst.h, static_cast<float>(clip.y), static_cast<float>(clip.y + clip.h),
                    (flip & SDL_FLIP_VERTICAL) != 0);
}

SDL_FRect SceneRenderer::FitAspect(SDL_FRect r, const SpriteCache::Texture& t) {
    if (t.w <= 0 || t.h <= 0) return r;
    float ar = static_cast<float>(t.w) / static_cast<float>(t.h);
    if (r.w / r.h > ar) {
        float w = r.h * ar;
        r.x += (r.w - w) / 2;
        r.w = w;
    } else {
        float h = r.w / ar;
        r.y += (r.h - h) / 2;
        r.h = h;
    }
    return r;
}

bool SceneRenderer::Covers(const SceneObject& o, const SceneObject::Placement& pl, float alpha, const SDL_Rect& clip,
                           const SDL_Rect& canvas) {
    const Image* img = Enabled<Image>(o);
    const HoleMask* mask = Enabled<HoleMask>(o);
    if (!img || (mask && HoleDiameter(*mask) >= 1) || !SDL_RectEquals(&clip, &canvas) || Byte(img->color.a * alpha) != 255)
        return false;
    SDL_RendererFlip flip;
    SDL_FRect r = ToPixels(view_, pl.world, &flip);
    auto coversCanvas = [&canvas](const SDL_FRect& f) {
        return f.x <= static_cast<float>(canvas.x) && f.y <= static_cast<float>(canvas.y) &&
               f.x + f.w >= static_cast<float>(canvas.x + canvas.w) && f.y + f.h >= static_cast<float>(canvas.y + canvas.h);
    };
    // What the picture covers lies inside its rectangle: most objects end here.
    if (!coversCanvas(r)) return false;
    // A cover whose hole is shut is one plain fill (the wipe's, closed over the screen).
    if (mask) return true;
    if (!img->sprite.empty()) {
        const SpriteCache::Texture* t = sprites_.Peek(img->sprite, rasterScale_, RasterPx(*img, img->sprite, pl.size, rasterScale_));
        // A nine-slice's opaque middle is not its texture's: it is never taken to cover.
        if (!t || t->slice > 0 || t->core.w <= 0 || t->core.h <= 0) return false;
        if (img->preserveAspect) r = FitAspect(r, *t);
        // Only the picture's opaque middle counts (mirrored with the picture).
        float kx = r.w / static_cast<float>(t->w), ky = r.h / static_cast<float>(t->h);
        int cx = (flip & SDL_FLIP_HORIZONTAL) ? t->w - t->core.x - t->core.w : t->core.x;
        int cy = (flip & SDL_FLIP_VERTICAL) ? t->h - t->core.y - t->core.h : t->core.y;
        r = {r.x + static_cast<float>(cx) * kx, r.y + static_cast<float>(cy) * ky, static_cast<float>(t->core.w) * kx,
             static_cast<float>(t->core.h) * ky};
    } else if (img->cornerRadius > 0) {
        return false;
    }
    return coversCanvas(r);
}

float SceneRenderer::HoleDiameter(const HoleMask& mask, Vec2* centre) const {
    const SceneObject* hole = mask.hole.get();
    if (!hole || hole->destroyed()) return 0;
    RectF hw = hole->WorldRect();
    if (centre) *centre = view_.ToPixels(Vec2{hw.x + hw.w / 2, hw.y + hw.h / 2});
    return std::min(std::abs(hw.w), std::abs(hw.h)) * view_.scale;
}

void SceneRenderer::DrawMasked(const Image& img, const HoleMask& mask, const SceneObject::Placement& pl, float alpha,
                               const SDL_Rect& clip) {
    SDL_FRect r = ToPixels(view_, pl.world);
    Vec2 c;
    float d = HoleDiameter(mask, &c);
    if (d < 1) return Fill(r, img.color, alpha);
    SDL_Rect mine = Snap(r), inner;
    if (!SDL_IntersectRect(&clip, &mine, &inner)) return;
    list_.SetClip(inner);
    // The hole's square with a transparent circle, and four plain rectangles around it.
    SDL_FRect sq{c.x - d / 2, c.y - d / 2, d, d};
    float rx1 = r.x + r.w, ry1 = r.y + r.h, sx1 = sq.x + d, sy1 = sq.y + d;
    Fill({r.x, r.y, r.w, sq.y - r.y}, img.color, alpha);                  // above
    Fill({r.x, sy1, r.w, ry1 - sy1}, img.color, alpha);                    // below
    Fill({r.x, sq.y, sq.x - r.x, d}, img.color, alpha);                    // left
    Fill({sx1, sq.y, rx1 - sx1, d}, img.color, alpha);                     // right
    if (list_.keepsPicture() && Byte(img.color.a * alpha) == 255) {
        SDL_Rect vis, all = Snap(sq);
        if (SDL_IntersectRect(&all, &inner, &vis))
            DrawRound(c, d / 2, true, {Byte(img.color.r), Byte(img.color.g), Byte(img.color.b), 255}, vis);
    } else if (SDL_Texture* t = shapes_.Hole(d)) {
        SDL_SetTextureColorMod(t, Byte(img.color.r), Byte(img.color.g), Byte(img.color.b));
        SDL_SetTextureAlphaMod(t, Byte(img.color.a * alpha));
        SDL_Rect src{0, 0, 0, 0};
        SDL_QueryTexture(t, nullptr, nullptr, &src.w, &src.h);
        if (CropToClip(src, sq, inner, SDL_FLIP_NONE)) list_.Copy(t, &src, sq);
    }
    list_.SetClip(clip);
}

void SceneRenderer::DrawRound(Vec2 c, float radius, bool hole, SDL_Color colour, const SDL_Rect& vis) {
    // A pixel whose centre lies within radius - 0.5 of the centre is wholly inside, beyond radius + 0.5 wholly outside.
    const float inR = radius - 0.5f, outR = radius + 0.5f;
    auto fill = [&](int x0, int x1, const SDL_Rect& band) {
        if (x1 <= x0) return;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
        list_.Fill({static_cast<float>(x0), static_cast<float>(band.y), static_cast<float>(x1 - x0), static_cast<float>(band.h)});
    };
    auto edge = [&](int x0, int x1, const SDL_Rect& band) {
        if (x1 > x0) DrawEdge({x0, band.y, x1 - x0, band.h}, c, radius, hole, colour);
    };
    ForEachBand(vis, canvas_.y, [&](const SDL_Rect& band) {
        // The band's row centres nearest to and farthest from the centre.
        const float b0 = static_cast<float>(band.y) + 0.5f, b1 = static_cast<float>(band.y + band.h) - 0.5f;
        const float nearY = c.y < b0 ? b0 - c.y : c.y > b1 ? c.y - b1 : 0, farY = std::max(std::abs(b0 - c.y), std::abs(b1 - c.y));
        const int x0 = band.x, x1 = band.x + band.w;
        if (nearY >= outR) {
            if (hole) fill(x0, x1, band);
            return;
        }
        const float out = std::sqrt(outR * outR - nearY * nearY);
        const int o0 = std::clamp(static_cast<int>(std::floor(c.x - out)) - 1, x0, x1);
        const int o1 = std::clamp(static_cast<int>(std::ceil(c.x + out)) + 1, o0, x1);
        if (hole) {
            fill(x0, o0, band);
            fill(o1, x1, band);
        }
        if (farY >= inR) return edge(o0, o1, band);
        const float in = std::sqrt(inR * inR - farY * farY);
        const int i0 = std::clamp(static_cast<int>(std::ceil(c.x - in)) + 1, o0, o1);
        const int i1 = std::clamp(static_cast<int>(std::floor(c.x + in)) - 1, i0, o1);
        // A short middle is made with the edge: a fill of its own would cost more than it saves.
        if (i1 - i0 < kBand) return edge(o0, o1, band);
        edge(o0, i0, band);
        edge(i1, o1, band);
        if (!hole) fill(i0, i1, band);
    });
}

void SceneRenderer::DrawEdge(const SDL_Rect& cut, Vec2 c, float radius, bool hole, SDL_Color colour) {
    SDL_Rect src;
    Uint32* pixels = nullptr;
    int pitch = 0;
    if (!pieces_.Take(cut.w, cut.h, src, pixels, pitch)) return;
    const float inR = radius - 0.5f, outR = radius + 0.5f;
    const Uint32 rgb = static_cast<Uint32>(colour.r) << 16 | static_cast<Uint32>(colour.g) << 8 | colour.b;
    for (int y = 0; y < cut.h; ++y, pixels += pitch) {
        const float dy = static_cast<float>(cut.y + y) + 0.5f - c.y, dy2 = dy * dy;
        // Within `whole` of the centre's column the row is inside, beyond `none` outside.
        const float whole = inR > std::abs(dy) ? std::sqrt(inR * inR - dy2) : -1;
        const float none = outR > std::abs(dy) ? std::sqrt(outR * outR - dy2) : -1;
        for (int x = 0; x < cut.w; ++x) {
            const float dx = static_cast<float>(cut.x + x) + 0.5f - c.x, adx = std::abs(dx);
            // Coverage of the pixel by the disc, from its centre's distance to the edge (as the shapes' rasters).
            const float inside = adx >= none   ? 0.0f
                                 : adx <= whole ? 1.0f
                                                : std::clamp(radius - std::sqrt(dx * dx + dy2) + 0.5f, 0.0f, 1.0f);
            pixels[x] = static_cast<Uint32>(std::lround((hole ? 1 - inside : inside) * 255)) << 24 | rgb;
        }
    }
    list_.CopyMade(pieces_.texture(), src,
                   {static_cast<float>(cut.x), static_cast<float>(cut.y), static_cast<float>(cut.w), static_cast<float>(cut.h)},
                   {c.x, c.y, radius, hole ? 1.0f : 0.0f, static_cast<float>(rgb)});
}

void SceneRenderer::DrawLabel(const Label& label, const SceneObject::Placement& pl, float alpha) {
    float a = label.color.a * alpha;
    if (a <= 0) return;
    Vec2 size{std::abs(pl.size.x), std::abs(pl.size.y)};
    SDL_FRect r = ToPixels(view_, pl.world);
    // A text's picture lies inside its label's rectangle: one the clip hides
    // whole (a long list's rows scrolled away) is not needed for this picture,
    // and is rendered ahead in spare time like a hidden panel's.
    if (const SDL_Rect& c = list_.clip(); c.w > 0 && c.h > 0)
        if (r.x >= static_cast<float>(c.x + c.w) || r.x + r.w <= static_cast<float>(c.x) ||
            r.y >= static_cast<float>(c.y + c.h) || r.y + r.h <= static_cast<float>(c.y))
            return;
    bool notYet = false;
    const TextRenderer::Picture* p =
        Making([&] { return text_.Get(label, size, rasterScale_, frame_, SpriteWait() != SpriteCache::Wait::Never, &notYet); });
    if (notYet) complete_ = false;
    if (!p) return;
    // The picture's pixels are at the raster scale and the object's scale 1.
    float k = view_.scale / rasterScale_;
    float sx = std::abs(pl.scale.x) * k, sy = std::abs(pl.scale.y) * k;
    SDL_FRect dst{r.x + p->x * sx, r.y + p->y * sy, p->w * sx, p->h * sy};
    SDL_SetTextureAlphaMod(p->texture, Byte(a));
    list_.Copy(p->texture, nullptr, dst);
}

void SceneRenderer::DrawParticles(const ParticleBurst& burst, const SceneObject::Placement& pl, float alpha) {
    float big = std::max(burst.sizeMax, 1.0f) * rasterScale_;
    SpriteCache::Status status;
    const SpriteCache::Texture* t =
        Making([&] { return sprites_.Get(burst.sprite, rasterScale_, {big, big}, frame_, SpriteWait(), &status); });
    if (status == SpriteCache::Status::NotYet) {
        complete_ = false;
        return;
    }
    SDL_Texture* tex = t ? t->texture : shapes_.Disc(big);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, Byte(burst.color.r), Byte(burst.color.g), Byte(burst.color.b));
    for (auto& p : burst.particles) {
        float life = p.maxLife > 0 ? std::clamp(1 - p.life / p.maxLife, 0.0f, 1.0f) : 0;
        float a = burst.color.a * alpha * life;
        if (a <= 0) continue;
        Vec2 c = view_.ToPixels(pl.origin + p.pos);
        float s = p.size * view_.scale;
        SDL_FRect dst{c.x - s / 2, c.y - s / 2, s, s};
        // SDL's software renderer stretches and tints a copy several times
        // slower than it tints one at size: a spark is copied pixel for pixel,
        // onto the pixels the stretched copy would take, from a raster of its
        // drawn size (made ahead with the scene's sprites; until then stretched).
        const int n = SparkPixels(s);
        const SpriteCache::Texture* sized = t && list_.keepsPicture() && view_.scale == rasterScale_ ? Spark(burst, n) : nullptr;
        if (sized && sized->w == n && sized->h == n) {
            SDL_SetTextureColorMod(sized->texture, Byte(burst.color.r), Byte(burst.color.g), Byte(burst.color.b));
            SDL_SetTextureAlphaMod(sized->texture, Byte(a));
            SDL_SetTextureBlendMode(sized->texture, SDL_BLENDMODE_BLEND);
            CopySprite(*sized,
                       {static_cast<float>(static_cast<int>(dst.x)), static_cast<float>(static_cast<int>(dst.y)),
                        static_cast<float>(n), static_cast<float>(n)},
                       SDL_FLIP_NONE, false);
            continue;
        }
        SDL_SetTextureAlphaMod(tex, Byte(a));
        if (t)
            CopySprite(*t, dst, SDL_FLIP_NONE, false);
        else
            list_.Copy(tex, nullptr, dst);
    }
}

const SpriteCache::Texture* SceneRenderer::Spark(const ParticleBurst& burst, int n) {
    if (n <= 0) return nullptr;
    if (sparks_.sprite != burst.sprite || sparks_.scale != rasterScale_ || sparks_.generation != sprites_.generation())
        sparks_ = {burst.sprite, rasterScale_, sprites_.generation(), {}};
    if (sparks_.sized.size() <= static_cast<size_t>(n)) sparks_.sized.resize(static_cast<size_t>(n) + 1);
    const SpriteCache::Texture*& t = sparks_.sized[static_cast<size_t>(n)];
    if (t) return sprites_.Drawn(*t, frame_);
    t = sprites_.Get(burst.sprite, rasterScale_, {static_cast<float>(n), static_cast<float>(n)}, frame_, SpriteCache::Wait::Never);
    return t;
}
