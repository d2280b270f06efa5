#include "platform/sdl/SpriteCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Ui.h"
#include "platform/sdl/Workers.h"

namespace {
constexpr long long kUnusedFrames = 120;    // frames without drawing that make a texture unused
constexpr int kSmallPixels = 160 * 160;     // quick enough to rasterise within a frame

double NowMs() { return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()); }
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
        maxTexture_ = std::min(info.max_texture_width, info.max_texture_height);
}

SpriteCache::~SpriteCache() {
    {
        std::lock_guard<std::mutex> lk(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    Clear();
}

void SpriteCache::StartThreads() {
    unsigned n = BackgroundThreads();
    for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Run(); });
    threadsStarted_ = true;
}

size_t SpriteCache::PlanBytes(const Plan& plan) { return static_cast<size_t>(plan.w) * static_cast<size_t>(plan.h) * 4; }

bool SpriteCache::Runnable() const {
    // The caller holds the lock. A sprite a picture waits for goes first; one
    // asked for ahead only while it and the rasters not yet made into
    // textures fit in the budget with the textures.
    if (queue_.empty()) return false;
    const Job& next = *queue_.front();
    if (!next.ahead) return true;
    size_t making = making_;
    for (auto& [key, j] : jobs_)
        if (j->state != Job::Queued) making += PlanBytes(j->plan);
    return bytes_ + making + PlanBytes(next.plan) <= kBudget;
}

void SpriteCache::Made() {
    std::lock_guard<std::mutex> lk(mutex_);
    making_ = 0;
}

void SpriteCache::Run() {
    std::unique_lock<std::mutex> lk(mutex_);
    while (true) {
        wake_.wait(lk, [&] { return stop_ || Runnable(); });
        if (stop_) return;
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        job->state = Job::Running;
        lk.unlock();
        Raster r = Rasterise(job->plan);
        lk.lock();
        job->raster = std::move(r);
        job->state = Job::Done;
        done_.notify_all();
    }
}

void SpriteCache::Clear() {
    std::unique_lock<std::mutex> lk(mutex_);
    queue_.clear();
    // Rasters in progress finish first; then nothing refers to the jobs.
    done_.wait(lk, [&] {
        return std::none_of(jobs_.begin(), jobs_.end(), [](auto& j) { return j.second->state == Job::Running; });
    });
    for (auto& [key, job] : jobs_)
        if (job->raster.surface) SDL_FreeSurface(job->raster.surface);
    jobs_.clear();
    lk.unlock();
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
    ++generation_;
    files_.clear();
    failed_.clear();
    shown_.clear();
    bytes_ = 0;
}

bool SpriteCache::MakePlan(const std::string& id, float pixelScale, Vec2 drawPx, bool resizing, Plan& plan) {
    if (id.empty() || failed_.count(id)) return false;
    auto f = files_.find(id);
    if (f == files_.end()) f = files_.emplace(id, Resources::FindSprite(id)).first;
    if (f->second.empty()) {
        failed_.insert(id);
        Log::Warning("missing sprite \"" + id + "\" (no " + (Resources::Root() / "sprites" / id).string() + ".svg or .png)");
        return false;
    }
    plan.id = id;
    plan.file = f->second;
    plan.svg = plan.file.extension() == ".svg";
    plan.natural = SpriteInfo::Size(id);
    const float border = SpriteInfo::Slice(id);
    Vec2 nat = plan.natural;
    if (nat.x <= 0 || nat.y <= 0)
        nat = border <= 0 && drawPx.x > 0 && drawPx.y > 0 ? drawPx * (1 / pixelScale) : Vec2{64, 64};
    float bw = nat.x * pixelScale, bh = nat.y * pixelScale;
    if (resizing && drawPx.x > 0 && drawPx.y > 0) {
        auto up = [](float px) { return std::exp2(std::ceil(4 * std::log2(std::max(px, 1.0f)) - 0.05f) / 4); };
        drawPx = {up(drawPx.x), up(drawPx.y)};
    }
    float m = 1;
    if (border > 0) {
        // Rasterised at its own size, whatever size it is drawn at: the drawing cuts it.
        plan.border = border;
        plan.pixelScale = pixelScale;
    } else if (drawPx.x > 0 && drawPx.y > 0) {
        // The sprite keeps its proportions and covers the drawn rectangle.
        m = std::clamp(std::max(drawPx.x / bw, drawPx.y / bh), 1.0f / 16, 8.0f);
    }
    if (!plan.svg) {
        plan.key = id + "|png";
        return true;
    }
    plan.w = std::clamp(static_cast<int>(std::lround(bw * m)), 1, maxTexture_);
    plan.h = std::clamp(static_cast<int>(std::lround(bh * m)), 1, maxTexture_);
    plan.key = id + "|" + std::to_string(plan.w) + "x" + std::to_string(plan.h);
    return true;
}

