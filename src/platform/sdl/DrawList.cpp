#include "platform/sdl/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// Inline rather than SDL's: the cover tests take millions a second.
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{};
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

long long Area(const SDL_Rect& r) { return Empty(r) ? 0 : static_cast<long long>(r.w) * r.h; }

// What merging two rectangles draws that neither holds (negative when they overlap).
long long Waste(const SDL_Rect& a, const SDL_Rect& b) { return Area(Union(a, b)) - Area(a) - Area(b); }

// Two rectangles this little apart are drawn as one: each costs a pass over the list.
constexpr long long kSlack = 32 * 32;

// Takes `hole` out of every rectangle of `parts`.
void Subtract(std::vector<SDL_Rect>& parts, const SDL_Rect& hole) {
    for (size_t k = parts.size(); k-- > 0;) {
        const SDL_Rect p = parts[k];
        const SDL_Rect m = Intersection(p, hole);
        if (Empty(m)) continue;
        parts[k] = parts.back();
        parts.pop_back();
        for (const SDL_Rect& r : {SDL_Rect{p.x, p.y, p.w, m.y - p.y}, SDL_Rect{p.x, m.y + m.h, p.w, p.y + p.h - m.y - m.h},
                                  SDL_Rect{p.x, m.y, m.x - p.x, m.h}, SDL_Rect{m.x + m.w, m.y, p.x + p.w - m.x - m.w, m.h}})
            if (!Empty(r)) parts.push_back(r);
    }
}

// A value spread over all 64 bits.
std::uint64_t Scramble(std::uint64_t v) {
    v += 0x9e3779b97f4a7c15ULL;
    v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ULL;
    v = (v ^ (v >> 27)) * 0x94d049bb133111ebULL;
    return v ^ (v >> 31);
}

// Takes a scrambled value into a hash, in order.
std::uint64_t Fold(std::uint64_t h, std::uint64_t scrambled) { return (h ^ scrambled) * 0x100000001b3ULL; }

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return Fold(h, Scramble(v)); }

std::uint64_t MixFloat(std::uint64_t h, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return Mix(h, static_cast<std::uint64_t>(bits));
}

std::uint64_t MixRect(std::uint64_t h, const SDL_Rect& r) {
    return Mix(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.x)) << 32 | static_cast<std::uint32_t>(r.y)) ^
           Mix(h + 1, static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.w)) << 32 | static_cast<std::uint32_t>(r.h));
}

// What a fill running from `start` over `size` pixels along one axis does to the
// tile's pixels [t0, t1): where the renderer rounds an edge (within a few
// pixels of it) the tile depends on the exact figures; elsewhere only on
// whether the tile lies inside.
std::uint64_t AxisKey(float start, float size, int t0, int t1) {
    constexpr float kReach = 3;
    const float end = start + size;
    const float t0f = static_cast<float>(t0), t1f = static_cast<float>(t1);
    const bool nearStart = start - kReach < t1f && start + kReach > t0f;
    const bool nearEnd = end - kReach < t1f && end + kReach > t0f;
    if (nearStart || nearEnd) return MixFloat(MixFloat(2, start), size);
    return start <= t0f && end >= t1f ? 1 : 0;
}
}  // namespace

DrawList::DrawList(SDL_Renderer* renderer, bool keepsPicture) : renderer_(renderer), keepsPicture_(keepsPicture) {
    // The veil's pixels are kept as the window holds them, so that reading and copying them back converts nothing.
    if (SDL_Window* w = SDL_RenderGetWindow(renderer); w && SDL_GetWindowPixelFormat(w) == SDL_PIXELFORMAT_RGB888)
        format_ = SDL_PIXELFORMAT_RGB888;
}

DrawList::~DrawList() { DropVeil(); }

