#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Label text with its tags taken apart, and laid out into lines. No SDL here:
// the measuring is done by the caller's fonts.

// A stretch of text in one style.
struct RichRun {
    std::string text;
    float size = 20;           // canvas units
    bool bold = false;
    bool hasColor = false;     // a <color> tag; else the label's colour
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool SameStyle(const RichRun& o) const {
        return size == o.size && bold == o.bold && hasColor == o.hasColor && r == o.r && g == o.g && b == o.b && a == o.a;
    }
};

// Splits text at <color=#RRGGBB[AA]>, <size=N>, <b> (and their closing tags;
// <i> is accepted and ignored). Tags never closed run to the end; closing tags
// never opened are dropped; anything else in angle brackets is text. A tag cut
// off at the very end (a typing effect halfway through "<color=…") is hidden.
// Without `rich` the whole text is one run.
std::vector<RichRun> ParseRichText(std::string_view text, bool rich, float size, bool bold);

// Decodes one UTF-8 sequence at s[i]; advances i. Bad bytes come out as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

// Pixel metrics of the fonts, for a pixel size and weight.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual float Advance(std::string_view utf8, int px, bool bold) = 0;
    virtual float Height(int px, bool bold) = 0;  // ascent + descent
    virtual float Ascent(int px, bool bold) = 0;
};

struct LaidPiece {
    size_t run = 0;    // index into the runs
    int px = 0;        // font pixel size
    std::string text;
    float x = 0;       // from the line's left edge, pixels
};

struct LaidLine {
    std::vector<LaidPiece> pieces;
    float width = 0, height = 0, ascent = 0;
    float y = 0;       // the line's top, from the text's top, pixels
};

struct TextLayout {
    std::vector<LaidLine> lines;
    float width = 0, height = 0;  // of the whole text, pixels
    float scale = 1;              // pixels per canvas unit of tag sizes used
    bool fits = true;
};

// Lays the runs out at `pxPerUnit` pixels per canvas unit. With `wrap`, lines
// break at maxWidth: Japanese between any two characters (never before 、。」！？
// and the like, never after 「（), other scripts between words, and a word
// longer than a line between its letters.
TextLayout LayoutRichText(const std::vector<RichRun>& runs, float pxPerUnit, float maxWidth, float maxHeight, bool wrap,
                          float lineSpacing, TextMetrics& metrics);

// The largest size from fontSize down to minFontSize (in steps of one unit)
// at which the text fits maxWidth x maxHeight; at minFontSize it may still
// overflow (fits is false) and the caller clips.
TextLayout FitRichText(const std::vector<RichRun>& runs, float fontSize, float minFontSize, float pixelScale, float maxWidth,
                       float maxHeight, bool wrap, float lineSpacing, TextMetrics& metrics);
