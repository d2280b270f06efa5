#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// One frame's drawing as a list of fills and copies, made while the scene is
// walked and drawn at its end. A renderer whose picture stays from one frame to
// the next (SDL's software renderer) then draws again only where this frame's
// list gives other pixels than the last one's: a screen where little moves
// costs little, and two small changes far apart cost two small rectangles.
// Any other renderer draws the whole list every frame.
class DrawList {
public:
    DrawList(SDL_Renderer* renderer, bool keepsPicture);
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Starts a frame over an output of `w` x `h` pixels.
    void Begin(int w, int h);
    // The next frame draws everything (the picture was drawn over or lost).
    void Invalidate() { whole_ = true; }

    // What follows is cut to `clip` (an empty rectangle: not cut).
    void SetClip(const SDL_Rect& clip) { clip_ = clip; }
    const SDL_Rect& clip() const { return clip_; }
    // As SDL_RenderClear and SDL_RenderFillRectF, in the renderer's draw colour
    // (and blend mode) of now.
    void Clear();
    void Fill(const SDL_FRect& r);
    // As SDL_RenderCopyExF (`ex`, with `flip`) or SDL_RenderCopyF, with the
    // texture's colour, alpha and blend mode of now; `src` null for all of it.
    void Copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, bool ex = false,
              SDL_RendererFlip flip = SDL_FLIP_NONE);
    // A copy, pixel for pixel, of a texture all one colour, `texel` (a
    // see-through rectangle's swatch): like a fill, it changes only the pixels
    // it leaves or reaches when it moves or grows.
    void CopyPlain(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color texel);
    // A copy, pixel for pixel, of pixels made for this frame (the edge of a
    // disc), wherever they lie in `t`: the figures of `look` and the place
    // decide them.
    void CopyMade(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, std::initializer_list<float> look);

    // Draws the frame: all of it, or what changed.
    void End();
    size_t size() const { return now_.size(); }
    bool keepsPicture() const { return keepsPicture_; }
    // What the last End drew: rectangles that do not overlap (none when nothing changed).
    const std::vector<SDL_Rect>& damage() const { return damage_; }
    long long damagedPixels() const;

    // The picture is compared in tiles of this many pixels a side.
    static constexpr int kTile = 16;
    // Damage rectangles kept apart at most; past that the two whose union wastes least are merged.
    static constexpr size_t kMaxRects = 24;

private:
    struct Command {
        SDL_Texture* texture = nullptr;  // null for a fill
        std::uintptr_t serial = 0;       // tells a texture from a later one at the same address
        SDL_Rect src{};
        bool hasSrc = false, ex = false, stretched = false, clear = false, plain = false, made = false;
        SDL_FRect dst{};
        SDL_Color color{};
        SDL_Color texel{};  // a plain copy's texture colour
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_Rect clip{};
        SDL_Rect bounds{};      // the pixels it may touch
        std::uint64_t key = 0;  // all that decides its pixels; for a fill, all but its place
        SDL_Rect inner{};       // the pixels it surely sets whatever lay there (empty unless opaque)
        // A fill's pixels inside a tile depend only on its colour and where its edges are.
        bool FillLike() const { return plain || (!texture && !clear); }
    };
    Command CopyOf(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, bool ex, SDL_RendererFlip flip) const;
    void Add(Command c);
    // Every tile's fingerprint: the commands that reach it, in order, with
    // what of each decides the tile's pixels.
    void Fingerprint(std::vector<std::uint64_t>& tiles, size_t from, size_t to);
    // Where the tiles of `now` within `within` differ from `last`, as damage,
    // grown over the stretched copies before the `to`th that it would cut.
    void FindDamage(const std::vector<std::uint64_t>& now, const std::vector<std::uint64_t>& last, const SDL_Rect& within,
                    size_t to);
    // Adds a rectangle to the damage, merged with those it overlaps or nearly meets.
    void AddDamage(SDL_Rect r);
    // The parts of `area` that no opaque command after the `i`th hides (of
    // `covers`, opaque commands in drawing order with what they set whole).
    void Visible(size_t i, const SDL_Rect& area, const std::vector<std::pair<size_t, SDL_Rect>>& covers,
                 std::vector<SDL_Rect>& parts) const;
    // Readies the cover tests of this frame's list.
    void FindHidden();
    // Whether opaque commands drawn after the `i`th hide all of it (worked out once, when first asked).
    bool Hidden(size_t i);
    // Draws the commands from `from` to `to` within `area`, each only where
    // nothing opaque drawn later hides it.
    void RunWithin(const SDL_Rect& area, size_t from, size_t to);
    void RunWithin(const SDL_Rect& area) { RunWithin(area, 0, now_.size()); }

    // A see-through plain colour laid over a large rectangle in one layer (a
    // screen fading to or from black): what lies beneath it is kept as pixels
    // while it stays the same, and the colour blended over them at each step
    // of the fade, in one pass instead of every layer drawn again.
    struct Veil {
        size_t from = 0, to = 0;  // its commands
        SDL_Rect area{};
        SDL_Color colour{};
        Uint8 alpha = 0;
    };
    bool FindVeil(Veil& veil) const;
    // Draws the frame's damage with `veil` laid from the kept pixels.
    void EndVeiled(const Veil& veil);
    // The veil blended over the kept pixels of `r` (inside its area), copied to the picture.
    void DrawVeil(const Veil& veil, const SDL_Rect& r);
    // Blends the veil over the kept pixels of `r` into veiled_.
    void Blend(const Veil& veil, const SDL_Rect& r);
    void DropVeil();
    void Run(const Command& c, const SDL_Rect* within);
    static std::uintptr_t Serial(SDL_Texture* t);

    SDL_Renderer* renderer_;
    bool keepsPicture_;
    bool whole_ = true;
    int w_ = 0, h_ = 0;
    SDL_Rect clip_{};
    std::vector<SDL_Rect> damage_;
    std::vector<Command> now_;
    std::vector<std::pair<size_t, SDL_Rect>> covers_;  // the opaque commands, in drawing order
    std::vector<SDL_Rect> coversAfter_;  // what the covers from each on reach together
    enum : std::uint8_t { kUnknown, kSeen, kHidden };
    std::vector<std::uint8_t> hidden_;
    std::vector<SDL_Rect> parts_;
    std::vector<std::uint64_t> tiles_, lastTiles_;
    std::vector<std::uint64_t> columns_;  // what a fill does to each column of tiles it reaches
    // Beneath a veil: this frame's fingerprints, and those of the pixels kept in under_.
    std::vector<std::uint64_t> underTiles_, keptUnder_;
    std::vector<Uint32> under_;
    SDL_Texture* veiled_ = nullptr;  // the veiled pixels, copied to the picture
    // For each tile, what veiled_ holds: the kept pixels' fingerprint with the veil's colour (a still veil is blended once).
    std::vector<std::uint64_t> veiledTiles_;
    Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
};
