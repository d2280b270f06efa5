/*
 * Turns label texts into SDL textures and keeps them from frame to frame. A request first tries
 * the picture its label showed last, then the cache keyed by text and look, and only then lays the
 * text out, paints its pieces with SDL_ttf on one surface and uploads that as a texture. Measuring
 * and painting share one font cache, so the widths used for layout come from the faces that are
 * drawn. Each showing stamps the picture with the frame number, and a sweep every few frames frees
 * those whose stamp has grown old.
 */
#include "platform/sdl/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Log.h"
#include "platform/Ui.h"

namespace {
// Four bytes a pixel. A text that failed to render keeps w and h at zero, so it adds nothing to
// the total and takes nothing off later.
size_t Bytes(const TextRenderer::Picture& p) { return static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4; }
}  // namespace

// ---- FontCache

FontCache::~FontCache() {
    // SDL_ttf must still be initialised here, so this cache has to go before TTF_Quit.
    for (TTF_Font* f : open_)
        if (f) TTF_CloseFont(f);
}

// Texts are rendered only when they change, so one face per weight serves every size.
TTF_Font* FontCache::Sized(int slot, int px) {
    // The flag goes up before the attempt, so a face that fails is not looked for on disk again
    // with each text: later calls fall through to the null left in open_.
    if (!tried_[slot]) {
        tried_[slot] = true;
        bool bold = slot % 2 == 1;
        const FontFace& face = slot == 0 ? fonts_.regular : slot == 1 ? fonts_.bold : slot == 2 ? fonts_.cutRegular : fonts_.cutBold;
        if (face.file.empty()) return nullptr;
        open_[slot] = TTF_OpenFontIndex(face.file.c_str(), px, face.index);
        if (!open_[slot]) {
            Log::Error("cannot open the font " + face.file + ": " + TTF_GetError());
            return nullptr;
        }
        // Bold is synthesised only for a face that is not bold itself, or its strokes would be
        // thickened twice.
        if (bold && !face.ownBold) TTF_SetFontStyle(open_[slot], TTF_STYLE_BOLD);
        TTF_SetFontHinting(open_[slot], TTF_HINTING_LIGHT);
        px_[slot] = px;
    }
    // Setting a size makes SDL_ttf drop its rendered glyphs, so a repeated size is passed over.
    if (open_[slot] && px_[slot] != px) {
        TTF_SetFontSize(open_[slot], px);
        px_[slot] = px;
    }
    return open_[slot];
}

// One character missing from the cut face sends the whole text to the whole face, so a piece never
// mixes the two. An empty text counts as covered and gets the cut face if that opens.
TTF_Font* FontCache::Get(int px, bool bold, std::string_view text) {
    int weight = bold ? 1 : 0;
    if (TTF_Font* cut = Sized(2 + weight, px)) {
        bool covers = true;
        for (size_t i = 0; covers && i < text.size();) covers = TTF_GlyphIsProvided32(cut, NextCodepoint(text, i)) != 0;
        if (covers) return cut;
    }
    return Sized(weight, px);
}

// ---- Metrics from the fonts

