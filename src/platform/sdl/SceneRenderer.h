#pragma once
#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/PieceAtlas.h"
#include "platform/sdl/Shapes.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextRenderer.h"

class Image;
class HoleMask;
class Label;
class ParticleBurst;

// Draws the scene tree: objects depth first in tree order (children over their
// parents), per object its Image (or the Image cut by a HoleMask), Label and
// ParticleBurst. FadeGroups multiply alpha down their subtree; ClipRects clip it.
class SceneRenderer {
public:
    static constexpr SDL_Color kBars{0x2E, 0x2D, 0x5C, 255};
    static constexpr SDL_Color kBackground{0xFF, 0xFF, 0xFF, 255};

    SceneRenderer(SDL_Renderer* renderer, JapaneseFonts fonts);

    // The whole picture: bars, the canvas and the scene. Queues the sprites of
    // a newly loaded scene (or of every scene again when the scale changed).
    // For up to `makeBudget` seconds of making, small sprites and texts that
    // are not ready are made on the spot; large sprites are left to the
    // background threads, and once the budget is spent everything not ready is
    // left out. Only the making counts, not the drawing: a screen slow to draw
    // still gets its new texts. False when something was left out. With no
    // budget (kComplete) everything is made or waited for. A `patient` draw
    // also waits, within its budget, for the sprites the threads have begun.
    static constexpr double kComplete = 1e300;
    bool Draw(const CanvasView& view, long long frame, double makeBudget, bool patient = false);
    // Makes textures of sprites rasterised in the background, for up to `budgetMs`.
    bool Upload(double budgetMs) { return sprites_.Upload(budgetMs); }
    static double Now();
    // Queues every sprite the scene may show, inactive objects and animation frames included.
    void QueueSceneSprites();
    // Renders one of the texts the scene holds but does not draw (a panel not
    // open yet, a screen under an advert), and keeps them all, so that showing
    // them waits for no text. A walk that finds them all ready rests for a while.
    void PrepareTexts();

    // Whether the last picture lacked nothing, nor does what its last opaque
    // picture over the whole canvas hides (a screen opening under a cover):
    // asking has the next picture make that too (texts for up to
    // kCoveredBudget, sprites on the threads, first in their queue).
    bool CoveredReady() {
        coveredAsked_ = true;
        return coveredReady_;
    }

    // Seconds the last Draw spent making sprites and texts (or waiting for the threads').
    double makingSeconds() const { return makeSpent_; }

    // The next picture is drawn whole, not only where it changed.
    void Invalidate() { list_.Invalidate(); }
    SpriteCache& sprites() { return sprites_; }
    const DrawList& drawList() const { return list_; }
    TextRenderer& text() { return text_; }
    const ShapeCache& shapes() const { return shapes_; }

private:
    void Walk(const SceneObject& o, const SceneObject::Placement& parent, float alpha, const SDL_Rect& clip);
    // Makes what the walk would draw before the cover (cover_), as far as the
    // budget goes; false while something is missing.
    bool PrepareCovered(const SceneObject& o, const SceneObject::Placement& parent, float alpha, const SDL_Rect& clip,
                        double until);
    static constexpr double kCoveredBudget = 0.003;
    void DrawImage(const Image& img, const SceneObject::Placement& pl, float alpha);
    // The whole raster over `r`, as it is held (`ex`: with `flip`).
    void CopySprite(const SpriteCache::Texture& t, SDL_FRect r, SDL_RendererFlip flip, bool ex = true);
    // The raster's `src` stretched over `r`, cut to `cut` in whole source pixels.
    void DrawStretched(const SpriteCache::Texture& t, SDL_Rect src, SDL_FRect r, SDL_RendererFlip flip, const SDL_Rect& cut);
    // A nine-slice over `r`, laid out for the object's size of `px` pixels:
    // corners at size, edges and middle stretched or laid in copies (a plain
    // opaque middle at full `alpha` filled), modulated by `tint`.
    void DrawSliced(const SpriteCache::Texture& t, SDL_FRect r, SDL_RendererFlip flip, Vec2 px, Color tint, Uint8 alpha);
    // A picture with a plain opaque middle stretched over `r`, in bands: the
    // middle of each band filled, its ends stretched.
    void DrawSpans(const SpriteCache::Texture& t, Color tint, const SDL_FRect& r);
    static constexpr float kSpansFrom = 256 * 256;  // pixels drawn, below which a stretched copy is cheap enough
    // For SDL's software renderer, an opaque disc of `radius` pixels about
    // `centre` (or, a `hole`, all but it) within `vis`, in bands: filled where
    // it is whole, its edge made at size and copied pixel for pixel.
    void DrawRound(Vec2 centre, float radius, bool hole, SDL_Color colour, const SDL_Rect& vis);
    // The pixels of `cut` on the disc's edge, made and copied.
    void DrawEdge(const SDL_Rect& cut, Vec2 centre, float radius, bool hole, SDL_Color colour);
    void DrawMasked(const Image& img, const HoleMask& mask, const SceneObject::Placement& pl, float alpha,
                    const SDL_Rect& clip);
    // The hole's diameter in pixels and its centre; under a pixel (or no hole)
    // the cover is drawn as a plain fill.
    float HoleDiameter(const HoleMask& mask, Vec2* centre = nullptr) const;
    void DrawLabel(const Label& label, const SceneObject::Placement& pl, float alpha);
    void DrawParticles(const ParticleBurst& burst, const SceneObject::Placement& pl, float alpha);
    // The pixels a side of a spark `px` wide takes in SDL's software renderer, which cuts a copy's size to whole pixels.
    static int SparkPixels(float px) { return static_cast<int>(px); }
    // The burst's sprite rasterised `n` pixels a side, once it is ready (asked for with the scene's sprites).
    const SpriteCache::Texture* Spark(const ParticleBurst& burst, int n);
    // True when the object's picture hides the whole canvas (unclipped, its opaque part covering it).
    bool Covers(const SceneObject& o, const SceneObject::Placement& pl, float alpha, const SDL_Rect& clip,
                const SDL_Rect& canvas);
    static SDL_FRect FitAspect(SDL_FRect r, const SpriteCache::Texture& t);

