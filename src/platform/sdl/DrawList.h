#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

// One frame's drawing as a list of fills and copies, made while the scene is
// walked and drawn at its end. A renderer whose picture stays from one frame to
// the next (SDL's software renderer) then draws again only the rectangle where
// this frame's list differs from the last one's: a screen where little moves
// costs little. Any other renderer draws the whole list every frame.
class DrawList {
public:
    DrawList(SDL_Renderer* renderer, bool keepsPicture);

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

    // Draws the frame: all of it, or what changed. Returns the rectangle drawn
    // again (empty when nothing changed).
    SDL_Rect End();
    size_t size() const { return now_.size(); }
    const SDL_Rect& damage() const { return damage_; }  // what the last End drew

private:
    struct Command {
        SDL_Texture* texture = nullptr;  // null for a fill
        std::uintptr_t serial = 0;       // tells a texture from a later one at the same address
        SDL_Rect src{};
        bool hasSrc = false, ex = false, stretched = false, clear = false;
        SDL_FRect dst{};
        SDL_Color color{};
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_Rect clip{};
        SDL_Rect bounds{};  // the pixels it may touch
        bool operator==(const Command& o) const;
    };
    void Add(Command c);
    void Run(const Command& c, const SDL_Rect* within);
    static std::uintptr_t Serial(SDL_Texture* t);

    SDL_Renderer* renderer_;
    bool keepsPicture_;
    bool whole_ = true;
    int w_ = 0, h_ = 0;
    SDL_Rect clip_{}, damage_{};
    std::vector<Command> now_, last_;
};
