/*
 * Turns tagged label text into placed lines of text pieces. ParseRichText cuts the text into runs
 * of one style; LayoutRichText turns the runs into tokens, measures them, breaks them into lines
 * and places the pieces; FitRichText repeats that layout at smaller scales until the text fits.
 * Tokens name their run by index and lines name their tokens by index, so neither list may be
 * reordered once the next stage has begun. Nothing is kept between calls here: font measures come
 * from the caller's TextMetrics.
 */
#include "platform/sdl/RichText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// ---- Tags

struct Style {
    float size;
    bool bold;
    bool hasColor;
    uint8_t r, g, b, a;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed: tolower is undefined for negative values, which the
    // bytes of UTF-8 text can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Takes a colour name or 3, 4, 6 or 8 hex digits after '#', with or without a matching pair of
// quotes. `s` is written only on success, so a refused value leaves the caller's style as it was.
bool ParseColor(std::string_view v, Style& s) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (v.empty()) return false;
    if (v[0] != '#') {
        static const std::pair<const char*, uint32_t> names[] = {
            {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000}, {"green", 0x008000}, {"blue", 0x0000FF},
            {"yellow", 0xFFFF00}, {"orange", 0xFFA500}, {"purple", 0x800080}, {"grey", 0x808080}, {"gray", 0x808080},
            {"cyan", 0x00FFFF}, {"magenta", 0xFF00FF}};
        std::string n = Lower(v);
        for (auto& [name, rgb] : names)
            if (n == name) {
                s.r = static_cast<uint8_t>(rgb >> 16);
                s.g = static_cast<uint8_t>(rgb >> 8);
                s.b = static_cast<uint8_t>(rgb);
                s.a = 255;
                s.hasColor = true;
                return true;
            }
        return false;
    }
    v.remove_prefix(1);
    std::vector<int> d;
    for (char c : v) {
        int h = Hex(c);
        if (h < 0) return false;
        d.push_back(h);
    }
    // Two digits make one byte: "A5" gives 10 * 16 + 5 = 165.
    auto pair = [&](size_t i) { return static_cast<uint8_t>(d[i] * 16 + d[i + 1]); };
    if (d.size() == 3 || d.size() == 4) {
        // A single digit stands for itself doubled, hence the 17: "8" gives 136 (0x88) and "F"
        // gives 255.
        s.r = static_cast<uint8_t>(d[0] * 17);
        s.g = static_cast<uint8_t>(d[1] * 17);
        s.b = static_cast<uint8_t>(d[2] * 17);
        s.a = d.size() == 4 ? static_cast<uint8_t>(d[3] * 17) : 255;
    } else if (d.size() == 6 || d.size() == 8) {
        s.r = pair(0);
        s.g = pair(2);
        s.b = pair(4);
        s.a = d.size() == 8 ? pair(6) : 255;
    } else {
        return false;
    }
    s.hasColor = true;
    return true;
}

// A percentage is taken of `base`, the size in force around the tag, so nested ones multiply: 50%
// inside size 40 gives 20.
bool ParseSize(std::string_view v, float base, float& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    std::string s(v);
    if (s.empty()) return false;
    bool relative = s.back() == '%';
    if (relative) s.pop_back();
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    // The whole value must be a number. Writing !(f > 0) also refuses NaN, and the limit of 1000
    // applies to the number as written, before a percentage is worked out.
    if (end == s.c_str() || *end != '\0' || !(f > 0) || f > 1000) return false;
    out = relative ? base * f / 100 : f;
    return true;
}

// Whether `rest` (the text after a final '<') could still become a tag.
bool IsTagPrefix(std::string_view rest) {
    std::string r = Lower(rest);
    for (std::string_view whole : {"color=", "/color", "size=", "/size", "b", "/b", "i", "/i"}) {
        // "col" is the start of "color=". An empty rest matches too, so a lone '<' at the end of
        // the text is held back.
        if (r.size() <= whole.size() && whole.substr(0, r.size()) == r) return true;
        // Past the '=' any unfinished value will do, such as "color=#FF", until a blank, a line
        // break or another '<' shows that it is plain text.
        if (whole.back() == '=' && r.size() > whole.size() && r.compare(0, whole.size(), whole) == 0 &&
            r.find_first_of(" \t\n<") == std::string::npos)
            return true;
    }
    return false;
}

