#pragma once
#include <SDL2/SDL.h>

#include <vector>

// Pixels made for one picture, packed in rows of a streaming texture: the
// antialiased edges of discs and holes worked out at the size they are drawn,
// so that they are copied pixel for pixel (SDL's software renderer stretches
// and tints a copy several times slower than it blends one at size).
class PieceAtlas {
public:
    explicit PieceAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PieceAtlas();
    PieceAtlas(const PieceAtlas&) = delete;
    PieceAtlas& operator=(const PieceAtlas&) = delete;

    // A new picture: the pieces of the last one are no longer drawn. After
    // kIdlePictures without a piece (the wipe is over) the texture goes.
    void Begin();
    static constexpr int kIdlePictures = 120;
    // Room for a piece of `w` x `h` pixels (h at most kRow): where it lies in
    // texture() and its first row (`pitch` pixels a row), to be written before
    // End. False when no texture can be made.
    bool Take(int w, int h, SDL_Rect& src, Uint32*& pixels, int& pitch);
    SDL_Texture* texture() const { return texture_; }
    // The pieces are written: they may be drawn.
    void End();
    size_t bytes() const;

    static constexpr int kRow = 16;

private:
    bool Grow(int w);
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Texture*> retired_;  // outgrown this picture, still drawn from until the next
    int w_ = 0, h_ = 0, x_ = 0, y_ = 0;
    bool taken_ = false;  // a piece since Begin
    int idle_ = 0;        // pictures in a row without one
    Uint32* pixels_ = nullptr;
    int pitch_ = 0;
};
