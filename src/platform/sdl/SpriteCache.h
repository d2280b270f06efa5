#pragma once
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Geometry.h"

// Sprite textures: SVG sprites rasterised at the size they are drawn, in real
// pixels (kept per sprite and pixel size, so they stay sharp, are copied to the
// screen pixel for pixel and are rasterised again only when the scale
// changes), PNG sprites loaded once. A nine-slice sprite has one texture per
// scale, whatever sizes it is drawn at: its corners as they are, drawn at size,
// and its edges and middle stretched (where they are plain along the stretch,
// widened so that they are drawn as copies of it side by side).
//
// Sprites asked for ahead (a scene just loaded) are rasterised by a few
// background threads (or, without threads, by Upload within its budget); the
// textures are made on the main thread, which alone may use the renderer.
// Textures are kept within a budget (kBudget): what is asked for ahead is
// rasterised only while it fits, and over it the textures longest unused go.
// When the scene changes, the textures the new one does not ask for go at
// once, whatever the budget (unless drawn in its first frame).
class SpriteCache {
public:
    explicit SpriteCache(SDL_Renderer* renderer);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;        // the raster's size; every rectangle below is in its pixels
        // The part of the raster the texture holds: its see-through margins are
        // left out, with a pixel of them kept around what shows (the whole
        // raster when it has none to speak of).
        SDL_Rect held{};
        bool opaque = false;     // every pixel fully opaque: drawn without blending
        SDL_Rect core{};         // a centred rectangle of fully opaque pixels (all of them when opaque)
        // When the middle pixel is opaque: its colour, and for each row the
        // pixels [x, y) around the middle column that are all of it (a disc's
        // chord); empty for other pictures.
        SDL_Color plain{};
        std::vector<SDL_Point> plainRows;
        // A plain disc filling the picture (of the `plain` colour, its edge
        // antialiased): drawn as a disc at any size, not from its pixels.
        bool disc = false;
        // Nine-slice: the border in the texture's pixels (0 when not sliced),
        // the border as drawn, and whether the middle columns (tileX) or rows
        // (tileY) are all alike, so that copies of them side by side make any length.
        int slice = 0, sliceDrawn = 0;
        bool tileX = false, tileY = false;
        mutable long long lastUse = 0;  // the frame it was last drawn in
        size_t bytes() const { return static_cast<size_t>(held.w) * static_cast<size_t>(held.h) * 4; }
        // A copy of the raster's pixels `src` over `dst` (mirrored by `flip`)
        // as a copy of the texture's: both cut to the part held, `src` counted
        // in the texture. False when none of it is held.
        bool Held(SDL_Rect& src, SDL_FRect& dst, SDL_RendererFlip flip) const;
    };
    enum class Status { Ready, NotYet, Missing };
    // How far Get may go for a sprite that is not ready.
    enum class Wait {
        Now,    // rasterise it here, or wait for the thread doing it
        Small,  // rasterise it here if it is small and no thread has begun it
        Begun,  // as Small, or wait for the thread that has begun it
        Never,  // only put it first in the queue
    };
    // The texture for drawing sprite `id` over `drawPx` pixels (the object's own
    // size at the window's scale), or null with the status NotYet when it is not
    // ready and `wait` does not allow making it. Missing sprites are warned about once.
    // A `resizing` object (its size changed since the last frame) gets a raster
    // of the size rounded up to a quarter octave (19 %), drawn stretched, so
    // that it is rasterised now and then and not at every frame of the change.
    // Waiting for a thread (Begun) lasts at most `maxWait` seconds.
    const Texture* Get(const std::string& id, float pixelScale, Vec2 drawPx, long long frame, Wait wait,
                       Status* status = nullptr, bool resizing = false, double maxWait = 1e9);
    // Counts the times textures went: a texture Get returned stays while it is the same.
    unsigned long long generation() const { return generation_; }
    // What Get returns for a texture it returned within this generation, asked the same again.
    const Texture* Drawn(const Texture& t, long long frame) {
        now_ = std::max(now_, frame);
        t.lastUse = frame;
        return &t;
    }
    // The texture when it is ready, without making or queueing anything.
    const Texture* Peek(const std::string& id, float pixelScale, Vec2 drawPx, bool resizing = false);
    // The ready texture of sprite `id` nearest in size to `drawPx`, drawn
    // stretched while the one of its own size is made; null when it has none.
    const Texture* Nearest(const std::string& id, Vec2 drawPx) const;
    // A new scene: what it asks for (Request) is all it shows. Rasters of the
    // last one still waiting for a thread are dropped; those it asks for again come after.
    void BeginScene();
    // Queues the same raster for the background threads, made while it fits in the budget.
    void Request(const std::string& id, float pixelScale, Vec2 drawPx);
    static constexpr size_t kBudget = 12u << 20;  // bytes of textures
    // Makes textures of the rasters the threads finished, for up to `budgetMs`;
    // true when nothing is left to do.
    bool Upload(double budgetMs);
    // Waits for every queued raster and makes its texture (tests, screenshots).
    void Finish();
    size_t pending() const;
    size_t rasterised() const { return rasterised_; }
    size_t bytes() const { return bytes_; }
    size_t peakBytes() const { return peakBytes_; }
    // After drawing `frame`: drops, in a scene's first frame, the textures it
    // does not ask for and does not draw, and over the budget the textures
    // longest unused (none drawn of late), those it did not ask for first.
    void Trim(long long frame);
    void Clear();