// ---- Characters

// Characters between which a Japanese line may break.
bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF) || c == 0x2025 || c == 0x2026;
}

// Characters that may not begin a line (closing brackets, stops, small kana, prolonged sound mark).
bool NoLineStart(uint32_t c) {
    static const std::u32string set =
        U"、。，．,.・：；:;？！?!゛゜ヽヾゝゞ々ー〜～）)］]｝}〕〉》」』】〙〗〟’”｠»"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ‥…";
    return set.find(static_cast<char32_t>(c)) != std::u32string::npos;
}

// Characters that may not end a line (opening brackets).
bool NoLineEnd(uint32_t c) {
    static const std::u32string set = U"（(［[｛{〔〈《「『【〘〖〝‘“｟«";
    return set.find(static_cast<char32_t>(c)) != std::u32string::npos;
}

// The ideographic space U+3000 is not counted here; IsCjk takes it, so it is laid out like a
// character and not trimmed at line ends.
bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }

// ---- Tokens

struct Token {
    // A Word gathers neighbouring characters of one run, while the other kinds hold one character
    // each. Only blanks and tabs are Space.
    enum Kind { Word, Cjk, Space, Newline } kind = Word;
    size_t run = 0;
    std::string text;
    // The code points at either end of the text, which decide whether a line may break beside the
    // token.
    uint32_t first = 0, last = 0;
    bool breakBefore = false;  // a line may begin with this token
    float width = 0;
    int px = 0;
};

std::vector<Token> Tokenize(const std::vector<RichRun>& runs) {
    std::vector<Token> out;
    for (size_t r = 0; r < runs.size(); ++r) {
        std::string_view s = runs[r].text;
        size_t i = 0;
        while (i < s.size()) {
            size_t start = i;
            uint32_t c = NextCodepoint(s, i);
            // Carriage returns are dropped, so "\r\n" gives a single Newline.
            if (c == '\r') continue;
            Token::Kind kind = c == '\n' ? Token::Newline : IsSpace(c) ? Token::Space : IsCjk(c) ? Token::Cjk : Token::Word;
            // Words join only within a run, because a token has just one run to take its font
            // from. A word that changes style midway becomes several tokens, held together below
            // by `glued`.
            if (kind == Token::Word && !out.empty() && out.back().kind == Token::Word && out.back().run == r) {
                // The word goes on (tokens of one run are contiguous).
                Token& w = out.back();
                w.text.append(s.substr(start, i - start));
                w.last = c;
                continue;
            }
            Token t;
            t.kind = kind;
            t.run = r;
            t.text = std::string(s.substr(start, i - start));
            t.first = t.last = c;
            out.push_back(std::move(t));
        }
    }
    // Break opportunities.
    for (size_t k = 0; k < out.size(); ++k) {
        Token& t = out[k];
        if (k == 0 || t.kind == Token::Newline) continue;
        const Token& p = out[k - 1];
        // A blank on either side allows a break whatever the characters are, before the rules on
        // line starts and ends are asked.
        if (t.kind == Token::Space || p.kind == Token::Space || p.kind == Token::Newline) {
            t.breakBefore = true;
            continue;
        }
        bool glued = p.kind == Token::Word && t.kind == Token::Word;  // one word across a style change
        // In "「あ」" no break is allowed: 「 may not end a line and 」 may not begin one.
        t.breakBefore = !glued && !NoLineStart(t.first) && !NoLineEnd(p.last);
    }
    return out;
}

// Splits a word too long for any line into its letters.
void SplitLongWords(std::vector<Token>& toks, float maxWidth, const std::vector<RichRun>& runs, TextMetrics& m) {
    std::vector<Token> out;
    out.reserve(toks.size());
    for (auto& t : toks) {
        if (t.kind != Token::Word || t.width <= maxWidth) {
            out.push_back(std::move(t));
            continue;
        }
        size_t i = 0;
        bool firstLetter = true;
        while (i < t.text.size()) {
            size_t start = i;
            uint32_t c = NextCodepoint(t.text, i);
            Token l;
            l.kind = Token::Word;
            l.run = t.run;
            l.text = t.text.substr(start, i - start);
            l.first = l.last = c;
            l.px = t.px;
            // The first letter keeps the word's own break rule; later ones may begin a line unless
            // they are marks such as a closing bracket.
            l.breakBefore = firstLetter ? t.breakBefore : !NoLineStart(c);
            l.width = m.Advance(l.text, l.px, runs[t.run].bold);
            firstLetter = false;
            out.push_back(std::move(l));
        }
    }
    toks = std::move(out);
}

