#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A table that cannot be read: names the file, the line and the reason
// ("content/CSV/param.csv:12: value \"abc\" is not a number").
struct CsvError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One row of cells, with the line of the text on which it began.
struct CsvRow {
    std::vector<std::string> cells;
    int line = 0;
    size_t size() const { return cells.size(); }
    const std::string& operator[](size_t i) const { return cells[i]; }
};
using CsvRows = std::vector<CsvRow>;

// The reader of the game's comma-separated tables.
class CsvReader {
public:
    // The tokenizer: the whole text of a table into rows of cell texts.
    // An unterminated quote throws std::invalid_argument("\"が不正").
    CsvRows CsvToArrayList(const std::string& csvText);
    static void NewArray(const std::string& text, CsvRows& rows);
    static void DeleteComment(CsvRows& rows);
    static void DeleteHeadNull(CsvRows& rows);

    // Cell numbers; an empty cell is 0; anything else that is not a number throws std::invalid_argument.
    static int Int(const std::string& a);
    static double Double(const std::string& a);
    static float Float(const std::string& a);
    static std::optional<std::vector<int>> Ints(const std::string& a);
    static std::optional<std::vector<std::vector<int>>> Ints2(const std::string& a);
    static void IntSplit(int& min, int& max, const std::string& a);

    // The first place where a table's text is not UTF-8; a UTF-16 text (which no
    // table can be read from) is told at line 1.
    struct Utf8Fault {
        int line;
        bool utf16;
        std::string reason;
    };
    static std::optional<Utf8Fault> NotUtf8(const std::string& text);

    // Loads a text resource ("CSV/param") into filtered rows; errors name the file and line.
    // A UTF-16 text is refused; `fault`, when given, gets the text's first place that is not
    // UTF-8.
    static CsvRows LoadTable(const std::string& resource, std::optional<Utf8Fault>* fault = nullptr);
    // Loads a table as LoadTable does and keeps its rows for the next LoadTable of it (the
    // content check's read at start, for the game's load that follows), which takes them if
    // the text is still the same; the rows are not copied, and the reference holds until then.
    static const CsvRows& KeepTable(const std::string& resource, std::optional<Utf8Fault>* fault = nullptr);
    // "content/CSV/param.csv:12: reason"
    static std::string Where(const std::string& resource, int line, const std::string& reason);
};
