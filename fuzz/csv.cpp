// The table reader: the tokenizer, the comment and blank-row filters, the cell
// readers, and the four table loads and the content check (where the compiler
// builds it) on a table of any bytes.
//
// The tokenizer must give back what it was given: rows written out with every
// cell quoted read back as the same cells.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/ContentCheck.h"
#include "presentation/GameEntry.h"
#include "data/CsvReader.h"
#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/DataParam.h"
#include "data/TableLoad.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

std::string Quote(const std::string& cell) {
    std::string out = "\"";
    for (char c : cell) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

void RoundTrip(const CsvRows& rows) {
    std::string text;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r) text += '\n';
        for (size_t c = 0; c < rows[r].size(); ++c) text += (c ? "," : "") + Quote(rows[r][c]);
    }
    CsvRows again = CsvReader().CsvToArrayList(text);
    if (again.size() != rows.size()) Fail("rows written out read back as another number of rows", text);
    for (size_t r = 0; r < rows.size(); ++r)
        if (again[r].cells != rows[r].cells) Fail("a row written out reads back otherwise", text);
}

void Cells(const CsvRows& rows) {
    int cells = 0;
    for (const CsvRow& row : rows)
        for (const std::string& cell : row.cells) {
            if (++cells > 64) return;
            try {
                CsvReader::Int(cell);
            } catch (const std::invalid_argument&) {
            }
            try {
                CsvReader::Double(cell);
                CsvReader::Float(cell);
            } catch (const std::invalid_argument&) {
            }
            try {
                CsvReader::Ints2(cell);
            } catch (const std::invalid_argument&) {
            }
            int lo = 0, hi = 0;
            try {
                CsvReader::IntSplit(lo, hi, cell);
            } catch (const std::invalid_argument&) {
            }
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetQuiet(true);
    Resources::SetRoot(STREAMER_SOURCE_CONTENT);
    // The content check prints its findings.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the table the rest stands in for.
    static const char* const kTables[] = {DataParam::kResource, DataMes::kResource, DataGames::kResource, "CSV/staff"};
    const char* table = kTables[data[0] % 4];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    CsvRows rows;
    try {
        rows = CsvReader().CsvToArrayList(text);
    } catch (const std::invalid_argument& e) {
        if (std::string(e.what()) != "\"が不正") Fail("an unexpected tokenizer error", e.what());
        rows.clear();
    }
    int lastLine = 0;
    for (const CsvRow& row : rows) {
        if (row.cells.empty()) Fail("a row without cells", text);
        if (row.line <= lastLine) Fail("rows out of line order", text);
        lastLine = row.line;
    }
    if (!rows.empty()) RoundTrip(rows);
    CsvReader::DeleteComment(rows);
    CsvReader::DeleteHeadNull(rows);
    for (const CsvRow& row : rows)
        if (row.cells.empty() || row.cells[0].empty() || row.cells[0][0] == ';') Fail("a filtered row stayed", text);
    Cells(rows);

    // The load of that table, as the game does it.
    Resources::Override(table, text);
    switch (data[0] % 4) {
        case 0:
            DataParam::ResetForTests();
            DataParam::Init();
            break;
        case 1:
            DataMes::ResetForTests();
            DataMes::Init();
            break;
        case 2:
            DataGames::ResetForTests();
            DataGames::Init();
            break;
        default:
            try {
                for (const CsvRow& row : CsvReader::LoadTable(table)) {
                    table::NeedCells(table, row, 3, "style, ja, en");
                    table::Cell(table, row, 0, "style", CsvReader::Int);
                }
            } catch (const CsvError&) {
            }
    }
#ifdef STREAMER_FUZZ_CONTENT_CHECK
    CheckContent();
#endif
    Resources::ClearOverrides();
    return 0;
}