// Rounds to whole pixels and never goes below 1: size 20 at 1.26 gives 25, and at 0.01 still gives
// 1.
int PixelSize(const RichRun& r, float pxPerUnit) { return std::max(1, static_cast<int>(std::lround(r.size * pxPerUnit))); }

// The width of a line's tokens plus token `extra`, measured piece by piece as drawn.
float DrawnWidth(const std::vector<Token>& toks, const std::vector<size_t>& line, size_t extra,
                 const std::vector<RichRun>& runs, TextMetrics& m) {
    // Neighbouring tokens of the same run and pixel size are joined and measured as one string,
    // because kerning across their borders is lost when they are measured apart.
    float w = 0;
    std::string text;
    // No token has this run, so the first add always sets run and px. Its flush finds no text and
    // never indexes runs with this value.
    size_t run = SIZE_MAX;
    int px = 0;
    auto flush = [&] {
        if (!text.empty()) w += m.Advance(text, px, runs[run].bold);
        text.clear();
    };
    auto add = [&](size_t k) {
        const Token& t = toks[k];
        if (t.run != run || t.px != px) {
            flush();
            run = t.run;
            px = t.px;
        }
        text += t.text;
    };
    for (size_t k : line) add(k);
    add(extra);
    flush();
    return w;
}

// Lines as lists of token indices, before anything is placed.
struct BrokenLines {
    // The three lists stay in step with one entry per line, and begin with one line so that empty
    // text still has a line to measure.
    std::vector<std::vector<size_t>> lines{1};
    std::vector<size_t> style{0};       // a token whose run sizes an empty line
    std::vector<bool> wrapped{false};   // the line goes on from the one before it
};

// Greedy filling up to maxWidth (without `wrap`, only at newlines).
BrokenLines BreakLines(const std::vector<Token>& toks, float maxWidth, bool wrap, const std::vector<RichRun>& runs,
                       TextMetrics& m) {
    BrokenLines out;
    auto& lines = out.lines;
    // The sum of the single token widths, a cheap first test: with maxWidth 200, the line is
    // measured as a whole only once this sum passes 180.
    float x = 0;
    bool wrappedStart = false;
    for (size_t k = 0; k < toks.size(); ++k) {
        const Token& t = toks[k];
        if (t.kind == Token::Newline) {
            // A newline gives its style both to the line it ends and to the one it opens. In
            // "A\n\nB" the empty line therefore gets its height from the newline that ends it.
            out.style.back() = k;
            lines.emplace_back();
            out.style.push_back(k);
            out.wrapped.push_back(false);
            x = 0;
            wrappedStart = false;
            continue;
        }
        auto& cur = lines.back();
        // Blanks are dropped at the start of a wrapped line only; those after a real newline stay
        // as indentation.
        if (t.kind == Token::Space && cur.empty() && wrappedStart) continue;
        // Words measured one by one come out a little narrower than the line they make
        // (kerning, overhangs): the test measures the line as it would be drawn.
        if (wrap && !cur.empty() && t.kind != Token::Space && x + t.width > maxWidth * 0.9f &&
            DrawnWidth(toks, cur, k, runs, m) > maxWidth + 0.5f) {
            std::vector<size_t> carry;
            if (!t.breakBefore) {
                // Move the tail from the last break opportunity along with this token.
                for (size_t j = cur.size(); j-- > 1;) {
                    if (toks[cur[j]].breakBefore) {
                        // With "あいう「" on the line and え next, え may not be parted from 「, so 「
                        // moves down and あいう stays. The search stops before index 0, so the old
                        // line always keeps a token.
                        carry.assign(cur.begin() + static_cast<long>(j), cur.end());
                        cur.resize(j);
                        break;
                    }
                }
                // No opportunity at all: break here anyway rather than overflow.
            }
            // Adding a line may move the others in memory, so `cur` is no longer valid from here
            // on and lines.back() is used instead.
            lines.emplace_back();
            out.style.push_back(k);
            out.wrapped.push_back(true);
            wrappedStart = true;
            x = 0;
            for (size_t c : carry) {
                if (toks[c].kind == Token::Space && lines.back().empty()) continue;
                lines.back().push_back(c);
                x += toks[c].width;
            }
        }
        // A token on an empty line is placed without a width test, so one wider than maxWidth
        // overflows instead of starting new lines without end.
        lines.back().push_back(k);
        x += t.width;
    }
    return out;
}