long long DrawList::damagedPixels() const {
    long long n = 0;
    for (const SDL_Rect& r : damage_) n += Area(r);
    return n;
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
    if (w != w_ || h != h_) {
        whole_ = true;
        DropVeil();
    }
    w_ = w;
    h_ = h;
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
    if (c.clear) {
        c.inner = c.bounds;
    } else if (c.blend == SDL_BLENDMODE_NONE) {
        // A pixel narrower than the drawing, for its rounding.
        int i0 = static_cast<int>(std::ceil(c.dst.x)) + 1, j0 = static_cast<int>(std::ceil(c.dst.y)) + 1;
        int i1 = static_cast<int>(std::floor(c.dst.x + c.dst.w)) - 1, j1 = static_cast<int>(std::floor(c.dst.y + c.dst.h)) - 1;
        c.inner = Intersection({i0, j0, i1 - i0, j1 - j0}, c.bounds);
    }
    if (keepsPicture_) {
        // A plain copy's texels are all alike: where it lies decides its pixels, not which of them.
        std::uint64_t k = MixRect(MixRect(Mix(0, static_cast<std::uint64_t>(c.serial)), c.plain || c.made || !c.hasSrc ? SDL_Rect{} : c.src),
                                  c.clip);
        k = Mix(k, static_cast<std::uint64_t>(c.color.r) | static_cast<std::uint64_t>(c.color.g) << 8 |
                       static_cast<std::uint64_t>(c.color.b) << 16 | static_cast<std::uint64_t>(c.color.a) << 24 |
                       static_cast<std::uint64_t>(c.blend) << 32);
        k = Mix(k, static_cast<std::uint64_t>(c.flip) | static_cast<std::uint64_t>(c.ex) << 4 |
                       static_cast<std::uint64_t>(c.clear) << 5 | static_cast<std::uint64_t>(c.plain) << 6 |
                       static_cast<std::uint64_t>(c.stretched) << 7 | static_cast<std::uint64_t>(c.made) << 8);
        if (!c.FillLike()) k = MixFloat(MixFloat(MixFloat(MixFloat(k, c.dst.x), c.dst.y), c.dst.w), c.dst.h);
        c.key = k;
    }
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

DrawList::Command DrawList::CopyOf(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, bool ex,
                                   SDL_RendererFlip flip) const {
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
    return cmd;
}

void DrawList::Copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, bool ex, SDL_RendererFlip flip) {
    if (!t || dst.w <= 0 || dst.h <= 0) return;
    Add(CopyOf(t, src, dst, ex, flip));
}

void DrawList::CopyPlain(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color texel) {
    if (!t || dst.w <= 0 || dst.h <= 0) return;
    Command cmd = CopyOf(t, &src, dst, false, SDL_FLIP_NONE);
    cmd.plain = !cmd.stretched;
    cmd.texel = texel;
    Add(cmd);
}

void DrawList::CopyMade(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, std::initializer_list<float> look) {
    if (!t || dst.w <= 0 || dst.h <= 0) return;
    Command cmd = CopyOf(t, &src, dst, false, SDL_FLIP_NONE);
    // Its look, not the texture, tells it from another: the same pixels are made anew each frame.
    std::uint64_t k = 0x6d616465;
    for (float f : look) k = MixFloat(k, f);
    cmd.serial = static_cast<std::uintptr_t>(k);
    cmd.made = true;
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
    // between days (a few ms at once). A GPU's queue is drawn in batches.
    if (c.stretched && keepsPicture_) SDL_RenderFlush(renderer_);
}

void DrawList::Visible(size_t i, const SDL_Rect& area, const std::vector<std::pair<size_t, SDL_Rect>>& covers,
                       std::vector<SDL_Rect>& parts) const {
    // Past this many parts, what is left is drawn as it stands: more cutting costs more than it saves.
    constexpr size_t kMostParts = 16;
    parts.assign(1, area);
    auto later = std::upper_bound(covers.begin(), covers.end(), i, [](size_t v, const auto& c) { return v < c.first; });
    for (; later != covers.end() && !parts.empty() && parts.size() <= kMostParts; ++later) Subtract(parts, later->second);
}

