/*
 * Turns counts into short text and marks signed changes on labels. Kanketa splits the magnitude
 * into 億 and 万 groups when the language code is 22, and otherwise has Scaled shorten it for a G, M
 * or K suffix. The label methods leave the colour as it was for zero.
 */
#include "data/NumText.h"

#include "data/LocalizeManager.h"
#include "platform/Ui.h"

namespace {
// Exact quotient a / scale rounded to hundredths (halves up, a is a magnitude),
// with trailing zeros and then a trailing point removed.
std::string Scaled(uint64_t a, uint64_t scale) {
    uint64_t whole = a / scale;
    uint64_t rem = a % scale;  // < scale <= 10^9, so rem * 100 fits
    uint64_t hundredths = rem * 100 / scale;
    uint64_t rest = rem * 100 % scale;
    if (rest * 2 >= scale) ++hundredths;
    // Rounding can fill a whole unit: 1999999 over 1000000 gives 99 hundredths and a rest of
    // 999900, so the 100 carries and the text ends as "2".
    if (hundredths == 100) {
        ++whole;
        hundredths = 0;
    }
    // The point stops the trimming of zeros, so "10.00" ends as "10" and not "1".
    std::string s = std::to_string(whole) + "." + static_cast<char>('0' + hundredths / 10) +
                    static_cast<char>('0' + hundredths % 10);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

std::string NumText::Kanketa(int64_t p1) {
    if (p1 == 0) return "0";
    const bool negative = p1 < 0;
    // The magnitude, also for the lowest value, which has no positive counterpart.
    uint64_t a = negative ? 0 - static_cast<uint64_t>(p1) : static_cast<uint64_t>(p1);
    if (LocalizeManager::systemLanguage() == 22) {
        std::string s;
        // 123456789 gives "1億2345万6789". Empty groups are left out, so 100000005 gives "1億5".
        if (a >= 100000000) {
            s += std::to_string(a / 100000000) + "億";
            a %= 100000000;
        }
        if (a >= 10000) s += std::to_string(a / 10000) + "万";
        if (a % 10000 > 0) s += std::to_string(a % 10000);
        return negative ? "-" + s : s;
    }
    std::string body, suffix;
    // The limits themselves stay in the smaller unit: 1000 is "1000", 1001 is "1K" and 1234 is
    // "1.23K".
    if (a > 1000000000) {
        body = Scaled(a, 1000000000);
        suffix = "G";
    } else if (a > 1000000) {
        body = Scaled(a, 1000000);
        suffix = "M";
    } else if (a > 1000) {
        body = Scaled(a, 1000);
        suffix = "K";
    } else {
        body = std::to_string(a);
    }
    return (negative ? "-" : "") + body + suffix;
}

std::string NumText::Sign(int32_t v) { return v > 0 ? "+" : ""; }
std::string NumText::Sign(int64_t v) { return v > 0 ? "+" : ""; }

void NumText::TextColorNum(Label* varText, int64_t v) {
    if (!varText) throw MissingReference("NumText::TextColorNum: no label");
    if (v > 0)
        varText->color = GainColor;
    else if (v < 0)
        varText->color = LossColor;
}

void NumText::TextVar(Label* varText, int32_t v) {
    if (!varText) throw MissingReference("NumText::TextVar: no label");
    if (v > 0) {
        varText->SetText("+" + std::to_string(v));
        varText->color = GainColor;
    } else {
        varText->SetText(std::to_string(v));
        if (v < 0) varText->color = LossColor;
    }
}
