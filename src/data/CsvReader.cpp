#include "data/CsvReader.h"

#include <algorithm>
#include <map>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Resources.h"

namespace {

// An unterminated quote, with the line on which the quoted cell opened.
struct OpenQuote {
    int line = 0;
};

// The byte length of a white-space character that ends at `end` (exclusive), or 0.
// The set: tab, LF, VT, FF, CR, space, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
size_t TrailingSpaceLen(std::string_view s, size_t begin, size_t end) {
    auto at = [&](size_t back) { return static_cast<unsigned char>(s[end - back]); };
    size_t avail = end - begin;
    if (avail >= 1) {
        unsigned char c = at(1);
        if (c == 0x20 || (c >= 0x09 && c <= 0x0D)) return 1;
    }
    if (avail >= 2 && at(2) == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) return 2;
    if (avail >= 3) {
        unsigned char a = at(3), b = at(2), c = at(1);
        if (a == 0xE1 && b == 0x9A && c == 0x80) return 3;                // U+1680
        if (a == 0xE2 && b == 0x80 && c >= 0x80 && c <= 0x8A) return 3;   // U+2000-U+200A
        if (a == 0xE2 && b == 0x80 && (c == 0xA8 || c == 0xA9 || c == 0xAF)) return 3;  // U+2028 U+2029 U+202F
        if (a == 0xE2 && b == 0x81 && c == 0x9F) return 3;                // U+205F
        if (a == 0xE3 && b == 0x80 && c == 0x80) return 3;                // U+3000
    }
    return 0;
}

// The tokenizer. Lines are counted from 1 on the original text, so that a row
// names the line on which it began.
CsvRows Tokenize(const std::string& src) {
    size_t begin = 0, end = src.size();
    int line = 1;
    while (begin < end && (src[begin] == '\r' || src[begin] == '\n')) {
        if (src[begin] == '\n') ++line;
        ++begin;
    }
    while (end > begin && (src[end - 1] == '\r' || src[end - 1] == '\n')) --end;
    // The text between the blank lines at either end, read in place.
    const std::string_view text(src.data() + begin, end - begin);
    const size_t n = text.size();

    CsvRows rows;
    CsvRow row;
    row.line = line;
    size_t p = 0;
    // The next comma and line end at or after the scan position, found with memchr:
    // most cells are long texts with neither.
    auto next = [&](char c, size_t from) {
        const size_t at = text.find(c, from);
        return at == std::string_view::npos ? n : at;
    };
    size_t comma = next(',', 0), lineEnd = next('\n', 0);
    auto cellEnd = [&](size_t from) {
        if (comma < from) comma = next(',', from);
        if (lineEnd < from) lineEnd = next('\n', from);
        return std::min(comma, lineEnd);
    };
    // Lines counted up to `p`, the scan position.
    size_t counted = 0;
    auto advanceLines = [&](size_t upTo) {
        for (size_t at; counted < upTo && (at = next('\n', counted)) < upTo; counted = at + 1) ++line;
        counted = std::max(counted, upTo);
    };
    for (;;) {
        while (p < n && (text[p] == ' ' || text[p] == '\t')) ++p;
        size_t e;
        std::string value;
        if (p < n && text[p] == '"') {
            // The runs between doubled quotes, each taken whole; a doubled quote stands for one.
            size_t q = p + 1;
            for (;;) {
                const size_t c = text.find('"', q);
                if (c == std::string_view::npos) {
                    advanceLines(p);
                    throw OpenQuote{line};
                }
                const bool doubled = c + 1 < n && text[c + 1] == '"';
                value.append(text, q, c - q + (doubled ? 1 : 0));
                if (!doubled) {
                    e = cellEnd(c + 1);
                    break;
                }
                q = c + 2;
            }
        } else {
            e = cellEnd(p);
            size_t stop = e;
            while (size_t len = TrailingSpaceLen(text, p, stop)) stop -= len;
            value.assign(text, p, stop - p);
        }
        row.cells.push_back(std::move(value));
        if (e >= n || text[e] == '\n') {
            const size_t width = row.cells.size();
            rows.push_back(std::move(row));
            if (e >= n) break;
            row = CsvRow{};
            row.cells.reserve(width);  // rows of a table are mostly as wide as the last
            advanceLines(e + 1);
            row.line = line;
        }
        p = e + 1;
    }
    return rows;
}

bool IsNumberBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text without the blanks a number may carry before and after it.
std::string_view Stripped(const std::string& a) {
    size_t b = 0, e = a.size();
    while (b < e && IsNumberBlank(a[b])) ++b;
    while (e > b && IsNumberBlank(a[e - 1])) --e;
    return std::string_view(a).substr(b, e - b);
}

std::string Quoted(const std::string& a) { return "\"" + a + "\""; }

// Whether `s` is a decimal number: sign, digits, an optional "." fraction, an optional exponent.
bool IsDecimal(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == s.size();
}

// std::from_chars for floating point, where the C++ library has it; the
// browser build's (libc++ 13) has not, and gets strtod in the "C" locale
// (the text is already known to be a plain decimal).
template <class T>
std::from_chars_result FromChars(std::string_view s, T& v) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(s.data(), s.data() + s.size(), v);
#else
    std::string text(s);
    char* end = nullptr;
    errno = 0;
    v = static_cast<T>(std::strtod(text.c_str(), &end));
    std::errc ec = errno == ERANGE ? std::errc::result_out_of_range : end == text.c_str() ? std::errc::invalid_argument : std::errc();
    return {s.data() + (end - text.c_str()), ec};
#endif
}