void DrawList::FindHidden() {
    covers_.clear();
    for (size_t i = 0; i < now_.size(); ++i)
        if (!Empty(now_[i].inner)) covers_.emplace_back(i, now_[i].inner);
    // What all the covers from each on reach: a command outside it is seen without cutting it up.
    coversAfter_.resize(covers_.size());
    SDL_Rect reach{};
    for (size_t k = covers_.size(); k-- > 0;) coversAfter_[k] = reach = Union(reach, covers_[k].second);
    hidden_.assign(now_.size(), kUnknown);
}

bool DrawList::Hidden(size_t i) {
    if (hidden_[i] == kUnknown) {
        auto later = std::upper_bound(covers_.begin(), covers_.end(), i, [](size_t v, const auto& c) { return v < c.first; });
        const size_t k = static_cast<size_t>(later - covers_.begin());
        if (k == covers_.size() || !Contains(coversAfter_[k], now_[i].bounds)) {
            hidden_[i] = kSeen;
        } else {
            Visible(i, now_[i].bounds, covers_, parts_);
            hidden_[i] = parts_.empty() ? kHidden : kSeen;
        }
    }
    return hidden_[i] == kHidden;
}

void DrawList::RunWithin(const SDL_Rect& area, size_t from, size_t to) {
    // Only what is drawn after a command within the range hides it: all of the list, or what lies beneath a veil.
    const bool last = to == now_.size();
    std::vector<std::pair<size_t, SDL_Rect>> covers;
    for (size_t i = from; i < to; ++i)
        if (SDL_Rect in = Intersection(now_[i].inner, area); !Empty(in) && !(last && Hidden(i))) covers.emplace_back(i, in);
    for (size_t i = from; i < to; ++i) {
        const Command& c = now_[i];
        const SDL_Rect seen = Intersection(c.bounds, area);
        if (Empty(seen) || (last && Hidden(i))) continue;
        // A stretched copy is drawn whole (its sampling depends on its cut): the area holds it all.
        if (c.stretched) {
            Run(c, &area);
            continue;
        }
        Visible(i, seen, covers, parts_);
        for (const SDL_Rect& p : parts_) Run(c, &p);
    }
}

void DrawList::Fingerprint(std::vector<std::uint64_t>& tiles, size_t from, size_t to) {
    const int cols = (w_ + kTile - 1) / kTile, rows = (h_ + kTile - 1) / kTile;
    if (from == 0) tiles.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    // A command's key is spread over its bits already, so a tile folds it in
    // as it stands; a fill's row part and column part, each spread, are joined
    // by an exclusive or: one multiplication a tile rather than eight.
    for (size_t i = from; i < to; ++i) {
        const Command& c = now_[i];
        const int c0 = c.bounds.x / kTile, c1 = (c.bounds.x + c.bounds.w - 1) / kTile;
        const int r0 = c.bounds.y / kTile, r1 = (c.bounds.y + c.bounds.h - 1) / kTile;
        // A fill's columns are alike from row to row: worked out once, not for every tile.
        if (c.FillLike()) {
            columns_.resize(static_cast<size_t>(c1 - c0 + 1));
            for (int k = c0; k <= c1; ++k)
                columns_[static_cast<size_t>(k - c0)] = Scramble(AxisKey(c.dst.x, c.dst.w, k * kTile, (k + 1) * kTile));
        }
        for (int r = r0; r <= r1; ++r) {
            std::uint64_t* row = &tiles[static_cast<size_t>(r) * static_cast<size_t>(cols)];
            if (!c.FillLike()) {
                for (int k = c0; k <= c1; ++k) row[k] = Fold(row[k], c.key);
                continue;
            }
            const std::uint64_t ky = Mix(c.key, AxisKey(c.dst.y, c.dst.h, r * kTile, (r + 1) * kTile));
            const std::uint64_t* col = columns_.data() - c0;
            for (int k = c0; k <= c1; ++k) row[k] = Fold(row[k], ky ^ col[k]);
        }
    }
}

