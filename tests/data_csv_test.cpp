/*
 * Checks the CSV reader from raw text up to the parameter table built on it. The first tests split
 * text into rows with their line numbers, drop comment rows and turn cells into numbers, lists and
 * ranges. The ParamTable tests then load whole tables through DataParam, which loads on first use
 * and keeps the result, so they reset the state and put the text in place before the first read.
 * Bad cells throw in the reader, while the table load turns them into one logged line with file
 * and line number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/CsvReader.h"
#include "data/DataParam.h"
#include "data_support.h"

namespace {

using Cells = std::vector<std::vector<std::string>>;

// Cells and line numbers are compared apart, so a failure shows whether the splitting or the line
// counting went wrong.
Cells CellsOf(const CsvRows& rows) {
    Cells out;
    for (const CsvRow& r : rows) out.push_back(r.cells);
    return out;
}
std::vector<int> LinesOf(const CsvRows& rows) {
    std::vector<int> out;
    for (const CsvRow& r : rows) out.push_back(r.line);
    return out;
}

// lines holds, for each expected row, the line of the text on which that row starts, counted from
// 1.
struct TokenCase {
    const char* name;
    std::string text;
    Cells cells;
    std::vector<int> lines;
};

TEST(CsvTokenizer, SplitsTextIntoRowsAndCells) {
    const TokenCase cases[] = {
        {"lf line ends", "a,b\nc", {{"a", "b"}, {"c"}}, {1, 2}},
        {"crlf line ends and a final line end", "a,b\r\nc\r\n", {{"a", "b"}, {"c"}}, {1, 2}},
        {"blank lines around the text add no row", "\r\n\n\na\n\n\r\n", {{"a"}}, {4}},
        {"blanks before a cell skipped, after it trimmed", "a, b ,c", {{"a", "b", "c"}}, {1}},
        {"tab before a cell skipped", "\ta,\t b", {{"a", "b"}}, {1}},
        {"comma and doubled quotes inside quotes", "\"x,\"\"y\"\"\",z", {{"x,\"y\"", "z"}}, {1}},
        {"stray characters after a closing quote", "\"ab\"cd,e", {{"ab", "e"}}, {1}},
        {"blank then a quoted cell", " \"q\" ,r", {{"q", "r"}}, {1}},
        {"quote inside a plain cell is text", "x\"y,z", {{"x\"y", "z"}}, {1}},
        {"quote as the very last character", "a,\"b\"", {{"a", "b"}}, {1}},
        {"quoted line break continues the row", "\"a\nb\",c\nd", {{"a\nb", "c"}, {"d"}}, {1, 3}},
        {"quoted crlf keeps its cr", "\"a\r\nb\",c\r\nd", {{"a\r\nb", "c"}, {"d"}}, {1, 3}},
        {"quoted cell keeps its blanks", "\" a \",b", {{" a ", "b"}}, {1}},
        {"comma at the end adds an empty cell", "a,\nb", {{"a", ""}, {"b"}}, {1, 2}},
        {"empty line in the middle is one empty cell", "a\n\nb", {{"a"}, {""}, {"b"}}, {1, 2, 3}},
        {"line of blanks is one empty cell", "a\n \t \nb", {{"a"}, {""}, {"b"}}, {1, 2, 3}},
        {"empty text is one empty cell", "", {{""}}, {1}},
        {"empty first cell", ",5,note", {{"", "5", "note"}}, {1}},
        {"trailing full-width space trimmed", "日本語\u3000,x", {{"日本語", "x"}}, {1}},
        {"quoted full-width space kept", "\"日本語\u3000\",x", {{"日本語\u3000", "x"}}, {1}},
        {"leading full-width space kept", "\u3000a", {{"\u3000a"}}, {1}},
        {"every kind of trailing white space",
         "a \t\v\f\u0085\u00A0\u1680\u2000\u2005\u200A\u2028\u2029\u202F\u205F\u3000,b",
         {{"a", "b"}},
         {1}},
        {"look-alikes of white space stay", "a\u200B,b\u2030,c\u3001", {{"a\u200B", "b\u2030", "c\u3001"}}, {1}},
        {"cr before a comma trimmed", "a\r,b", {{"a", "b"}}, {1}},
    };
    for (const TokenCase& c : cases) {
        CsvRows rows = CsvReader().CsvToArrayList(c.text);
        EXPECT_EQ(CellsOf(rows), c.cells) << c.name;
        EXPECT_EQ(LinesOf(rows), c.lines) << c.name;
    }
}

TEST(CsvTokenizer, UnterminatedQuoteFails) {
    // A doubled quote is a quote character and does not close the cell, so in the last two texts
    // the cell is still open at the end.
    for (const std::string text : {"a,\"bc\nd", "\"", "a\n\"ab\"\"", "x,\"y\"\"z"}) {
        try {
            CsvReader().CsvToArrayList(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "\"が不正") << text;
        }
    }
}

TEST(CsvTokenizer, CommentsAndRowsWithAnEmptyFirstCellAreDropped) {
    CsvRows rows;
    CsvReader::NewArray(";id,value\n  ;x\n\";q\",1\nx;y,1\n,5,note\n\n7,1", rows);
    CsvReader::DeleteComment(rows);
    CsvReader::DeleteHeadNull(rows);
    EXPECT_EQ(CellsOf(rows), (Cells{{"x;y", "1"}, {"7", "1"}}));
    EXPECT_EQ(LinesOf(rows), (std::vector<int>{4, 7}));
}

TEST(CsvCells, IntegersAndNumbers) {
    struct IntCase {
        std::string text;
        bool ok;
        int value;
    };
    // An empty cell counts as 0, but a cell of blanks alone is an error. Both ends of the 32-bit
    // range are accepted, and one step beyond either throws instead of wrapping.
    const IntCase ints[] = {
        {"", true, 0},          {"42", true, 42},       {" 42\t", true, 42},   {"-7", true, -7},
        {"+3", true, 3},        {"2147483647", true, 2147483647},            {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
        {"1.5", false, 0},      {"abc", false, 0},      {"1e3", false, 0},     {"-", false, 0},
        {" ", false, 0},        {"1 2", false, 0},      {"\u3000" "1", false, 0},
    };
    for (const IntCase& c : ints) {
        if (c.ok) {
            EXPECT_EQ(CsvReader::Int(c.text), c.value) << '"' << c.text << '"';
        } else {
            EXPECT_THROW(CsvReader::Int(c.text), std::invalid_argument) << '"' << c.text << '"';
        }
    }

    struct RealCase {
        std::string text;
        bool ok;
        double value;
    };
    // Only plain decimal notation is accepted: hex, inf and nan are refused, and so is 1e999,
    // which is too large for a double.
    const RealCase reals[] = {
        {"", true, 0},       {"2.5", true, 2.5},   {" -1e3 ", true, -1000}, {".5", true, 0.5},
        {"5.", true, 5},     {"+0.1", true, 0.1},  {"1E-2", true, 0.01},    {"7", true, 7},
        {"abc", false, 0},   {"0x10", false, 0},   {"inf", false, 0},       {"nan", false, 0},
        {"1e", false, 0},    {".", false, 0},      {"1.2.3", false, 0},     {"1e999", false, 0},
    };
    for (const RealCase& c : reals) {
        if (c.ok) {
            EXPECT_DOUBLE_EQ(CsvReader::Double(c.text), c.value) << '"' << c.text << '"';
            EXPECT_FLOAT_EQ(CsvReader::Float(c.text), static_cast<float>(c.value)) << '"' << c.text << '"';
        } else {
            EXPECT_THROW(CsvReader::Double(c.text), std::invalid_argument) << '"' << c.text << '"';
        }
    }
}

TEST(CsvCells, IntegerListsGridsAndRanges) {
    EXPECT_EQ(CsvReader::Ints(""), std::vector<int>{});
    EXPECT_EQ(CsvReader::Ints("1, 2,3"), (std::vector<int>{1, 2, 3}));
    // A comment gives nullopt, which callers can tell apart from the empty list that an empty cell
    // gives.
    EXPECT_EQ(CsvReader::Ints(";only a comment"), std::nullopt);
    // An empty entry inside a list is an error, although Int reads an empty cell on its own as 0.
    EXPECT_THROW(CsvReader::Ints("1,,2"), std::invalid_argument);

    using Grid = std::vector<std::vector<int>>;
    EXPECT_EQ(CsvReader::Ints2(""), Grid{});
    // The first row sets the width here: the shorter second row is filled up with 0, and below a
    // second row longer than the first throws.
    EXPECT_EQ(CsvReader::Ints2("\"1,2\",\"3\""), (Grid{{1, 2}, {3, 0}}));
    EXPECT_EQ(CsvReader::Ints2(";x"), std::nullopt);
    EXPECT_THROW(CsvReader::Ints2("\"1\",\"2,3\""), std::invalid_argument);

    int lo = -1, hi = -1;
    CsvReader::IntSplit(lo, hi, "3-8");
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(3, 8));
    // Without a dash neither output is written, so lo and hi still hold 3 and 8 from the call
    // before. Callers must set them beforehand.
    CsvReader::IntSplit(lo, hi, "5");
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(3, 8));
}

// The table is kept for the whole process, so it is reset on both sides of a test; otherwise one
// test would read the rows of another.
struct ParamTable : ::testing::Test {
    void SetUp() override { datatest::ResetState(); }
    void TearDown() override { datatest::ResetState(); }
    static std::string Where(int line) { return Resources::DisplayPath("CSV/param") + ":" + std::to_string(line) + ": "; }
    // Reading data() is what triggers the load, so the table's text must be set before this is
    // called.
    static std::map<int64_t, double> Values() {
        std::map<int64_t, double> out;
        for (const auto& [id, d] : DataParam::data()) out[id] = d.value;
        return out;
    }
};

TEST_F(ParamTable, LoadsRowsAndStopsAtTheFirstBadOneNamingFileAndLine) {
    struct Case {
        const char* name;
        std::string text;
        std::map<int64_t, double> values;
        std::string error;  // after "file:line: ", empty for none
        int line;
    };
    const Case cases[] = {
        {"comments, empty value, empty note", ";id,value,note\n7,,note\n8,2.5,\n9,-3,x", {{7, 0}, {8, 2.5}, {9, -3}}, "", 0},
        {"value not a number", "0,1,a\n; note\n7,abc,\n8,2,", {{0, 1}}, "value \"abc\" is not a number", 3},
        {"two cells", "0,1,\n7,3\n8,1,", {{0, 1}}, "a row needs 3 cells (id, value, note), found 2", 2},
        {"repeated id", "5,1,\n6,1,\n5,2,\n7,1,", {{5, 1}, {6, 1}}, "id 5 appears again (first on line 1)", 3},
        {"id not an integer", "1,1,\nx,1,", {{1, 1}}, "id \"x\" is not an integer", 2},
        {"id with a decimal point", "1.5,1,", {}, "id \"1.5\" is not an integer", 1},
        {"unterminated quote empties the table", "1,1,\n2,\"open,\n3,1,", {}, "a quoted cell is never closed (\"が不正)", 2},
    };
    for (const Case& c : cases) {
        datatest::ResetState();
        // The log has to exist before Values() starts the load, or the error line would be missed.
        datatest::ErrorLog log;
        datatest::UseTables(c.text);
        EXPECT_EQ(Values(), c.values) << c.name;
        if (c.error.empty()) {
            EXPECT_TRUE(log.lines.empty()) << c.name;
        } else {
            EXPECT_EQ(log.lines, std::vector<std::string>{Where(c.line) + c.error}) << c.name;
        }
    }
}

TEST_F(ParamTable, LoadsOnceAndNeverRetries) {
    datatest::ErrorLog log;
    datatest::UseTables("1,10,\n2,x,");
    // This first read loads the table: id 1 is stored, then the bad value of id 2 ends the load
    // with one logged line.
    EXPECT_EQ(DataParam::Int(1), 10);
    EXPECT_EQ(log.lines.size(), 1u);
    // A fixed file is not read again in this process: the table keeps what it had.
    Resources::Override("CSV/param", "1,10,\n2,20,");
    EXPECT_THROW(DataParam::Value(2), std::out_of_range);
    DataParam::Init();
    // Still one line, so neither the failed lookup nor the explicit Init tried the load again.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(DataParam::data().size(), 1u);
}

TEST_F(ParamTable, MissingFileLeavesItEmpty) {
    datatest::ErrorLog log;
    Resources::Forget("CSV/param");
    DataParam::ResetForTests();
    // The load happens on this access, so the log is checked only afterwards.
    EXPECT_TRUE(DataParam::data().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind(Resources::DisplayPath("CSV/param") + ": cannot be read", 0), 0u) << log.lines[0];
}

TEST_F(ParamTable, MissingIdNamesTheIdAndTheTable) {
    datatest::UseTables("1,2.9,\n2,-2.9,\n3,1e12,\n4,-1e300,");
    try {
        // The lookup must throw rather than return 0, since 0 is a valid value for a parameter.
        DataParam::Value(147);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "parameter 147 is missing from " + Resources::DisplayPath("CSV/param"));
    }
    // Integers are truncated toward zero.
    EXPECT_EQ(DataParam::Int(1), 2);
    // Truncation gives -2 for -2.9, where rounding down would give -3.
    EXPECT_EQ(DataParam::Int(2), -2);
    // 1e12 does not fit in 32 bits, so it must come through Long unclipped.
    EXPECT_EQ(DataParam::Long(3), 1000000000000);
    EXPECT_EQ(DataParam::Int(4), INT32_MIN);  // held in range rather than undefined
}

}  // namespace
