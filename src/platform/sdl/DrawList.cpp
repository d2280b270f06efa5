#include "platform/sdl/DrawList.h"

#include <algorithm>
#include <cmath>

namespace {
bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool Same(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}
}  // namespace

DrawList::DrawList(SDL_Renderer* renderer, bool keepsPicture) : renderer_(renderer), keepsPicture_(keepsPicture) {}

bool DrawList::Command::operator==(const Command& o) const {
    return texture == o.texture && serial == o.serial && hasSrc == o.hasSrc && (!hasSrc || Same(src, o.src)) &&
           ex == o.ex && Same(dst, o.dst) && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a && blend == o.blend && flip == o.flip && clear == o.clear && Same(clip, o.clip);
}

std::uintptr_t DrawList::Serial(SDL_Texture* t) {
    // Numbered the first time it is drawn; a texture made later at a freed
    // texture's address starts without a number and gets a new one.
    static std::uintptr_t next = 0;
    auto n = reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(t));
    if (n == 0) {
        n = ++next;
        SDL_SetTextureUserData(t, reinterpret_cast<void*>(n));
    }
    return n;
}

void DrawList::Begin(int w, int h) {
    if (w != w_ || h != h_) whole_ = true;
    w_ = w;
    h_ = h;
    std::swap(now_, last_);
    now_.clear();
    clip_ = {};
}

void DrawList::Add(Command c) {
    c.clip = clip_;
    // Every pixel the drawing may reach, a pixel wider for rounding and filtering.
    int x0 = static_cast<int>(std::floor(c.dst.x)) - 1, y0 = static_cast<int>(std::floor(c.dst.y)) - 1;
    int x1 = static_cast<int>(std::ceil(c.dst.x + c.dst.w)) + 1, y1 = static_cast<int>(std::ceil(c.dst.y + c.dst.h)) + 1;
    SDL_Rect b{x0, y0, x1 - x0, y1 - y0}, out{0, 0, w_, h_}, in;
    if (!SDL_IntersectRect(&b, &out, &in)) return;
    if (!Empty(clip_) && !SDL_IntersectRect(&in, &clip_, &b)) return;
    c.bounds = Empty(clip_) ? in : b;
    now_.push_back(c);
}

void DrawList::Clear() {
    Command cmd;
    cmd.clear = true;
    cmd.dst = {0, 0, static_cast<float>(w_), static_cast<float>(h_)};
    SDL_GetRenderDrawColor(renderer_, &cmd.color.r, &cmd.color.g, &cmd.color.b, &cmd.color.a);
    SDL_Rect clip = clip_;
    clip_ = {};
    Add(cmd);
    clip_ = clip;
}

void DrawList::Fill(const SDL_FRect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    Command cmd;
    cmd.dst = r;
    SDL_GetRenderDrawColor(renderer_, &cmd.color.r, &cmd.color.g, &cmd.color.b, &cmd.color.a);
    SDL_GetRenderDrawBlendMode(renderer_, &cmd.blend);
    Add(cmd);
}

void DrawList::Copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, bool ex, SDL_RendererFlip flip) {
    if (!t || dst.w <= 0 || dst.h <= 0) return;
    Command cmd;
    cmd.texture = t;
    cmd.serial = Serial(t);
    SDL_GetTextureColorMod(t, &cmd.color.r, &cmd.color.g, &cmd.color.b);
    SDL_GetTextureAlphaMod(t, &cmd.color.a);
    SDL_GetTextureBlendMode(t, &cmd.blend);
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    cmd.hasSrc = src != nullptr;
    cmd.src = src ? *src : SDL_Rect{0, 0, tw, th};
    // As SDL's software renderer sees it: a size that is not the source's once cut to whole pixels.
    cmd.stretched = static_cast<int>(dst.w) != cmd.src.w || static_cast<int>(dst.h) != cmd.src.h ||
                    std::abs(dst.w - static_cast<float>(cmd.src.w)) >= 0.5f ||
                    std::abs(dst.h - static_cast<float>(cmd.src.h)) >= 0.5f;
    cmd.dst = dst;
    cmd.ex = ex;
    cmd.flip = flip;
    Add(cmd);
}