void DrawList::AddDamage(SDL_Rect r) {
    if (Empty(r)) return;
    // Whatever it overlaps or nearly meets joins it, until it stands apart.
    for (size_t k = 0; k < damage_.size();) {
        if (SDL_HasIntersection(&r, &damage_[k]) || Waste(r, damage_[k]) <= kSlack) {
            r = Union(r, damage_[k]);
            damage_[k] = damage_.back();
            damage_.pop_back();
            k = 0;
        } else {
            ++k;
        }
    }
    damage_.push_back(r);
    if (damage_.size() <= kMaxRects) return;
    size_t a = 0, b = 1;
    for (size_t i = 0; i < damage_.size(); ++i)
        for (size_t j = i + 1; j < damage_.size(); ++j)
            if (Waste(damage_[i], damage_[j]) < Waste(damage_[a], damage_[b])) a = i, b = j;
    SDL_Rect merged = Union(damage_[a], damage_[b]);
    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(b));
    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(a));
    AddDamage(merged);
}

void DrawList::FindDamage(const std::vector<std::uint64_t>& now, const std::vector<std::uint64_t>& last,
                          const SDL_Rect& within, size_t to) {
    // A tile whose fingerprint is the same as in the last frame got the same
    // drawing, so the same pixels: the others are drawn again, in runs of a row.
    const int cols = (w_ + kTile - 1) / kTile;
    const SDL_Rect out{0, 0, w_, h_};
    const int c0 = within.x / kTile, c1 = (within.x + within.w + kTile - 1) / kTile;
    const int r0 = within.y / kTile, r1 = (within.y + within.h + kTile - 1) / kTile;
    for (int r = r0; r < r1; ++r)
        for (int k = c0; k < c1;) {
            const size_t i = static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(k);
            if (now[i] == last[i]) {
                ++k;
                continue;
            }
            int run = 1;
            while (k + run < c1 && now[i + static_cast<size_t>(run)] != last[i + static_cast<size_t>(run)]) ++run;
            AddDamage(Intersection({k * kTile, r * kTile, run * kTile, kTile}, out));
            k += run;
        }
    // A stretched copy cut by a rectangle would be sampled from other source
    // pixels than when drawn whole: the rectangle grows over it, unless
    // something opaque drawn later hides it all.
    for (bool grew = !damage_.empty(); grew;) {
        grew = false;
        for (size_t i = 0; i < to; ++i) {
            const Command& c = now_[i];
            if (!c.stretched) continue;
            for (size_t k = 0; k < damage_.size(); ++k) {
                SDL_Rect cut = Intersection(c.bounds, damage_[k]);
                if (Empty(cut) || Same(cut, c.bounds) || (to == now_.size() && Hidden(i))) continue;
                SDL_Rect r = Union(damage_[k], c.bounds);
                damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(k));
                AddDamage(r);
                grew = true;
                break;
            }
        }
    }
}