SpriteCache::Raster SpriteCache::Rasterise(const Plan& plan) {
    Raster r;
    SDL_Surface*& s = r.surface;
    if (plan.svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(plan.file.c_str(), "rb")) {
            s = IMG_LoadSizedSVG_RW(rw, plan.w, plan.h);
            SDL_RWclose(rw);
        }
    } else {
        s = IMG_Load(plan.file.c_str());
    }
    if (s && plan.border > 0) {
        SDL_Surface* whole = NineSlice(s, plan, r);
        SDL_FreeSurface(s);
        s = whole;
    }
    if (s) {
        r.w = s->w;
        r.h = s->h;
        r.held = {0, 0, s->w, s->h};
        r.core = OpaqueCore(s);
        r.opaque = r.core.w == s->w && r.core.h == s->h;
        if (r.core.w > 0 && r.core.h > 0) PlainRows(s, r);
        r.disc = !r.plainRows.empty() && IsDisc(s, r);
        // A nine-slice is cut by the drawing, at its own border: it stays whole.
        if (!r.opaque && r.slice == 0) CutMargins(r);
    } else {
        r.error = SDL_GetError();
    }
    return r;
}

void SpriteCache::CutMargins(Raster& r) {
    SDL_Surface* s = r.surface;
    const SDL_PixelFormat* f = s->format;
    if (f->BytesPerPixel != 4 || f->Amask == 0 || SDL_MUSTLOCK(s)) return;
    auto row = [&](int y) { return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch); };
    int x0 = s->w, x1 = 0, y0 = s->h, y1 = 0;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* p = row(y);
        int a = 0;
        while (a < s->w && (p[a] & f->Amask) == 0) ++a;
        if (a == s->w) continue;
        int b = s->w;
        while ((p[b - 1] & f->Amask) == 0) --b;
        x0 = std::min(x0, a), x1 = std::max(x1, b), y0 = std::min(y0, y), y1 = y + 1;
    }
    if (x0 >= x1) x0 = y0 = 0, x1 = y1 = 1;  // nothing shows: one see-through pixel stands for it
    // A see-through pixel kept around what shows: a stretched copy blends its
    // edge with it, as with the margin it stood in.
    const SDL_Rect held{std::max(x0 - 1, 0), std::max(y0 - 1, 0), 0, 0};
    const int w = std::min(x1 + 1, s->w) - held.x, h = std::min(y1 + 1, s->h) - held.y;
    if (w == s->w && h == s->h) return;
    SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, f->format);
    if (!cut) return;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<Uint8*>(cut->pixels) + y * cut->pitch, row(held.y + y) + held.x, static_cast<size_t>(w) * 4);
    SDL_FreeSurface(s);
    r.surface = cut;
    r.held = {held.x, held.y, w, h};
}