// A Japanese paragraph does not end on a lone character ("い。" on a line of its own):
// the last break unit of the line before comes down to it when the two fit.
void KeepLastCharacterCompany(BrokenLines& b, const std::vector<Token>& toks, float maxWidth,
                              const std::vector<RichRun>& runs, TextMetrics& m) {
    auto& lines = b.lines;
    for (size_t li = 1; li < lines.size(); ++li) {
        auto& last = lines[li];
        auto& prev = lines[li - 1];
        // A paragraph ends at the last line, or where the next line was opened by a newline and
        // not by wrapping.
        bool endsParagraph = li + 1 == lines.size() || !b.wrapped[li + 1];
        // Lines that were not wrapped are left alone, which makes this pass do nothing when
        // wrapping is off.
        if (!b.wrapped[li] || !endsParagraph || last.empty() || last.size() > 2 || prev.size() < 2) continue;
        bool lone = true;
        // "い。" counts as lone because 。 cannot be parted from い; "いう" does not, as a line may
        // break between the two.
        for (size_t j = 0; j < last.size(); ++j)
            lone &= toks[last[j]].kind == Token::Cjk && (j == 0 || !toks[last[j]].breakBefore);
        if (!lone) continue;
        // Walks back to the start of the last unit that may begin a line. With "また" above "い。", た
        // comes down and the last line becomes "たい。".
        size_t j = prev.size() - 1;
        while (j > 0 && !toks[prev[j]].breakBefore) --j;
        // Moving the unit would leave the line before empty, so the lone character stays.
        if (j == 0) continue;
        std::vector<size_t> joined(prev.begin() + static_cast<long>(j), prev.end());
        joined.insert(joined.end(), last.begin(), last.end());
        // DrawnWidth takes the final token apart from the list, so it is taken off for the test
        // and put back afterwards.
        size_t end = joined.back();
        joined.pop_back();
        if (DrawnWidth(toks, joined, end, runs, m) > maxWidth + 0.5f) continue;
        joined.push_back(end);
        prev.resize(j);
        last = std::move(joined);
    }
}

// Broken lines become lines of pieces, each with its width, height, ascent and place.
void MeasureLines(BrokenLines& b, const std::vector<Token>& toks, float pxPerUnit, float lineSpacing,
                  const std::vector<RichRun>& runs, TextMetrics& m, TextLayout& out) {
    auto widthOf = [&](const std::vector<size_t>& l) {
        float w = 0, trailing = 0;
        for (size_t k : l) {
            w += toks[k].width;
            // Counts the blanks since the last visible token and starts again from zero at each
            // new one, so only blanks at the end are left out.
            trailing = toks[k].kind == Token::Space ? trailing + toks[k].width : 0;
        }
        return w - trailing;
    };
    auto& lines = b.lines;
    float y = 0, maxW = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        auto& l = lines[li];
        while (!l.empty() && toks[l.back()].kind == Token::Space) l.pop_back();
        LaidLine line;
        for (size_t k : l) {
            const Token& t = toks[k];
            // Tokens of the same run and pixel size share a piece, so that each piece can be drawn
            // as one string in one font.
            if (line.pieces.empty() || line.pieces.back().run != t.run || line.pieces.back().px != t.px) {
                LaidPiece p;
                p.run = t.run;
                p.px = t.px;
                line.pieces.push_back(p);
            }
            line.pieces.back().text += t.text;
        }
        // Each piece is drawn as one string: place the next one where it really ends.
        float at = 0;
        for (auto& p : line.pieces) {
            p.x = at;
            at += m.Advance(p.text, p.px, runs[p.run].bold);
        }
        // Takes the larger of the two measures, the tokens' sum and the pieces' real end, so the
        // width given falls short of neither.
        line.width = std::max(widthOf(l), at);
        auto measureStyle = [&](size_t run, int size) {
            line.height = std::max(line.height, m.Height(size, runs[run].bold));
            line.ascent = std::max(line.ascent, m.Ascent(size, runs[run].bold));
        };
        for (auto& p : line.pieces) measureStyle(p.run, p.px);
        if (line.pieces.empty()) {
            // An empty line has no pieces to give it a height, so it takes that of its style
            // token's run. Text without tokens falls back to run 0, and without runs the height
            // stays 0.
            size_t k = b.style[li];
            size_t run = k < toks.size() ? toks[k].run : 0;
            if (!runs.empty()) measureStyle(run, PixelSize(runs[std::min(run, runs.size() - 1)], pxPerUnit));
        }
        line.y = y;
        y += line.height * (li + 1 < lines.size() ? lineSpacing : 1.0f);
        maxW = std::max(maxW, line.width);
        out.lines.push_back(std::move(line));
    }
    out.width = maxW;
    out.height = y;
}

}  // namespace