void DrawList::End() {
    damage_.clear();
    Veil veil;
    // A picture drawn whole is drawn as it stands, without kept pixels.
    const bool veiled = keepsPicture_ && !whole_ && FindVeil(veil);
    if (keepsPicture_) {
        std::swap(tiles_, lastTiles_);
        Fingerprint(tiles_, 0, veiled ? veil.from : now_.size());
        if (veiled) {
            underTiles_ = tiles_;
            Fingerprint(tiles_, veil.from, now_.size());
        }
    }
    if (!veiled) DropVeil();
    const SDL_Rect all{0, 0, w_, h_};
    FindHidden();
    if (veiled) {
        EndVeiled(veil);
    } else if (!keepsPicture_) {
        // A GPU pays per call: what something opaque drawn later hides all of is left out, the rest drawn whole.
        damage_.push_back(all);
        for (size_t i = 0; i < now_.size(); ++i)
            if (!Hidden(i)) Run(now_[i], nullptr);
    } else if (whole_ || tiles_.size() != lastTiles_.size()) {
        damage_.push_back(all);
        RunWithin(all);
    } else {
        FindDamage(tiles_, lastTiles_, all, now_.size());
        for (const SDL_Rect& r : damage_) RunWithin(r);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    whole_ = false;
}

bool DrawList::FindVeil(Veil& veil) const {
    // Worth its two copies of the pixels only over a large part of the picture.
    const long long least = static_cast<long long>(w_) * h_ / 4;
    for (size_t i = 0; i < now_.size();) {
        const Command& c = now_[i];
        if (!c.plain || c.blend != SDL_BLENDMODE_BLEND || c.color.r != 255 || c.color.g != 255 || c.color.b != 255) {
            ++i;
            continue;
        }
        // A run of copies of one swatch that lay one layer, each pixel once, over a rectangle.
        SDL_Rect area{};
        long long pixels = 0;
        size_t j = i;
        for (; j < now_.size(); ++j) {
            const Command& d = now_[j];
            if (!d.plain || d.serial != c.serial || d.blend != c.blend || std::memcmp(&d.color, &c.color, sizeof c.color) != 0)
                break;
            const SDL_Rect px{static_cast<int>(d.dst.x), static_cast<int>(d.dst.y), static_cast<int>(d.dst.w),
                              static_cast<int>(d.dst.h)};
            if (static_cast<float>(px.x) != d.dst.x || static_cast<float>(px.y) != d.dst.y ||
                static_cast<float>(px.w) != d.dst.w || static_cast<float>(px.h) != d.dst.h ||
                !Contains({0, 0, w_, h_}, px) || (!Empty(d.clip) && !Contains(d.clip, px)))
                break;
            area = Union(area, px);
            pixels += Area(px);
        }
        if (pixels >= least && pixels == Area(area)) {
            veil = {i, j, area, c.texel, c.color.a};
            return true;
        }
        i = std::max(j, i + 1);
    }
    return false;
}

void DrawList::DropVeil() {
    if (veiled_) SDL_DestroyTexture(veiled_);
    veiled_ = nullptr;
    under_ = {};
    keptUnder_ = {};
    veiledTiles_ = {};
}

void DrawList::EndVeiled(const Veil& veil) {
    const SDL_Rect all{0, 0, w_, h_};
    if (!veiled_) {
        veiled_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, w_, h_);
        if (!veiled_) {
            // Drawn as any other frame.
            DropVeil();
            damage_.push_back(all);
            RunWithin(all);
            return;
        }
        SDL_SetTextureBlendMode(veiled_, SDL_BLENDMODE_NONE);
        under_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0);
        keptUnder_.clear();
    }
    // None of the pixels held yet: every tile differs.
    if (keptUnder_.size() != underTiles_.size()) {
        keptUnder_ = underTiles_;
        for (auto& t : keptUnder_) t ^= 1;
    }
    // Where what lies beneath changed, it is drawn and its pixels kept.
    FindDamage(underTiles_, keptUnder_, veil.area, veil.from);
    std::vector<SDL_Rect> beneath;
    beneath.swap(damage_);
    for (const SDL_Rect& r : beneath) {
        RunWithin(r, 0, veil.from);
        if (SDL_Rect in = Intersection(r, veil.area); !Empty(in))
            SDL_RenderReadPixels(renderer_, &in, format_, &under_[static_cast<size_t>(in.y) * static_cast<size_t>(w_) + static_cast<size_t>(in.x)],
                                 w_ * 4);
    }
    const int cols = (w_ + kTile - 1) / kTile;
    for (const SDL_Rect& r : beneath)
        for (int y = r.y / kTile; y * kTile < r.y + r.h; ++y)
            for (int x = r.x / kTile; x * kTile < r.x + r.w; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(x);
                if (i < keptUnder_.size()) keptUnder_[i] = underTiles_[i];
            }
    // The picture's damage, with what was drawn beneath.
    if (tiles_.size() != lastTiles_.size())
        damage_.push_back(all);
    else
        FindDamage(tiles_, lastTiles_, all, now_.size());
    for (const SDL_Rect& r : beneath) AddDamage(r);
    for (const SDL_Rect& r : damage_) {
        if (!Contains(veil.area, r)) {
            RunWithin(r);
            continue;
        }
        // Only where nothing opaque drawn over the veil hides it (the wipe's discs).
        std::vector<SDL_Rect> seen;
        Visible(veil.to - 1, r, covers_, seen);
        for (const SDL_Rect& p : seen) DrawVeil(veil, p);
        RunWithin(r, veil.to, now_.size());
    }
}