bool SpriteCache::Texture::Held(SDL_Rect& src, SDL_FRect& dst, SDL_RendererFlip flip) const {
    // One axis: the raster's pixels [s0, s0 + n) drawn over [d0, d0 + dn), the texture holding [h0, h0 + hn).
    auto axis = [](int& s0, int& n, float& d0, float& dn, int h0, int hn, bool mirrored) {
        const int a = std::max(s0, h0), b = std::min(s0 + n, h0 + hn);
        if (a >= b) return false;
        if (a != s0 || b != s0 + n) {
            const float perPixel = dn / static_cast<float>(n);
            d0 += static_cast<float>(mirrored ? s0 + n - b : a - s0) * perPixel;
            dn = static_cast<float>(b - a) * perPixel;
        }
        s0 = a - h0;
        n = b - a;
        return true;
    };
    return axis(src.x, src.w, dst.x, dst.w, held.x, held.w, (flip & SDL_FLIP_HORIZONTAL) != 0) &&
           axis(src.y, src.h, dst.y, dst.h, held.y, held.h, (flip & SDL_FLIP_VERTICAL) != 0);
}

SDL_Surface* SpriteCache::NineSlice(SDL_Surface* base, const Plan& plan, Raster& r) {
    SDL_Surface* src = SDL_ConvertSurfaceFormat(base, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!src) return nullptr;
    // The border in the picture's own pixels (a PNG has its own size), never
    // more than half the picture either way, and as drawn.
    float perUnit = plan.natural.x > 0 ? static_cast<float>(src->w) / plan.natural.x : plan.pixelScale;
    const int w = src->w, h = src->h;
    const int bs = std::clamp(static_cast<int>(std::lround(plan.border * perUnit)), 0, std::min(w, h) / 2);
    auto at = [&](int x, int y) { return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch)[x]; };
    // Plain along x: in every row the middle pixels are alike; along y, in every column.
    bool tileX = w - 2 * bs > 0, tileY = h - 2 * bs > 0;
    for (int y = 0; y < h && tileX; ++y)
        for (int x = bs + 1; x < w - bs && tileX; ++x) tileX = at(x, y) == at(bs, y);
    for (int x = 0; x < w && tileY; ++x)
        for (int y = bs + 1; y < h - bs && tileY; ++y) tileY = at(x, y) == at(x, bs);
    const int ow = tileX ? 2 * bs + kSliceTile : w, oh = tileY ? 2 * bs + kSliceTile : h;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out) {
        // A plain middle is its first column (row) again; the rest stays as it was.
        auto from = [bs](int o, int outLen, int len, bool tiled) {
            return !tiled ? o : o < bs ? o : o >= outLen - bs ? o - outLen + len : bs;
        };
        for (int y = 0; y < oh; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
            int sy = from(y, oh, h, tileY);
            for (int x = 0; x < ow; ++x) row[x] = at(from(x, ow, w, tileX), sy);
        }
        r.slice = bs;
        r.sliceDrawn = static_cast<int>(std::lround(plan.border * plan.pixelScale));
        r.tileX = tileX;
        r.tileY = tileY;
    }
    SDL_FreeSurface(src);
    return out;
}

