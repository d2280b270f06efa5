#pragma once
#include <SDL2/SDL.h>

#include <deque>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Geometry.h"

// Sprite textures: SVG sprites rasterised at the window's real pixel scale
// (kept per sprite and pixel size, so they stay sharp and are rasterised again
// only when the scale changes), PNG sprites loaded once.
class SpriteCache {
public:
    explicit SpriteCache(SDL_Renderer* renderer);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        Vec2 natural;            // the sprite's own size (canvas units at scale 1)
        long long lastUse = 0;
    };
    // The texture for drawing sprite `id` over `drawPx` pixels (the object's own
    // size at the window's scale); rasterised now if it is not ready. Null when
    // the sprite does not exist or cannot be read (warned once).
    const Texture* Get(const std::string& id, float pixelScale, Vec2 drawPx, long long frame);
    // Queues the same raster for Work, without doing it now.
    void Request(const std::string& id, float pixelScale, Vec2 drawPx);
    // Rasterises queued sprites for up to `budgetMs`; true when none are left.
    bool Work(double budgetMs);
    size_t pending() const { return queue_.size(); }
    size_t rasterised() const { return rasterised_; }
    size_t bytes() const { return bytes_; }
    // Drops textures not used for a while when the cache is large.
    void Trim(long long frame);
    void Clear();

private:
    struct Plan {
        std::string key;
        std::filesystem::path file;
        bool svg = false;
        int w = 0, h = 0;
        Vec2 natural;
    };
    bool MakePlan(const std::string& id, float pixelScale, Vec2 drawPx, Plan& plan);
    Texture* Load(const std::string& id, const Plan& plan);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Texture> textures_;
    std::unordered_map<std::string, std::filesystem::path> files_;
    std::unordered_set<std::string> failed_;
    struct Job {
        std::string id;
        Plan plan;
    };
    std::deque<Job> queue_;
    std::unordered_set<std::string> queued_;
    size_t rasterised_ = 0, bytes_ = 0;
    int maxTexture_ = 4096;
};