    void Fill(const SDL_FRect& r, Color c, float alpha);
    void FillRounded(const SDL_FRect& r, float radiusPx, Color c, float alpha);
    bool SceneChanged();
    SpriteCache::Wait SpriteWait() const {
        return makeBudget_ >= kComplete   ? SpriteCache::Wait::Now
               : makeSpent_ < makeBudget_ ? (patient_ ? SpriteCache::Wait::Begun : SpriteCache::Wait::Small)
                                          : SpriteCache::Wait::Never;
    }
    // Runs `make` (a look-up that may make a texture), counting its time as making.
    template <class F>
    auto Making(F make) {
        double t0 = Now();
        auto result = make();
        makeSpent_ += Now() - t0;
        return result;
    }

    SDL_Renderer* renderer_;
    SpriteCache sprites_;
    TextRenderer text_;
    ShapeCache shapes_;
    DrawList list_;
    PieceAtlas pieces_;
    CanvasView view_;
    long long frame_ = 0;
    double makeBudget_ = 0, makeSpent_ = 0;
    bool patient_ = false;
    bool complete_ = true;
    float rasterScale_ = 0;             // pixels per unit that sprites and texts are made at
    float nextScale_ = 0;
    int scaleHeld_ = 0;
    static constexpr int kScaleSettleFrames = 10;
    // The walk runs twice: first to find the last object covering the canvas
    // (cover_, its place in drawing order), then to draw from there on.
    bool findingCover_ = false;
    long long order_ = 0, cover_ = 0;
    SDL_Rect canvas_{};
    // Each image's size at its last drawing, and the texture found then with
    // what it was asked for: while the cache keeps its textures, an image
    // drawn as it was takes it without a look-up.
    struct Drawn {
        Vec2 px;
        const SpriteCache::Texture* texture = nullptr;
        std::string sprite;
        Vec2 texturePx;
        float scale = 0;
        bool resizing = false;
        unsigned long long generation = 0;
    };
    std::unordered_map<const Image*, Drawn> drawn_;
    // The sparks' textures by their size in pixels, while the cache keeps its textures.
    struct Sparks {
        std::string sprite;
        float scale = 0;
        unsigned long long generation = 0;
        std::vector<const SpriteCache::Texture*> sized;
    } sparks_;
    std::string sceneName_;
    std::vector<std::pair<const SceneObject*, size_t>> roots_;
    long long prepareAfter_ = 0;  // the frame before which the texts are not looked at again
    bool coveredAsked_ = false, coveredReady_ = false;
    static constexpr long long kPrepareRest = 30;
};

// Cuts a stretched copy (`src` texture pixels over `dst`) to the part inside
// `clip`, in whole source pixels: what is drawn stays where it was, and no
// renderer works on what the clip hides (SDL's software renderer would stretch
// a copy running off the screen into a picture of its whole size). False when
// nothing is visible; an empty `clip` means no clip.
bool CropToClip(SDL_Rect& src, SDL_FRect& dst, const SDL_Rect& clip, SDL_RendererFlip flip);