SDL_Rect SpriteCache::OpaqueCore(SDL_Surface* s) {
    // Grown from the middle a row or column at a time, while the new edge is
    // all opaque: the whole picture for an opaque one, the inscribed square of a disc.
    const SDL_PixelFormat* f = s->format;
    if (f->Amask == 0) return f->palette == nullptr && !SDL_HasColorKey(s) ? SDL_Rect{0, 0, s->w, s->h} : SDL_Rect{};
    if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(s) || s->w <= 0 || s->h <= 0) return {};
    auto solid = [&](int x0, int y0, int x1, int y1) {  // [x0, x1) x [y0, y1)
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = x0; x < x1; ++x)
                if ((row[x] & f->Amask) != f->Amask) return false;
        }
        return true;
    };
    int x0 = s->w / 2, y0 = s->h / 2, x1 = x0 + 1, y1 = y0 + 1;
    if (!solid(x0, y0, x1, y1)) return {};
    for (bool grew = true; grew;) {
        grew = false;
        if (x0 > 0 && solid(x0 - 1, y0, x0, y1)) --x0, grew = true;
        if (x1 < s->w && solid(x1, y0, x1 + 1, y1)) ++x1, grew = true;
        if (y0 > 0 && solid(x0, y0 - 1, x1, y0)) --y0, grew = true;
        if (y1 < s->h && solid(x0, y1, x1, y1 + 1)) ++y1, grew = true;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteCache::PlainRows(SDL_Surface* s, Raster& r) {
    // Only pictures drawn large are worth it: their plain middle is filled, not stretched.
    constexpr int kMinSide = 32;
    if (s->w < kMinSide || s->h < kMinSide || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return;
    auto row = [&](int y) { return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch); };
    const int mid = s->w / 2;
    const Uint32 plain = row(s->h / 2)[mid];
    r.plainRows.resize(static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const Uint32* p = row(y);
        int x0 = mid, x1 = mid;
        if (p[mid] == plain) {
            while (x0 > 0 && p[x0 - 1] == plain) --x0;
            while (x1 < s->w && p[x1] == plain) ++x1;
        }
        r.plainRows[static_cast<size_t>(y)] = {x0, x1};
    }
    SDL_GetRGBA(plain, s->format, &r.plain.r, &r.plain.g, &r.plain.b, &r.plain.a);
}

bool SpriteCache::IsDisc(SDL_Surface* s, const Raster& r) {
    const SDL_PixelFormat* f = s->format;
    if (s->w != s->h || r.plain.a != 255 || f->BytesPerPixel != 4 || f->Amask == 0) return false;
    // Each row's plain run spans the disc's chord but for its antialiased ends
    // (rasterisers antialias in their own ways, the SVG one in a few steps a
    // pixel), and nothing shows beyond them. Looked at row by row, as small
    // sprites are made on the main thread.
    constexpr float kEdge = 2;
    constexpr Uint32 kFaint = 24;
    const float radius = static_cast<float>(s->w) / 2, in = radius - kEdge, out = radius + kEdge;
    for (int y = 0; y < s->h; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - radius;
        const float inner = std::abs(dy) < in ? std::sqrt(in * in - dy * dy) : -1;
        const float outer = std::abs(dy) < out ? std::sqrt(out * out - dy * dy) : 0;
        const int o0 = static_cast<int>(std::floor(radius - outer)), o1 = static_cast<int>(std::ceil(radius + outer));
        const SDL_Point run = r.plainRows[static_cast<size_t>(y)];
        if (run.y > run.x && (run.x < o0 || run.y > o1)) return false;
        if (inner >= 0 && (run.y <= run.x || run.x > static_cast<int>(std::ceil(radius - inner)) ||
                           run.y < static_cast<int>(std::floor(radius + inner))))
            return false;
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        auto faint = [&](int x0, int x1) {
            for (int x = std::max(x0, 0); x < std::min(x1, s->w); ++x)
                if (((row[x] & f->Amask) >> f->Ashift) > kFaint) return false;
            return true;
        };
        if (!faint(0, o0) || !faint(o1, s->w)) return false;
    }
    return true;
}

SpriteCache::Texture* SpriteCache::MakeTexture(const Plan& plan, Raster& r) {
    SDL_Surface* s = r.surface;
    SDL_Texture* tex = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    if (!tex) {
        failed_.insert(plan.id);
        Log::Warning("cannot draw the sprite " + plan.file.string() + ": " + (s ? SDL_GetError() : r.error));
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Texture t;
    t.lastUse = now_;  // made ahead: unused from now on, not since the start
    t.texture = tex;
    t.w = r.w;
    t.h = r.h;
    t.held = r.held;
    t.opaque = r.opaque;
    t.core = r.core;
    t.plain = r.plain;
    t.plainRows = std::move(r.plainRows);
    t.disc = r.disc;
    t.slice = r.slice;
    t.sliceDrawn = r.sliceDrawn;
    t.tileX = r.tileX;
    t.tileY = r.tileY;
    SDL_FreeSurface(s);
    bytes_ += t.bytes();
    peakBytes_ = std::max(peakBytes_, bytes_.load());
    ++rasterised_;
    return &(textures_[plan.key] = t);
}

void SpriteCache::Enqueue(const Plan& plan, bool first) {
    // The caller holds the lock.
    auto job = std::make_shared<Job>();
    job->plan = plan;
    job->ahead = !first;
    jobs_[plan.key] = job;
    if (first)
        queue_.push_front(job);
    else
        queue_.push_back(job);
    if (!threadsStarted_) StartThreads();
    wake_.notify_one();
}

const SpriteCache::Texture* SpriteCache::Get(const std::string& id, float pixelScale, Vec2 drawPx, long long frame,
                                             Wait wait, Status* status, bool resizing, double maxWait) {
    if (status) *status = Status::Missing;
    now_ = std::max(now_, frame);
    Plan plan;
    if (!MakePlan(id, pixelScale, drawPx, resizing, plan)) return nullptr;
    if (auto it = textures_.find(plan.key); it != textures_.end()) {
        it->second.lastUse = frame;
        if (status) *status = Status::Ready;
        return &it->second;
    }
    std::unique_lock<std::mutex> lk(mutex_);
    auto it = jobs_.find(plan.key);
    std::shared_ptr<Job> job = it == jobs_.end() ? nullptr : it->second;
    bool done = job && job->state == Job::Done;
    bool running = job && job->state == Job::Running;
    bool small = !plan.svg || plan.w * plan.h <= kSmallPixels;
    bool here = wait == Wait::Now || ((wait == Wait::Small || wait == Wait::Begun) && small && !running) ||
                (wait == Wait::Begun && running);
    if (!done && !here) {
        // Later, and before anything asked for only ahead.
        if (!job) {
            Enqueue(plan, true);
        } else if (job->state == Job::Queued) {
            auto q = std::find(queue_.begin(), queue_.end(), job);
            if (q != queue_.end()) {
                queue_.erase(q);
                queue_.push_front(job);
            }
            job->ahead = false;
            wake_.notify_one();
        }
        if (status) *status = Status::NotYet;
        return nullptr;
    }
    Raster r;
    if (job && job->state == Job::Queued) {
        queue_.erase(std::find(queue_.begin(), queue_.end(), job));
        job = nullptr;
    }
    if (job) {
        // A budget of "everything" (kComplete) is far beyond what a clock can count.
        std::chrono::duration<double> most(std::min(maxWait, 1e9));
        if (!done_.wait_for(lk, most, [&] { return job->state == Job::Done; })) {
            if (status) *status = Status::NotYet;
            return nullptr;
        }
        r = std::move(job->raster);
        jobs_.erase(plan.key);
        making_ = PlanBytes(plan);
        lk.unlock();
    } else {
        jobs_.erase(plan.key);
        making_ = PlanBytes(plan);
        lk.unlock();
        r = Rasterise(plan);
    }
    Texture* t = MakeTexture(plan, r);
    Made();
    if (t) {
        t->lastUse = frame;
        if (status) *status = Status::Ready;
    }
    return t;
}

const SpriteCache::Texture* SpriteCache::Peek(const std::string& id, float pixelScale, Vec2 drawPx, bool resizing) {
    Plan plan;
    if (!MakePlan(id, pixelScale, drawPx, resizing, plan)) return nullptr;
    auto it = textures_.find(plan.key);
    return it == textures_.end() ? nullptr : &it->second;
}

const SpriteCache::Texture* SpriteCache::Nearest(const std::string& id, Vec2 drawPx) const {
    const Texture* best = nullptr;
    float bestOff = 0, want = std::max(drawPx.x * drawPx.y, 1.0f);
    for (auto& [key, t] : textures_) {
        if (key.size() <= id.size() || key.compare(0, id.size(), id) != 0 || key[id.size()] != '|') continue;
        float off = std::abs(std::log(static_cast<float>(std::max(t.w * t.h, 1)) / want));
        if (!best || off < bestOff) best = &t, bestOff = off;
    }
    return best;
}

void SpriteCache::BeginScene() {
    shown_.clear();
    sceneBegan_ = true;
    std::lock_guard<std::mutex> lk(mutex_);
    for (auto it = queue_.begin(); it != queue_.end();) {
        if ((*it)->ahead) {
            jobs_.erase((*it)->plan.key);
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteCache::Request(const std::string& id, float pixelScale, Vec2 drawPx) {
    Plan plan;
    if (!MakePlan(id, pixelScale, drawPx, false, plan)) return;
    shown_.insert(plan.key);
    if (textures_.count(plan.key)) return;
    std::lock_guard<std::mutex> lk(mutex_);
    if (!jobs_.count(plan.key)) Enqueue(plan, false);
}

bool SpriteCache::Upload(double budgetMs) {
    double end = NowMs() + budgetMs;
    while (NowMs() < end) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard<std::mutex> lk(mutex_);
            for (auto& [key, j] : jobs_)
                if (j->state == Job::Done) {
                    job = j;
                    break;
                }
            // Without threads the queue is worked through here, a raster at a time.
            if (!job && threads_.empty() && Runnable()) {
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            if (!job) return jobs_.empty();
            jobs_.erase(job->plan.key);
            making_ = PlanBytes(job->plan);
        }
        if (job->state != Job::Done) job->raster = Rasterise(job->plan);
        MakeTexture(job->plan, job->raster);
        Made();
    }
    std::lock_guard<std::mutex> lk(mutex_);
    return jobs_.empty();
}

void SpriteCache::Finish() {
    {
        std::lock_guard<std::mutex> lk(mutex_);
        for (auto& job : queue_) job->ahead = false;
    }
    wake_.notify_all();
    while (true) {
        {
            std::unique_lock<std::mutex> lk(mutex_);
            if (jobs_.empty()) return;
            if (threads_.empty()) {
                lk.unlock();
                Upload(1e9);
                continue;
            }
            done_.wait(lk, [&] {
                return std::any_of(jobs_.begin(), jobs_.end(), [](auto& j) { return j.second->state == Job::Done; });
            });
        }
        Upload(1e9);
    }
}

size_t SpriteCache::pending() const {
    std::lock_guard<std::mutex> lk(mutex_);
    return jobs_.size();
}

void SpriteCache::Trim(long long frame) {
    now_ = std::max(now_, frame);
    // Right after a scene change, the textures the new scene does not show go
    // unless drawn in this frame. Otherwise, looked over every quarter second:
    // over the budget, among the textures not drawn in the last two seconds,
    // those the scene did not ask for go first, then the longest unused.
    // (Sprites of objects made later in a scene stay within the budget: they
    // come back as the days go round.)
    const bool sceneBegan = std::exchange(sceneBegan_, false);
    if (!sceneBegan && (bytes_ <= kBudget || frame % 15 != 0)) return;
    std::vector<std::unordered_map<std::string, Texture>::iterator> unused;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        bool gone = sceneBegan && !shown_.count(it->first);
        if (it->second.lastUse < (gone ? frame : frame - kUnusedFrames)) unused.push_back(it);
    }
    if (unused.empty()) return;
    std::sort(unused.begin(), unused.end(), [&](auto& a, auto& b) {
        bool as = shown_.count(a->first) != 0, bs = shown_.count(b->first) != 0;
        return as != bs ? bs : a->second.lastUse < b->second.lastUse;
    });
    for (auto it : unused) {
        bool gone = sceneBegan && !shown_.count(it->first);
        if (bytes_ <= kBudget && !gone) break;
        bytes_ -= it->second.bytes();
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
        ++generation_;
    }
    // Room for sprites asked for ahead.
    wake_.notify_all();
}