namespace {
class FontMetrics : public TextMetrics {
public:
    explicit FontMetrics(FontCache& fonts) : fonts_(fonts) {}
    // The key is size, weight letter, then text: "7 up" in bold at 16 px is "16b7 up". The letter
    // ends the digits, so a text that starts with a number cannot be taken for another size.
    // Without a font the width is 0, and that is remembered too.
    float Advance(std::string_view utf8, int px, bool bold) override {
        std::string key;
        key.reserve(utf8.size() + 8);
        key.append(std::to_string(px)).push_back(bold ? 'b' : 'r');
        key.append(utf8);
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        int w = 0, h = 0;
        TTF_Font* f = fonts_.Get(px, bold, utf8);
        if (f) TTF_SizeUTF8(f, std::string(utf8).c_str(), &w, &h);
        // Bounds the memory by starting afresh; widths dropped here are simply measured again.
        if (widths_.size() > 20000) widths_.clear();
        widths_.emplace(std::move(key), static_cast<float>(w));
        return static_cast<float>(w);
    }
    float Height(int px, bool bold) override {
        TTF_Font* f = fonts_.Get(px, bold);
        return f ? static_cast<float>(TTF_FontHeight(f)) : static_cast<float>(px);
    }
    float Ascent(int px, bool bold) override {
        TTF_Font* f = fonts_.Get(px, bold);
        return f ? static_cast<float>(TTF_FontAscent(f)) : static_cast<float>(px);
    }

private:
    FontCache& fonts_;
    std::unordered_map<std::string, float> widths_;
};

// Paints a straight-alpha ARGB surface over another (both ARGB8888).
void BlendOver(SDL_Surface* src, SDL_Surface* dst, int dx, int dy) {
    // Only the overlap is walked. With dx = -3 the source starts at its column 3, which lands on
    // column 0 of the target; without an overlap the loops do not run.
    int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
    int x1 = std::min(src->w, dst->w - dx), y1 = std::min(src->h, dst->h - dy);
    for (int y = y0; y < y1; ++y) {
        auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (y + dy) * dst->pitch) + dx;
        for (int x = x0; x < x1; ++x) {
            Uint32 sp = s[x];
            Uint32 sa = sp >> 24;
            if (sa == 0) continue;
            Uint32 dp = d[x];
            Uint32 da = dp >> 24;
            // Both cases copy the source pixel as it is. Past this point sa is 1 to 254 and da at
            // least 1, so oa below is never zero as a divisor.
            if (sa == 255 || da == 0) {
                d[x] = sp;
                continue;
            }
            // out = src over dst, straight alpha, in 0..255 fixed point
            Uint32 oa = sa * 255 + da * (255 - sa);  // x255
            // Half-opaque white (alpha 128) on opaque black: oa = 128 * 255 + 255 * 127 = 65025,
            // and the channel is (255 * 128 * 255 + 32512) / 65025 = 128. The sums stay near 16.6
            // million at most, well inside 32 bits.
            auto ch = [&](int shift) {
                Uint32 sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                return (sc * sa * 255 + dc * da * (255 - sa) + oa / 2) / oa;
            };
            d[x] = ((oa + 127) / 255) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
        }
    }
}
}  // namespace

// ---- TextRenderer

TextRenderer::TextRenderer(SDL_Renderer* renderer, JapaneseFonts fonts)
    : renderer_(renderer), fonts_(std::move(fonts)), metrics_(std::make_unique<FontMetrics>(fonts_)) {
    SDL_RendererInfo info;
    // Without a renderer, or when it reports no limit, the default of maxTexture_ stands.
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
        maxTexture_ = std::min(info.max_texture_width, info.max_texture_height);
}

// The textures belong to the renderer, which must therefore outlive this object.
TextRenderer::~TextRenderer() {
    for (auto& [key, e] : cache_)
        if (e.picture.texture) SDL_DestroyTexture(e.picture.texture);
}