void DrawList::Run(const Command& c, const SDL_Rect* within) {
    SDL_Rect clip = c.clip;
    if (within) {
        SDL_Rect cut;
        if (!SDL_IntersectRect(&c.bounds, within, &cut)) return;
        if (Empty(clip)) {
            clip = *within;
        } else if (!SDL_IntersectRect(&c.clip, within, &clip)) {
            return;
        }
    }
    if (Empty(clip))
        SDL_RenderSetClipRect(renderer_, nullptr);
    else
        SDL_RenderSetClipRect(renderer_, &clip);
    if (!c.texture) {
        SDL_SetRenderDrawBlendMode(renderer_, c.clear ? SDL_BLENDMODE_NONE : c.blend);
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
        // A clear takes the whole target, whatever the clip: only a fill keeps to the rectangle.
        if (c.clear && !within)
            SDL_RenderClear(renderer_);
        else
            SDL_RenderFillRectF(renderer_, &c.dst);
        return;
    }
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    SDL_SetTextureBlendMode(c.texture, c.blend);
    const SDL_Rect* src = c.hasSrc ? &c.src : nullptr;
    if (c.ex)
        SDL_RenderCopyExF(renderer_, c.texture, src, &c.dst, 0, nullptr, c.flip);
    else
        SDL_RenderCopyF(renderer_, c.texture, src, &c.dst);
    // Drawn now: SDL's software renderer, given stretched copies to keep in its
    // queue until the frame ends, took up to 400 ms a frame over the wipe
    // between days (a few ms at once).
    if (c.stretched) SDL_RenderFlush(renderer_);
}

SDL_Rect DrawList::End() {
    SDL_Rect damage{};
    if (whole_ || !keepsPicture_) {
        damage = {0, 0, w_, h_};
        for (const Command& c : now_) Run(c, nullptr);
    } else {
        // The two lists matched in order: the commands of either that find
        // no match mark where the picture changes. Every pixel outside that
        // gets the same drawing, in the same order, as in the last frame.
        constexpr size_t kLookAhead = 64;
        size_t i = 0, j = 0;
        auto find = [](const std::vector<Command>& v, size_t from, const Command& c) {
            for (size_t k = from; k < v.size() && k < from + kLookAhead; ++k)
                if (v[k] == c) return k;
            return v.size();
        };
        while (i < now_.size() && j < last_.size()) {
            if (now_[i] == last_[j]) {
                ++i, ++j;
            } else if (size_t k = find(last_, j + 1, now_[i]); k < last_.size()) {
                for (; j < k; ++j) damage = Union(damage, last_[j].bounds);
            } else if (size_t k2 = find(now_, i + 1, last_[j]); k2 < now_.size()) {
                for (; i < k2; ++i) damage = Union(damage, now_[i].bounds);
            } else {
                damage = Union(Union(damage, now_[i++].bounds), last_[j++].bounds);
            }
        }
        for (; i < now_.size(); ++i) damage = Union(damage, now_[i].bounds);
        for (; j < last_.size(); ++j) damage = Union(damage, last_[j].bounds);
        // A stretched copy cut by the rectangle would be sampled from other
        // source pixels than when drawn whole: it is drawn whole, and what it
        // covers with it.
        for (bool grew = !Empty(damage); grew;) {
            grew = false;
            for (const Command& c : now_) {
                SDL_Rect cut;
                if (c.stretched && SDL_IntersectRect(&c.bounds, &damage, &cut) && !Same(cut, c.bounds)) {
                    damage = Union(damage, c.bounds);
                    grew = true;
                }
            }
        }
        if (!Empty(damage))
            for (const Command& c : now_) Run(c, &damage);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    whole_ = false;
    damage_ = damage;
    return damage;
}
