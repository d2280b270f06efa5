#include "platform/sdl/SpriteCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Ui.h"

namespace {
constexpr size_t kTrimAbove = 192u << 20;  // bytes of textures before unused ones go

double NowMs() { return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()); }
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
        maxTexture_ = std::min(info.max_texture_width, info.max_texture_height);
}

SpriteCache::~SpriteCache() { Clear(); }

void SpriteCache::Clear() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
    files_.clear();
    failed_.clear();
    queue_.clear();
    queued_.clear();
    bytes_ = 0;
}

bool SpriteCache::MakePlan(const std::string& id, float pixelScale, Vec2 drawPx, Plan& plan) {
    if (id.empty() || failed_.count(id)) return false;
    auto f = files_.find(id);
    if (f == files_.end()) f = files_.emplace(id, Resources::FindSprite(id)).first;
    if (f->second.empty()) {
        failed_.insert(id);
        Log::Warning("missing sprite \"" + id + "\" (no " + (Resources::Root() / "sprites" / id).string() + ".svg or .png)");
        return false;
    }
    plan.file = f->second;
    plan.svg = plan.file.extension() == ".svg";
    plan.natural = SpriteInfo::Size(id);
    if (!plan.svg) {
        plan.key = id + "|png";
        return true;
    }
    Vec2 nat = plan.natural;
    if (nat.x <= 0 || nat.y <= 0) nat = drawPx.x > 0 && drawPx.y > 0 ? drawPx * (1 / pixelScale) : Vec2{64, 64};
    float bw = nat.x * pixelScale, bh = nat.y * pixelScale;
    float m = 1;
    if (SpriteInfo::Slice(id) <= 0 && drawPx.x > 0 && drawPx.y > 0) {
        // Power-of-two steps from the natural size towards the drawn size, so
        // that size animations do not rasterise again on every frame.
        float ratio = std::max(drawPx.x / bw, drawPx.y / bh);
        m = std::exp2(std::ceil(std::log2(ratio) - 0.1f));
        m = std::clamp(m, 1.0f / 16, 8.0f);
    }
    plan.w = std::clamp(static_cast<int>(std::lround(bw * m)), 1, maxTexture_);
    plan.h = std::clamp(static_cast<int>(std::lround(bh * m)), 1, maxTexture_);
    plan.key = id + "|" + std::to_string(plan.w) + "x" + std::to_string(plan.h);
    return true;
}

SpriteCache::Texture* SpriteCache::Load(const std::string& id, const Plan& plan) {
    SDL_Surface* s = nullptr;
    if (plan.svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(plan.file.c_str(), "rb")) {
            s = IMG_LoadSizedSVG_RW(rw, plan.w, plan.h);
            SDL_RWclose(rw);
        }
    } else {
        s = IMG_Load(plan.file.c_str());
    }
    SDL_Texture* tex = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    if (!tex) {
        failed_.insert(id);
        Log::Warning("cannot draw the sprite " + plan.file.string() + ": " + SDL_GetError());
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Texture t;
    t.texture = tex;
    t.w = s->w;
    t.h = s->h;
    t.natural = plan.natural.x > 0 && plan.natural.y > 0 ? plan.natural : Vec2{static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
    bytes_ += static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4;
    ++rasterised_;
    return &(textures_[plan.key] = t);
}

const SpriteCache::Texture* SpriteCache::Get(const std::string& id, float pixelScale, Vec2 drawPx, long long frame) {
    Plan plan;
    if (!MakePlan(id, pixelScale, drawPx, plan)) return nullptr;
    Texture* t = nullptr;
    if (auto it = textures_.find(plan.key); it != textures_.end()) t = &it->second;
    if (!t) t = Load(id, plan);
    if (t) t->lastUse = frame;
    return t;
}

void SpriteCache::Request(const std::string& id, float pixelScale, Vec2 drawPx) {
    Plan plan;
    if (!MakePlan(id, pixelScale, drawPx, plan)) return;
    if (textures_.count(plan.key) || !queued_.insert(plan.key).second) return;
    queue_.push_back({id, std::move(plan)});
}

bool SpriteCache::Work(double budgetMs) {
    double end = NowMs() + budgetMs;
    while (!queue_.empty() && NowMs() < end) {
        Job job = std::move(queue_.front());
        queue_.pop_front();
        queued_.erase(job.plan.key);
        if (!textures_.count(job.plan.key) && !failed_.count(job.id)) Load(job.id, job.plan);
    }
    return queue_.empty();
}

void SpriteCache::Trim(long long frame) {
    if (bytes_ <= kTrimAbove) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.lastUse + 120 < frame) {
            bytes_ -= static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h) * 4;
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}