private:
    struct Plan {
        std::string id, key;
        std::filesystem::path file;
        bool svg = false;
        int w = 0, h = 0;          // the raster (SVG) size
        float border = 0;          // nine-slice: the border in canvas units; 0 when not sliced
        float pixelScale = 1;      // nine-slice: pixels per unit as drawn
        Vec2 natural;
    };
    struct Raster {
        SDL_Surface* surface = nullptr;  // null when it failed, with the reason; only the part held
        std::string error;
        int w = 0, h = 0;  // the whole raster
        SDL_Rect held{};
        bool opaque = false;
        SDL_Rect core{};
        SDL_Color plain{};
        std::vector<SDL_Point> plainRows;
        bool disc = false;
        int slice = 0, sliceDrawn = 0;
        bool tileX = false, tileY = false;
    };
    struct Job {
        Plan plan;
        enum State { Queued, Running, Done } state = Queued;
        bool ahead = false;  // asked for ahead, not waited for by a picture
        Raster raster;
    };
    bool MakePlan(const std::string& id, float pixelScale, Vec2 drawPx, bool resizing, Plan& plan);
    static Raster Rasterise(const Plan& plan);
    // The middle of a plain nine-slice is widened to this many pixels: fewer copies to draw it.
    static constexpr int kSliceTile = 128;
    static SDL_Surface* NineSlice(SDL_Surface* base, const Plan& plan, Raster& r);
    static SDL_Rect OpaqueCore(SDL_Surface* s);
    static void PlainRows(SDL_Surface* s, Raster& r);
    // Cuts a raster with see-through margins to what shows (and a pixel around it).
    static void CutMargins(Raster& r);
    // Whether the picture (with plain rows) is a disc of its plain colour filling it.
    static bool IsDisc(SDL_Surface* s, const Raster& r);
    Texture* MakeTexture(const Plan& plan, Raster& raster);
    void Enqueue(const Plan& plan, bool first);
    static size_t PlanBytes(const Plan& plan);
    bool Runnable() const;
    void Made();  // the main thread's texture is made: its raster no longer counts
    void StartThreads();
    void Run();

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Texture> textures_;
    std::unordered_map<std::string, std::filesystem::path> files_;
    std::unordered_set<std::string> failed_;
    std::unordered_set<std::string> shown_;  // the rasters (keys) the scene asked for
    bool sceneBegan_ = false;                 // since the last Trim
    size_t rasterised_ = 0, peakBytes_ = 0;
    std::atomic<size_t> bytes_{0};  // read by the threads, to keep what they make ahead within the budget
    long long now_ = 0;             // the latest frame drawn
    unsigned long long generation_ = 0;
    int maxTexture_ = 4096;

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::shared_ptr<Job>> queue_;                        // waiting for a thread
    std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;    // every raster without a texture yet
    std::vector<std::thread> threads_;  // none where the platform has no threads
    size_t making_ = 0;  // the raster the main thread is making into a texture, counted in the budget
    bool threadsStarted_ = false;
    bool stop_ = false;
};
