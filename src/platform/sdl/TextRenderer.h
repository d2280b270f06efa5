#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Geometry.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/RichText.h"

class Label;

// The open faces, one per weight (and per cut, see JapaneseFonts), resized on demand.
class FontCache {
public:
    explicit FontCache(JapaneseFonts fonts) : fonts_(std::move(fonts)) {}
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font of a weight at a pixel size for `text`: the cut face when it has
    // every character of it, else the whole face; null when neither opens
    // (logged once a face). The pointer stays valid, but its size follows the latest call.
    TTF_Font* Get(int px, bool bold, std::string_view text = {});

private:
    TTF_Font* Sized(int slot, int px);
    JapaneseFonts fonts_;
    // Whole regular, whole bold, cut regular, cut bold; each opened when first needed.
    TTF_Font* open_[4] = {};
    int px_[4] = {};
    bool tried_[4] = {};
};

// Label texts rendered once at the window's pixel scale, kept by what decides
// their pixels (the text, the rectangle, the colour, the font), not by label:
// a button whose text is tinted while pressed, or a panel made again with the
// same texts, finds the pictures it had.
class TextRenderer {
public:
    TextRenderer(SDL_Renderer* renderer, JapaneseFonts fonts);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The text's picture and where it goes inside the label's rectangle, in
    // pixels at scale 1 of the object, from the rectangle's top-left corner.
    struct Picture {
        SDL_Texture* texture = nullptr;
        float x = 0, y = 0;
        int w = 0, h = 0;
        float fontSize = 0;  // the size used after shrinking to fit, canvas units
    };
    // `size` is the label's own rectangle in canvas units; null when there is
    // nothing to draw. When the text needs rendering and `mayRender` is false,
    // `notYet` is set and the label's previous picture (if any) comes back.
    const Picture* Get(const Label& label, Vec2 size, float pixelScale, long long frame, bool mayRender = true,
                       bool* notYet = nullptr);
    // Frees the pictures of labels not drawn for a while.
    void Collect(long long frame);
    // A new scene: once its first picture is drawn, the pictures of the last
    // one's labels go at once (those its labels show again stay).
    void BeginScene() { sceneBegan_ = true; }
    size_t renders() const { return renders_; }
    size_t cached() const { return cache_.size(); }
    size_t bytes() const { return bytes_; }  // of the pictures kept now
    size_t peakBytes() const { return peakBytes_; }

    // Lays a text out as Get would (for tests and tools).
    TextLayout Layout(const Label& label, Vec2 size, float pixelScale);

private:
    // All that decides a text's pixels but the text.
    struct Look {
        float w = 0, h = 0, scale = 0;
        uint8_t r = 0, g = 0, b = 0;
        float fontSize = 0, minFontSize = 0, lineSpacing = 0;
        int align = 0, valign = 0;
        bool wrap = false, rich = false, bold = false;
        bool operator==(const Look&) const = default;
    };
    struct Key {
        // The text itself, not the label's version: a text set again as it was
        // (a view that writes its text each time it is shown) keeps its picture.
        std::string text;
        Look look;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Picture picture;
        long long lastFrame = 0;
        bool shown = false;  // some label's latest picture
    };
    static Look LookOf(const Label& label, Vec2 size, float pixelScale);
    bool Render(const Label& label, const Key& key, Picture& out);

    SDL_Renderer* renderer_;
    FontCache fonts_;
    std::unique_ptr<TextMetrics> metrics_;
    std::unordered_map<Key, Entry, KeyHash> cache_;
    // What each label showed last, and its picture while kept (a label drawn
    // as it was finds it without hashing its text). A label made where a
    // destroyed one was gets the same address: its life token tells the two apart.
    struct Shown {
        Key key;
        std::weak_ptr<char> life;
        Entry* entry = nullptr;
        bool Of(const Label& label) const;
    };
    std::unordered_map<const Label*, Shown> shown_;
    size_t renders_ = 0, bytes_ = 0, peakBytes_ = 0;
    bool sceneBegan_ = false;  // since the last Collect
    long long lastSweep_ = -1000;
    int maxTexture_ = 4096;
};