TextRenderer::Look TextRenderer::LookOf(const Label& l, Vec2 size, float pixelScale) {
    Look k;
    k.w = size.x;
    k.h = size.y;
    k.scale = pixelScale;
    // Rounds to the nearest step, so 0.5 becomes 128. Colours that round to the same bytes share
    // one picture.
    auto byte = [](float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    k.r = byte(l.color.r);
    k.g = byte(l.color.g);
    k.b = byte(l.color.b);
    k.fontSize = l.fontSize;
    k.minFontSize = l.minFontSize;
    k.lineSpacing = l.lineSpacing;
    k.align = static_cast<int>(l.align);
    k.valign = static_cast<int>(l.valign);
    k.wrap = l.wrap;
    k.rich = l.richText;
    k.bold = l.bold;
    return k;
}

TextLayout TextRenderer::Layout(const Label& l, Vec2 size, float pixelScale) {
    auto runs = ParseRichText(l.text(), l.richText, l.fontSize, l.bold);
    return FitRichText(runs, l.fontSize, l.minFontSize, pixelScale, size.x * pixelScale, size.y * pixelScale, l.wrap,
                       l.lineSpacing, *metrics_);
}

size_t TextRenderer::KeyHash::operator()(const Key& key) const {
    size_t h = std::hash<std::string>()(key.text);
    const Look& k = key.look;
    // size_t is 32 bits in the browser: every figure mixed in fits in 32.
    auto mix = [&h](size_t v) { h ^= v + static_cast<size_t>(0x9e3779b9u) + (h << 6) + (h >> 2); };
    for (float f : {k.w, k.h, k.scale, k.fontSize, k.minFontSize, k.lineSpacing}) mix(std::hash<float>()(f));
    mix(static_cast<size_t>(k.r) | static_cast<size_t>(k.g) << 8 | static_cast<size_t>(k.b) << 16);
    // Each field has its own bits: align 1, valign 2 and wrap give 1 + 32 + 256 = 289. Overlapping
    // bits would only cost collisions, since equality compares the fields themselves.
    mix(static_cast<size_t>(k.align) | static_cast<size_t>(k.valign) << 4 | static_cast<size_t>(k.wrap) << 8 |
        static_cast<size_t>(k.rich) << 9 | static_cast<size_t>(k.bold) << 10);
    return h;
}

const TextRenderer::Picture* TextRenderer::Get(const Label& label, Vec2 size, float pixelScale, long long frame,
                                               bool mayRender, bool* notYet) {
    if (label.text().empty() || size.x <= 0 || size.y <= 0) return nullptr;
    // The stamp is what keeps an entry alive in Collect. An entry without a texture gives null but
    // stays cached, so a text that cannot be rendered is not tried again every frame.
    auto show = [frame](Entry& e) {
        e.lastFrame = frame;
        return e.picture.texture ? &e.picture : nullptr;
    };
    Look look = LookOf(label, size, pixelScale);
    auto last = shown_.find(&label);
    const bool same = last != shown_.end() && last->second.Of(label);
    // Most labels show what they showed last frame.
    if (same && last->second.entry && last->second.key.look == look && last->second.key.text == label.text())
        return show(*last->second.entry);
    Key key{label.text(), look};
    auto found = cache_.find(key);
    if (found == cache_.end() && !mayRender) {
        // Over the frame's budget: the text as it was (if any) until the next frame.
        if (notYet) *notYet = true;
        // The old picture is stamped as well, so it does not age out while the new one waits its
        // turn.
        return same && last->second.entry ? show(*last->second.entry) : nullptr;
    }
    if (found == cache_.end()) {
        found = cache_.emplace(key, Entry{}).first;
        Render(label, key, found->second.picture);
        ++renders_;
        bytes_ += Bytes(found->second.picture);
        peakBytes_ = std::max(peakBytes_, bytes_);
    }
    Shown& s = last != shown_.end() ? last->second : shown_.try_emplace(&label).first->second;
    if (!same) s.life = label.life();
    if (!(s.key == key)) s.key = std::move(key);
    // An unordered_map leaves its elements in place when it grows, so this pointer holds until
    // Collect erases the entry.
    s.entry = &found->second;
    return show(found->second);
}

// Two tokens are the same when neither orders before the other. This compares control blocks, so
// it also works once the old label is gone: the weak pointer keeps its block from being reused.
bool TextRenderer::Shown::Of(const Label& label) const {
    return !life.owner_before(label.life()) && !label.life().owner_before(life);
}

void TextRenderer::Collect(long long frame) {
    // A picture that a label shows is kept while it is drawn; one no label
    // shows now (its text changed, its label went) only a moment, in case it comes back.
    // Looked over every few frames: the sweep of every picture kept costs more than the frame's drawing of them.
    // Past a scene change no label of the last scene comes back: what it alone
    // showed would only stand beside the new scene's pictures as they are made.
    constexpr long long kShownFrames = 120, kLeftFrames = 20, kSweepFrames = 8;
    const bool sceneBegan = std::exchange(sceneBegan_, false);
    // After a sweep at frame 100, frames 101 to 107 return here and 108 sweeps. A frame number
    // lower than the last sweep's sweeps at once.
    if (!sceneBegan && frame >= lastSweep_ && frame < lastSweep_ + kSweepFrames) return;
    lastSweep_ = frame;
    const long long left = sceneBegan ? 0 : kLeftFrames;
    for (auto& [key, e] : cache_) e.shown = false;
    for (auto it = shown_.begin(); it != shown_.end();) {
        Entry* e = it->second.life.expired() ? nullptr : it->second.entry;
        if (e) e->shown = true;
        // A picture that goes below is let go by the labels that showed it.
        if (!e || e->lastFrame + kShownFrames < frame)
            it = shown_.erase(it);
        else
            ++it;
    }
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A picture last drawn at frame 100 may go from frame 121 if no label shows it, from 221
        // if one does. After a scene change an unshown one goes unless it was drawn in this very
        // frame.
        if (it->second.lastFrame + (it->second.shown ? kShownFrames : left) < frame) {
            if (it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
            bytes_ -= Bytes(it->second.picture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns false with no texture when there is nothing to paint or SDL fails; the caller caches
// that result as well.
bool TextRenderer::Render(const Label& l, const Key& key, Picture& out) {
    const Look& k = key.look;
    auto runs = ParseRichText(key.text, k.rich, k.fontSize, k.bold);
    float rectW = k.w * k.scale, rectH = k.h * k.scale;
    TextLayout lay = FitRichText(runs, k.fontSize, k.minFontSize, k.scale, rectW, rectH, k.wrap, k.lineSpacing, *metrics_);
    // Back to canvas units: at pixel scale 2, a size of 20 fitted at scale 1.5 was drawn as 1.5 /
    // 2 * 20 = 15.
    out.fontSize = lay.scale / k.scale * k.fontSize;
    if (lay.lines.empty()) return false;

    float top = l.valign == VAlign::Top ? 0 : l.valign == VAlign::Bottom ? rectH - lay.height : (rectH - lay.height) / 2;
    auto lineX = [&](const LaidLine& line) {
        return l.align == HAlign::Left ? 0 : l.align == HAlign::Right ? rectW - line.width : (rectW - line.width) / 2;
    };
    // The text's box, cut to the label's rectangle (the picture is never larger).
    float bx0 = rectW, by0 = rectH, bx1 = 0, by1 = 0;
    for (auto& line : lay.lines) {
        if (line.pieces.empty()) continue;
        float lx = lineX(line);
        bx0 = std::min(bx0, lx - 2);
        bx1 = std::max(bx1, lx + line.width + 2);
        by0 = std::min(by0, top + line.y);
        by1 = std::max(by1, top + line.y + line.height);
    }
    // Rounds outwards, so 3.4 to 10.2 becomes 3 to 11. If no line had pieces, the box is still
    // inside out and the check below ends the render.
    int ix0 = std::max(0, static_cast<int>(std::floor(bx0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(by0)));
    int ix1 = std::min(static_cast<int>(std::ceil(rectW)), static_cast<int>(std::ceil(bx1)));
    int iy1 = std::min(static_cast<int>(std::ceil(rectH)), static_cast<int>(std::ceil(by1)));
    ix1 = std::min(ix1, ix0 + maxTexture_);
    iy1 = std::min(iy1, iy0 + maxTexture_);
    if (ix1 <= ix0 || iy1 <= iy0) return false;

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, ix1 - ix0, iy1 - iy0, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return false;
    SDL_FillRect(canvas, nullptr, 0);
    SDL_Color base{k.r, k.g, k.b, 255};
    for (auto& line : lay.lines) {
        float lx = lineX(line);
        for (auto& p : line.pieces) {
            if (p.text.find_first_not_of(" \t") == std::string::npos) continue;
            const RichRun& run = runs[p.run];
            // Fetched anew for each piece, because pieces of other sizes resize the same face. The
            // ascent read below relies on no other fetch coming between.
            TTF_Font* font = fonts_.Get(p.px, run.bold, p.text);
            if (!font) continue;
            SDL_Color c = run.hasColor ? SDL_Color{run.r, run.g, run.b, run.a} : base;
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, p.text.c_str(), c);
            if (!s) continue;
            SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                int dx = static_cast<int>(std::lround(lx + p.x)) - ix0;
                // Puts the pieces of a line on one baseline: with a line ascent of 30, a piece
                // whose font has 18 starts 12 pixels lower.
                int dy = static_cast<int>(std::lround(top + line.y + line.ascent - TTF_FontAscent(font))) - iy0;
                SDL_LockSurface(canvas);
                BlendOver(argb, canvas, dx, dy);
                SDL_UnlockSurface(canvas);
                if (argb != s) SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(s);
        }
    }
    // The texture gets its own copy of the pixels, so the canvas can be freed at once.
    out.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    SDL_FreeSurface(canvas);
    if (!out.texture) return false;
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    out.x = static_cast<float>(ix0);
    out.y = static_cast<float>(iy0);
    out.w = ix1 - ix0;
    out.h = iy1 - iy0;
    return true;
}