template <class T>
T ParseReal(const std::string& a) {
    if (a.empty()) return 0;
    std::string_view s = Stripped(a);
    if (!IsDecimal(s)) throw std::invalid_argument(Quoted(a) + " is not a number");
    bool neg = s[0] == '-';
    if (s[0] == '+' || s[0] == '-') s.remove_prefix(1);
    T v{};
    auto [ptr, ec] = FromChars(s, v);
    if (ec == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large is an error.
        size_t epos = s.find_first_of("eE");
        bool tiny = epos != std::string_view::npos && epos + 1 < s.size() && s[epos + 1] == '-';
        if (!tiny) throw std::invalid_argument(Quoted(a) + " is out of range");
        v = 0;
    } else if (ec != std::errc() || ptr != s.data() + s.size()) {
        throw std::invalid_argument(Quoted(a) + " is not a number");
    }
    return neg ? -v : v;
}

}  // namespace

CsvRows CsvReader::CsvToArrayList(const std::string& csvText) {
    try {
        return Tokenize(csvText);
    } catch (const OpenQuote&) {
        throw std::invalid_argument("\"が不正");
    }
}

void CsvReader::NewArray(const std::string& text, CsvRows& rows) { rows = CsvReader().CsvToArrayList(text); }

void CsvReader::DeleteComment(CsvRows& rows) {
    std::erase_if(rows, [](const CsvRow& r) { return !r.cells.empty() && r.cells[0].starts_with(";"); });
}

void CsvReader::DeleteHeadNull(CsvRows& rows) {
    std::erase_if(rows, [](const CsvRow& r) { return r.cells.empty() || r.cells[0].empty(); });
}

int CsvReader::Int(const std::string& a) {
    if (a.empty()) return 0;
    std::string_view s = Stripped(a);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) throw std::invalid_argument(Quoted(a) + " is not an integer");
    int64_t v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) throw std::invalid_argument(Quoted(a) + " is not an integer");
        v = v * 10 + (c - '0');
        if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            throw std::invalid_argument(Quoted(a) + " is outside the 32-bit range");
    }
    if (neg) v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        throw std::invalid_argument(Quoted(a) + " is outside the 32-bit range");
    return static_cast<int>(v);
}

double CsvReader::Double(const std::string& a) { return ParseReal<double>(a); }
float CsvReader::Float(const std::string& a) { return ParseReal<float>(a); }

std::optional<std::vector<int>> CsvReader::Ints(const std::string& a) {
    if (a.empty()) return std::vector<int>{};
    CsvRows rows;
    NewArray(a, rows);
    DeleteComment(rows);
    DeleteHeadNull(rows);
    if (rows.empty()) return std::nullopt;
    std::vector<int> out;
    for (const std::string& cell : rows[0].cells) {
        if (cell.empty()) throw std::invalid_argument("an empty cell in the integer list " + Quoted(a));
        out.push_back(Int(cell));
    }
    return out;
}

std::optional<std::vector<std::vector<int>>> CsvReader::Ints2(const std::string& a) {
    if (a.empty()) return std::vector<std::vector<int>>{};
    CsvRows rows;
    NewArray(a, rows);
    DeleteComment(rows);
    DeleteHeadNull(rows);
    if (rows.empty()) return std::nullopt;
    std::vector<std::vector<int>> grid;
    size_t width = 0;
    for (size_t i = 0; i < rows[0].cells.size(); ++i) {
        auto line = Ints(rows[0].cells[i]);
        if (!line) throw std::invalid_argument("no integers in " + Quoted(rows[0].cells[i]));
        if (i == 0) width = line->size();
        if (line->size() > width)
            throw std::invalid_argument("row " + std::to_string(i) + " of " + Quoted(a) + " is longer than the first");
        line->resize(width, 0);
        grid.push_back(std::move(*line));
    }
    return grid;
}

void CsvReader::IntSplit(int& min, int& max, const std::string& a) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t dash = a.find('-', start);
        pieces.push_back(a.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    if (pieces.size() >= 2) {
        min = Int(pieces[0]);
        max = Int(pieces[1]);
    }
}