void DrawList::DrawVeil(const Veil& veil, const SDL_Rect& r) {
    // Blended again only in the tiles whose kept pixels or veil changed, a whole tile at a time.
    const std::uint64_t look = Mix(Mix(0x7665696c, static_cast<std::uint64_t>(veil.alpha)),
                                   static_cast<std::uint64_t>(veil.colour.r) << 16 | static_cast<std::uint64_t>(veil.colour.g) << 8 |
                                       veil.colour.b);
    veiledTiles_.resize(underTiles_.size(), 0);
    const int cols = (w_ + kTile - 1) / kTile;
    for (int y = r.y / kTile; y * kTile < r.y + r.h; ++y)
        for (int x = r.x / kTile; x * kTile < r.x + r.w;) {
            auto want = [&](int k) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(k);
                return std::pair{i, Mix(look, underTiles_[i])};
            };
            if (auto [i, v] = want(x); veiledTiles_[i] == v) {
                ++x;
                continue;
            }
            int run = 1;
            while ((x + run) * kTile < r.x + r.w && veiledTiles_[want(x + run).first] != want(x + run).second) ++run;
            Blend(veil, Intersection({x * kTile, y * kTile, run * kTile, kTile}, veil.area));
            for (int k = x; k < x + run; ++k) veiledTiles_[want(k).first] = want(k).second;
            x += run;
        }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, veiled_, &r, &r);
}

void DrawList::Blend(const Veil& veil, const SDL_Rect& r) {
    void* pixels = nullptr;
    int pitch = 0;
    if (Empty(r) || SDL_LockTexture(veiled_, &r, &pixels, &pitch) != 0) return;
    // As SDL blends a plain copy at an alpha: each channel moves by (colour -
    // pixel) * alpha / 256, rounded down, in 16 bits as its blitter works it
    // out; the top byte is opaque. Sixteen bytes at a time, which the compiler
    // makes vector arithmetic.
    std::uint16_t colour[16], opaque[16];
    for (int k = 0; k < 16; ++k) {
        // A pixel's bytes in memory: blue, green, red, the top.
        const int channel = k % 4;
        colour[k] = channel == 0 ? veil.colour.b : channel == 1 ? veil.colour.g : channel == 2 ? veil.colour.r : 0;
        opaque[k] = channel == 3 ? 0xff : 0;
    }
    const std::uint16_t a = veil.alpha;
    const int w = r.w, h = r.h;
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const Uint8*>(&under_[static_cast<size_t>(r.y + y) * static_cast<size_t>(w_) + static_cast<size_t>(r.x)]);
        auto* to = static_cast<Uint8*>(pixels) + static_cast<ptrdiff_t>(y) * pitch;
        auto blend = [&](int k, int lane) {
            const std::uint16_t d = from[k];
            const auto t = static_cast<std::uint16_t>(static_cast<std::uint16_t>(colour[lane] - d) * a);
            to[k] = static_cast<Uint8>((d + (t >> 8)) | opaque[lane]);
        };
        int k = 0;
        for (; k + 16 <= 4 * w; k += 16)
            for (int lane = 0; lane < 16; ++lane) blend(k + lane, lane);
        for (; k < 4 * w; ++k) blend(k, k % 16);
    }
    SDL_UnlockTexture(veiled_);
}
