/*
 * Packs one picture's pieces from left to right into rows of a locked streaming texture. Begin
 * starts the rows afresh, Take hands out room and locks the texture when needed, and End must
 * unlock it before anything is drawn from it. A texture outgrown by Grow is kept until the next
 * Begin, because copies from it may still be pending.
 */
#include "platform/sdl/PieceAtlas.h"

#include <algorithm>

PieceAtlas::~PieceAtlas() {
    End();
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    if (texture_) SDL_DestroyTexture(texture_);
}

void PieceAtlas::Begin() {
    End();
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
    x_ = y_ = 0;
    idle_ = taken_ ? 0 : idle_ + 1;
    taken_ = false;
    if (texture_ && idle_ > kIdlePictures) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        w_ = h_ = 0;
    }
}

bool PieceAtlas::Grow(int w) {
    // Twice as many rows, as wide as the widest piece asked for: the wipe's
    // three discs and the cover's hole take a few hundred rows of pieces.
    const int nw = std::max({w_, w, 1024}), nh = std::max(h_ * 2, kRow * 16);
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, nw, nh);
    if (!t) return false;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // End unlocks texture_, so it has to run while that still names the old texture.
    End();
    if (texture_) retired_.push_back(texture_);
    texture_ = t;
    w_ = nw;
    h_ = nh;
    x_ = y_ = 0;
    return true;
}

bool PieceAtlas::Take(int w, int h, SDL_Rect& src, Uint32*& pixels, int& pitch) {
    if (w <= 0 || h <= 0 || h > kRow) return false;
    // With w_ 1024 and x_ 1000, a piece 30 wide moves to x 0, one kRow lower.
    if (x_ + w > w_) x_ = 0, y_ += kRow;
    if ((!texture_ || w > w_ || y_ + kRow > h_) && !Grow(w)) return false;
    if (!pixels_) {
        void* p = nullptr;
        if (SDL_LockTexture(texture_, nullptr, &p, &pitch_) != 0) return false;
        pixels_ = static_cast<Uint32*>(p);
    }
    taken_ = true;
    src = {x_, y_, w, h};
    pitch = pitch_ / 4;
    pixels = pixels_ + static_cast<ptrdiff_t>(y_) * pitch + x_;
    x_ += w;
    return true;
}

void PieceAtlas::End() {
    if (!pixels_) return;
    SDL_UnlockTexture(texture_);
    pixels_ = nullptr;
}

size_t PieceAtlas::bytes() const { return static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4; }