// The caller must make sure that i < s.size(). Every path moves i on by at least one byte, so
// loops over a text always end.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xE3 >> 4 is 14, so three bytes. A stray
    // continuation byte gives 0.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            // Only the lead byte is skipped, so that the byte which broke the sequence is read
            // afresh as a possible start.
            ++i;
            return 0xFFFD;
        }
        // Each further byte adds six bits: E3 81 82 goes 3, 193, 12354, which is U+3042 (あ).
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += n;
    return cp;
}

std::vector<RichRun> ParseRichText(std::string_view text, bool rich, float size, bool bold) {
    std::vector<RichRun> runs;
    Style base{size, bold, false, 0, 0, 0, 255};
    auto emit = [&](const Style& st, std::string_view piece) {
        if (piece.empty()) return;
        RichRun r;
        r.size = st.size;
        r.bold = st.bold;
        r.hasColor = st.hasColor;
        r.r = st.r;
        r.g = st.g;
        r.b = st.b;
        r.a = st.a;
        // Text whose style did not really change goes on in the same run, so "<i>a</i>b" gives one
        // run "ab".
        if (!runs.empty() && runs.back().SameStyle(r)) {
            runs.back().text.append(piece);
            return;
        }
        r.text = std::string(piece);
        runs.push_back(std::move(r));
    };
    if (!rich) {
        emit(base, text);
        return runs;
    }
    // Colours and sizes have stacks of their own, and bold a counter, so tags may close in any
    // order. Only the colour fields of `colors` and the size of `sizes` are read back.
    std::vector<Style> colors, sizes;
    int boldDepth = 0;
    auto current = [&] {
        Style s = base;
        if (!sizes.empty()) s.size = sizes.back().size;
        if (!colors.empty()) {
            s.hasColor = true;
            s.r = colors.back().r;
            s.g = colors.back().g;
            s.b = colors.back().b;
            s.a = colors.back().a;
        }
        // A label that is bold to begin with stays bold, whatever </b> tags it holds.
        s.bold = base.bold || boldDepth > 0;
        return s;
    };
    size_t i = 0, textStart = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t close = text.find('>', i);
        if (close == std::string_view::npos) {
            // With no '>' left, no further tag can be complete. A possible tag start is hidden by
            // moving textStart to the end; otherwise the loop stops and the rest is emitted as
            // text.
            if (IsTagPrefix(text.substr(i + 1))) {
                emit(current(), text.substr(textStart, i - textStart));
                textStart = i = text.size();
            }
            break;
        }
        std::string_view body = text.substr(i + 1, close - i - 1);
        std::string name = Lower(body.substr(0, body.find('=')));
        std::string_view value = body.find('=') == std::string_view::npos ? std::string_view{} : body.substr(body.find('=') + 1);
        Style next = current();
        bool tag = true;
        enum { Keep, PushColor, PopColor, PushSize, PopSize, BoldOn, BoldOff } op = Keep;
        if (name == "color" && ParseColor(value, next)) op = PushColor;
        else if (name == "/color" && value.empty()) op = PopColor;
        else if (name == "size" && ParseSize(value, current().size, next.size)) op = PushSize;
        else if (name == "/size" && value.empty()) op = PopSize;
        else if (name == "b" && value.empty()) op = BoldOn;
        else if (name == "/b" && value.empty()) op = BoldOff;
        else if ((name == "i" || name == "/i") && value.empty()) op = Keep;
        else tag = false;
        if (!tag) {
            // Moves past the '<' alone, since a real tag may start before the '>' that was found:
            // in "a < <b>x" the second '<' is still recognised. textStart stays put, so the
            // character remains in the text.
            i = i + 1;  // literal '<'
            continue;
        }
        // The text before the tag is emitted first, while current() still gives the style it was
        // written in.
        emit(current(), text.substr(textStart, i - textStart));
        switch (op) {
            case PushColor: colors.push_back(next); break;
            case PopColor: if (!colors.empty()) colors.pop_back(); break;
            case PushSize: sizes.push_back(next); break;
            case PopSize: if (!sizes.empty()) sizes.pop_back(); break;
            case BoldOn: ++boldDepth; break;
            case BoldOff: if (boldDepth > 0) --boldDepth; break;
            case Keep: break;
        }
        i = textStart = close + 1;
    }
    emit(current(), text.substr(textStart));
    return runs;
}