std::string CsvReader::Where(const std::string& resource, int line, const std::string& reason) {
    return Resources::DisplayPath(resource) + ":" + std::to_string(line) + ": " + reason;
}

namespace {
// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
size_t Utf8Length(const std::string& s, size_t at) {
    auto byte = [&](size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
    auto cont = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
    const unsigned lead = byte(0);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return cont(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned second = byte(1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) return 0;
        return cont(1) && cont(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned second = byte(1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) return 0;
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}
}  // namespace

std::optional<CsvReader::Utf8Fault> CsvReader::NotUtf8(const std::string& text) {
    // UTF-16: a byte-order mark, or the zero bytes of its ASCII letters.
    if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0 ||
        text.find('\0') < std::min<size_t>(text.size(), 256))
        return Utf8Fault{1, true, "not UTF-8 (UTF-16?)"};
    // Most texts are whole: one quick pass (eight plain ASCII bytes at a time) finds
    // that, and only a text with a fault is gone through again for its line.
    size_t whole = 0;
    while (whole < text.size()) {
        uint64_t eight;
        if (whole + 8 <= text.size() && (std::memcpy(&eight, text.data() + whole, 8), !(eight & 0x8080808080808080ULL))) {
            whole += 8;
            continue;
        }
        // Plain ASCII and the three-byte forms with no special case (all kana and most
        // kanji) are told at once; the rest by the full rule.
        const auto at = [&](size_t i) { return static_cast<unsigned char>(text[whole + i]); };
        const unsigned lead = at(0);
        if (lead < 0x80) {
            ++whole;
            continue;
        }
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && whole + 3 <= text.size() && (at(1) & 0xC0) == 0x80 &&
            (at(2) & 0xC0) == 0x80) {
            whole += 3;
            continue;
        }
        const size_t n = Utf8Length(text, whole);
        if (n == 0) break;
        whole += n;
    }
    if (whole >= text.size()) return std::nullopt;
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
        size_t n = Utf8Length(text, i);
        if (n == 0) {
            static const char* const kHex = "0123456789ABCDEF";
            const auto b = static_cast<unsigned char>(text[i]);
            return Utf8Fault{line, false,
                             std::string("not UTF-8 (byte 0x") + kHex[b >> 4] + kHex[b & 15] + " at byte " +
                                 std::to_string(i - lineStart + 1) + " of the line)"};
        }
        i += n;
    }
    return std::nullopt;
}

namespace {
// A table's text and what it read as, kept from the content check's read at start
// for the game's load that follows, which takes it (and it is forgotten) when the
// text is still the same.
struct TableRead {
    std::string text;
    std::optional<CsvReader::Utf8Fault> fault;
    CsvRows rows;
};
std::map<std::string, TableRead>& TableReads() {
    static std::map<std::string, TableRead> reads;
    return reads;
}

std::string TableText(const std::string& resource) {
    try {
        return Resources::LoadText(resource);
    } catch (const ResourceError& e) {
        throw CsvError(Resources::DisplayPath(resource) + ": cannot be read (" + e.what() + ")");
    }
}

// A table's text read into filtered rows.
TableRead ReadTable(const std::string& resource, std::string text) {
    TableRead read;
    read.fault = CsvReader::NotUtf8(text);
    // A table in another encoding reads as nonsense from its first line: one error says so.
    if (read.fault && read.fault->utf16)
        throw CsvError(CsvReader::Where(resource, read.fault->line, read.fault->reason));
    try {
        read.rows = Tokenize(text);
    } catch (const OpenQuote& q) {
        throw CsvError(CsvReader::Where(resource, q.line, "a quoted cell is never closed (\"が不正)"));
    }
    CsvReader::DeleteComment(read.rows);
    CsvReader::DeleteHeadNull(read.rows);
    read.text = std::move(text);
    return read;
}
}  // namespace

CsvRows CsvReader::LoadTable(const std::string& resource, std::optional<Utf8Fault>* fault) {
    std::string text = TableText(resource);
    auto& reads = TableReads();
    if (auto kept = reads.find(resource); kept != reads.end()) {
        TableRead read = std::move(kept->second);
        reads.erase(kept);
        if (read.text == text) {
            if (fault) *fault = read.fault;
            return std::move(read.rows);
        }
    }
    TableRead read = ReadTable(resource, std::move(text));
    if (fault) *fault = read.fault;
    return std::move(read.rows);
}

const CsvRows& CsvReader::KeepTable(const std::string& resource, std::optional<Utf8Fault>* fault) {
    auto kept = TableReads().insert_or_assign(resource, ReadTable(resource, TableText(resource))).first;
    if (fault) *fault = kept->second.fault;
    return kept->second.rows;
}
