// The subscriber notation, in both languages: what it writes reads back as the
// number, exactly in Japanese (億 and 万 groups) and within the rounding of
// the English notation (hundredths of K, M or G, halves up).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/LocalizeManager.h"
#include "data/NumText.h"

namespace {

using u128 = unsigned __int128;

[[noreturn]] void Fail(const char* what, int64_t v, const std::string& text) {
    std::fprintf(stderr, "%s: %lld written as \"%s\"\n", what, static_cast<long long>(v), text.c_str());
    std::abort();
}

// Digits from `i`; false when there are none.
bool Digits(const std::string& s, size_t& i, u128& out, size_t& count) {
    out = 0;
    count = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        out = out * 10 + static_cast<unsigned>(s[i] - '0');
        ++i;
        if (++count > 30) return false;
    }
    return count > 0;
}

u128 Magnitude(int64_t v) { return v < 0 ? u128(0) - static_cast<u128>(static_cast<__int128>(v)) : u128(v); }

void CheckJapanese(int64_t v, const std::string& s) {
    size_t i = 0;
    bool negative = !s.empty() && s[0] == '-';
    if (negative) ++i;
    if (negative != (v < 0)) Fail("the sign is wrong", v, s);
    u128 total = 0;
    int stage = 0;  // 0: nothing yet, 1: after 億, 2: after 万, 3: the ones
    static const std::string kOku = "億", kMan = "万";
    while (i < s.size()) {
        u128 n;
        size_t count;
        if (!Digits(s, i, n, count)) Fail("a group without digits", v, s);
        if (count > 1 && s[i - count] == '0') Fail("a group with a leading zero", v, s);
        if (n == 0 && v != 0) Fail("an empty group is written", v, s);
        if (s.compare(i, kOku.size(), kOku) == 0) {
            if (stage >= 1) Fail("億 out of place", v, s);
            total += n * 100000000;
            i += kOku.size();
            stage = 1;
        } else if (s.compare(i, kMan.size(), kMan) == 0) {
            if (stage >= 2 || n >= 10000) Fail("万 out of place or too large", v, s);
            total += n * 10000;
            i += kMan.size();
            stage = 2;
        } else {
            if (i != s.size() || n >= 10000 || stage >= 3) Fail("the ones out of place", v, s);
            total += n;
            stage = 3;
        }
    }
    if (stage == 0) Fail("no digits", v, s);
    if (total != Magnitude(v)) Fail("the Japanese notation does not read back exactly", v, s);
}

void CheckEnglish(int64_t v, const std::string& s) {
    size_t i = 0;
    bool negative = !s.empty() && s[0] == '-';
    if (negative) ++i;
    if (negative != (v < 0)) Fail("the sign is wrong", v, s);
    u128 whole, frac = 0;
    size_t count, fracDigits = 0;
    if (!Digits(s, i, whole, count)) Fail("no digits", v, s);
    if (count > 1 && s[i - count] == '0') Fail("a leading zero", v, s);
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!Digits(s, i, frac, fracDigits) || fracDigits > 2) Fail("not one or two decimals", v, s);
        if (s[i - 1] == '0') Fail("a trailing zero", v, s);
        if (fracDigits == 1) frac *= 10;
    }
    u128 scale = 1;
    if (i < s.size()) {
        switch (s[i]) {
            case 'K': scale = 1000; break;
            case 'M': scale = 1000000; break;
            case 'G': scale = 1000000000; break;
            default: Fail("an unknown unit", v, s);
        }
        ++i;
    }
    if (i != s.size()) Fail("text after the unit", v, s);
    const u128 a = Magnitude(v);
    // The unit: none up to 1000, then K, M and G above 1000, a million and a thousand million.
    u128 expected = a > 1000000000 ? 1000000000 : a > 1000000 ? 1000000 : a > 1000 ? 1000 : 1;
    if (scale != expected) Fail("the wrong unit", v, s);
    if (scale == 1 && fracDigits) Fail("decimals without a unit", v, s);
    // |shown - a| <= scale / 200, in hundredths of the unit.
    u128 shown = (whole * 100 + frac) * scale, exact = a * 100;
    u128 error = shown > exact ? shown - exact : exact - shown;
    if (error * 2 > scale * 100) Fail("the English notation is off by more than its rounding", v, s);
    if (scale == 1 && error != 0) Fail("a small number is not exact", v, s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int64_t v = 0;
    std::memcpy(&v, data, std::min(size, sizeof v));
    // Short inputs stand for small numbers, where the units change.
    if (size < sizeof v && size > 0) v = static_cast<int64_t>(v % 20000000000LL) - (data[0] & 1 ? 10000000000LL : 0);
    LocalizeManager::isLoad = true;
    LocalizeManager::SetSystemLanguage(22);
    CheckJapanese(v, NumText::Kanketa(v));
    LocalizeManager::SetSystemLanguage(10);
    CheckEnglish(v, NumText::Kanketa(v));
    return 0;
}