TextLayout LayoutRichText(const std::vector<RichRun>& runs, float pxPerUnit, float maxWidth, float maxHeight, bool wrap,
                          float lineSpacing, TextMetrics& m) {
    TextLayout out;
    out.scale = pxPerUnit;
    std::vector<Token> toks = Tokenize(runs);
    for (auto& t : toks) {
        // The pixel size must be set before the width is measured with it. Newlines keep width 0.
        t.px = PixelSize(runs[t.run], pxPerUnit);
        if (t.kind != Token::Newline) t.width = m.Advance(t.text, t.px, runs[t.run].bold);
    }
    if (wrap) SplitLongWords(toks, maxWidth, runs, m);
    BrokenLines lines = BreakLines(toks, maxWidth, wrap, runs, m);
    KeepLastCharacterCompany(lines, toks, maxWidth, runs, m);
    MeasureLines(lines, toks, pxPerUnit, lineSpacing, runs, m, out);
    // Half a pixel is allowed for rounding, as in the line breaking. Without `wrap`, a line wider
    // than maxWidth makes this false.
    out.fits = out.height <= maxHeight + 0.5f && out.width <= maxWidth + 0.5f;
    return out;
}

TextLayout FitRichText(const std::vector<RichRun>& runs, float fontSize, float minFontSize, float pixelScale, float maxWidth,
                       float maxHeight, bool wrap, float lineSpacing, TextMetrics& m) {
    if (fontSize <= 0) fontSize = 1;
    minFontSize = std::clamp(minFontSize, 1.0f, fontSize);
    auto at = [&](float size) {
        // Scales all runs together, so <size> tags shrink in proportion: with pixelScale 2 and
        // fontSize 20, size 15 gives 1.5 pixels a unit, and a 30-unit tag 45 pixels.
        return LayoutRichText(runs, pixelScale * size / fontSize, maxWidth, maxHeight, wrap, lineSpacing, m);
    };
    TextLayout best = at(fontSize);
    if (best.fits || minFontSize >= fontSize) return best;
    // Sizes fontSize-1, fontSize-2, ... down to minFontSize; a smaller size never
    // needs more room, so the largest that fits is found by halving.
    int steps = static_cast<int>(std::ceil(fontSize - minFontSize));
    // From 20 down to 12.5 there are 8 steps: 19, 18 and so on to 13, then 12.5, where the last
    // whole step is held at the minimum.
    auto sizeAt = [&](int i) { return std::max(minFontSize, fontSize - static_cast<float>(i)); };
    // The smallest size is tried first: if even that overflows, no other needs trying, and its
    // layout is returned with `fits` false.
    TextLayout smallest = at(sizeAt(steps));
    if (!smallest.fits) return smallest;
    int lo = 0, hi = steps;  // lo does not fit, hi fits
    best = std::move(smallest);
    while (hi - lo > 1) {
        // `best` always holds the layout for `hi`. Eight steps take three more layouts, as the gap
        // goes 8, 4, 2, 1.
        int mid = (lo + hi) / 2;
        TextLayout l = at(sizeAt(mid));
        if (l.fits) {
            hi = mid;
            best = std::move(l);
        } else {
            lo = mid;
        }
    }
    return best;
}
