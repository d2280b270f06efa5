#pragma once
#include <SDL2/SDL.h>

#include <map>

// White shapes drawn once and tinted when used: a disc (rounded corners,
// particles without a sprite) and a square with a round hole (the cover of
// the circular wipe). Sizes go up in steps, and the textures are scaled to fit.
// And plain colour swatches. A shape unused for a while goes; a hole (the
// wipe's are drawn for a moment once a day) as soon as a frame leaves it out.
class ShapeCache {
public:
    explicit ShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // A disc at least `diameterPx` across (the texture is square).
    SDL_Texture* Disc(float diameterPx);
    // A square at least `sizePx` wide, opaque except for the inscribed circle.
    SDL_Texture* Hole(float sizePx);
    // An opaque square of one colour, kSwatch pixels wide. See-through
    // rectangles are drawn as copies of it with an alpha: a software renderer
    // blends those several times faster than a filled rectangle.
    static constexpr int kSwatch = 128;
    SDL_Texture* Swatch(Uint8 r, Uint8 g, Uint8 b);
    size_t bytes() const { return bytes_; }  // of the textures kept
    size_t peakBytes() const { return peakBytes_; }
    // Before drawing `frame`: drops the shapes not drawn of late.
    void Trim(long long frame);

private:
    struct Shape {
        SDL_Texture* texture = nullptr;
        long long lastUse = 0;
    };
    SDL_Texture* Make(int size, bool hole);
    SDL_Texture* Use(Shape& s);
    template <class Map> void Drop(Map& shapes, long long before);
    static int Step(float px);
    SDL_Renderer* renderer_;
    std::map<int, Shape> discs_, holes_;
    std::map<Uint32, Shape> swatches_;  // by colour, 0xRRGGBB
    size_t bytes_ = 0, peakBytes_ = 0;
    long long now_ = 0;
};
