#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/RichText.h"

namespace {
// A monospaced stand-in for the fonts: CJK characters one em wide, others half.
class FakeMetrics : public TextMetrics {
public:
    float Advance(std::string_view s, int px, bool) override {
        float w = 0;
        for (size_t i = 0; i < s.size();) {
            auto c = static_cast<unsigned char>(s[i]);
            int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            w += n >= 3 ? static_cast<float>(px) : static_cast<float>(px) / 2;
            i += static_cast<size_t>(n);
        }
        return w;
    }
    float Height(int px, bool) override { return static_cast<float>(px); }
    float Ascent(int px, bool) override { return static_cast<float>(px) * 0.8f; }
};

std::vector<std::string> Lines(const TextLayout& l) {
    std::vector<std::string> out;
    for (auto& line : l.lines) {
        std::string s;
        for (auto& p : line.pieces) s += p.text;
        out.push_back(s);
    }
    return out;
}

// Lays plain text out at 10 px per character (CJK) in a box `chars` characters wide.
std::vector<std::string> Wrap(const std::string& text, float chars) {
    FakeMetrics m;
    auto runs = ParseRichText(text, true, 10, false);
    return Lines(LayoutRichText(runs, 1, chars * 10, 1000, true, 1, m));
}

std::string Describe(const std::vector<RichRun>& runs) {
    std::string s;
    for (auto& r : runs) {
        s += "[" + r.text;
        if (r.hasColor) {
            char buf[16];
            std::snprintf(buf, sizeof buf, " #%02X%02X%02X", r.r, r.g, r.b);
            s += buf;
        }
        if (r.bold) s += " b";
        if (r.size != 20) s += " " + std::to_string(static_cast<int>(r.size));
        s += "]";
    }
    return s;
}
}  // namespace

TEST(RichText, TagsBecomeStyledRuns) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"<color=#ff0000>ab</color>c", "[ab #FF0000][c]"},
        {"<color=#FF6A3D>ab", "[ab #FF6A3D]"},                       // left open by a typing effect
        {"x<color=#ff0000>a<b>b", "[x][a #FF0000][b #FF0000 b]"},     // nested, both open
        {"ab<col", "[ab]"},                                           // a tag being typed is hidden
        {"ab<color=#ff", "[ab]"},
        {"ab<3", "[ab<3]"},                                           // not a tag
        {"<foo>x", "[<foo>x]"},                                       // unknown tags stay text
        {"</b>x</color>y", "[xy]"},                                   // closing what never opened
        {"<size=30>x</size>y", "[x 30][y]"},
        {"<b>a</b>b", "[a b][b]"},
        {"<color=red>r</color>", "[r #FF0000]"},
        {"<color=#12>x", "[<color=#12>x]"},                           // bad colour: text
    };
    for (auto& c : cases) EXPECT_EQ(Describe(ParseRichText(c.text, true, 20, false)), c.want) << c.text;
    EXPECT_EQ(Describe(ParseRichText("<b>a</b>", false, 20, false)), "[<b>a</b>]");  // rich text off
}

TEST(RichText, JapaneseBreaksAnywhereButNotBeforeClosingMarks) {
    struct Case {
        const char* text;
        float width;  // in characters
        std::vector<std::string> want;
    } cases[] = {
        {"あいうえおかきく", 4, {"あいうえ", "おかきく"}},
        {"あいうえ。かき", 4, {"あいう", "え。かき"}},         // 。 never starts a line
        {"あいう「えお」", 4, {"あいう", "「えお」"}},         // 「 never ends a line
        {"今日は、配信！", 3, {"今日", "は、", "配信！"}},          // no lone last character
        {"あいーう", 2, {"あ", "いー", "う"}},                 // nor does ー
        {"配信OK", 2.5f, {"配信", "OK"}},
        {"一行目\n二行目", 10, {"一行目", "二行目"}},
        {"聞かせてください。", 8, {"聞かせてくだ", "さい。"}},     // not "い。" alone
        {"あいうえお\nかきくけこさ", 5, {"あいうえお", "かきくけ", "こさ"}},
        {"あいうえおか", 5, {"あいうえ", "おか"}},
        {"あいうえおか\nき", 5, {"あいうえ", "おか", "き"}},     // a short paragraph of its own stays
    };
    for (auto& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.want) << c.text;
}

TEST(RichText, EnglishBreaksBetweenWords) {
    struct Case {
        const char* text;
        float width;  // in CJK characters: two letters each
        std::vector<std::string> want;
    } cases[] = {
        {"hello world again", 5, {"hello", "world", "again"}},
        {"hello world again", 5.4f, {"hello", "world", "again"}},
        {"hello world again", 6, {"hello world", "again"}},
        {"hi you there", 3.5f, {"hi you", "there"}},
        {"abcdefghij", 2, {"abcd", "efgh", "ij"}},                   // a word longer than a line
        {"<b>Hel</b>lo world", 3, {"Hello", "world"}},               // one word across a style change
        {"Start  streaming", 20, {"Start  streaming"}},
    };
    for (auto& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.want) << c.text;
}

TEST(RichText, LinesStackWithSpacingAndTallestStyle) {
    FakeMetrics m;
    auto runs = ParseRichText("a\n<size=20>b</size>\n\nc", true, 10, false);
    TextLayout l = LayoutRichText(runs, 1, 1000, 1000, true, 1.5f, m);
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_FLOAT_EQ(l.lines[0].height, 10);
    EXPECT_FLOAT_EQ(l.lines[1].height, 20);
    EXPECT_FLOAT_EQ(l.lines[1].y, 15);
    EXPECT_FLOAT_EQ(l.lines[2].y, 45);   // an empty line keeps its height
    EXPECT_FLOAT_EQ(l.height, 15 + 30 + 15 + 10);
}

TEST(RichText, ShrinksToFitDownToTheMinimum) {
    FakeMetrics m;
    // Twelve characters at 20 units: 240 px wide, in a box of 100 x 30 px. At size 15
    // two lines of six take 30 px; at 16 they take 32, and at 17 it needs three lines.
    auto runs = ParseRichText("あいうえおかきくけこさし", true, 20, false);
    TextLayout fit = FitRichText(runs, 20, 5, 1, 100, 30, true, 1, m);
    EXPECT_TRUE(fit.fits);
    float size = fit.scale * 20;
    EXPECT_FLOAT_EQ(size, 15);
    EXPECT_EQ(Lines(fit), (std::vector<std::string>{"あいうえおか", "きくけこさし"}));
    TextLayout bigger = LayoutRichText(runs, (size + 1) / 20, 100, 30, true, 1, m);
    EXPECT_FALSE(bigger.fits) << "a size one unit larger would have fitted";

    TextLayout none = FitRichText(runs, 20, 10, 1, 30, 10, true, 1, m);
    EXPECT_FALSE(none.fits);
    EXPECT_FLOAT_EQ(none.scale * 20, 10);  // stops at the minimum; the renderer clips

    // Without wrapping only the width decides, and tag sizes shrink along.
    auto tagged = ParseRichText("ab<size=40>c</size>", true, 20, false);
    TextLayout one = FitRichText(tagged, 20, 1, 1, 30, 100, false, 1, m);
    EXPECT_TRUE(one.fits);
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_FLOAT_EQ(one.width, 30);
    ASSERT_EQ(one.lines[0].pieces.size(), 2u);
    EXPECT_EQ(one.lines[0].pieces[1].px, 2 * one.lines[0].pieces[0].px);
}
