#pragma once
// Shared by the table loaders of src/data: reading one cell with a name for
// the error, and loading a whole table row by row.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/CsvReader.h"
#include "platform/Log.h"

namespace table {

// Reads a cell with `read`; a bad cell becomes a CsvError naming the file, the
// row's line and what the cell is ("value \"abc\" is not a number").
template <class Read>
auto Cell(const char* resource, const CsvRow& row, size_t index, const char* what, Read read) {
    try {
        return read(row.cells.at(index));
    } catch (const std::invalid_argument& e) {
        throw CsvError(CsvReader::Where(resource, row.line, std::string(what) + " " + e.what()));
    }
}

// Throws when a row has fewer cells than the table needs.
inline void NeedCells(const char* resource, const CsvRow& row, size_t count, const char* columns) {
    if (row.size() < count)
        throw CsvError(CsvReader::Where(resource, row.line,
                                        "a row needs " + std::to_string(count) + " cells (" + columns + "), found " +
                                            std::to_string(row.size())));
}

// Loads `resource` into a table: each row through `parse`, each record handed to
// `add` in file order. A failure stops the load at that row, is logged, and
// leaves the rows added so far. Returns the failure's message, or "".
template <class Parse, class Add>
std::string Load(const char* resource, Parse parse, Add add) {
    try {
        const CsvRows rows = CsvReader::LoadTable(resource);
        // The ids read so far with the line of each, sorted: one allocation for the table
        // (its ids mostly come in order, so each goes at the end).
        std::vector<std::pair<long long, int>> firstLine;
        firstLine.reserve(rows.size());
        for (const CsvRow& row : rows) {
            auto [id, data] = parse(row);
            const auto key = static_cast<long long>(id);
            auto it = std::lower_bound(firstLine.begin(), firstLine.end(), key,
                                       [](const std::pair<long long, int>& e, long long k) { return e.first < k; });
            if (it != firstLine.end() && it->first == key)
                throw CsvError(CsvReader::Where(resource, row.line,
                                                "id " + std::to_string(id) + " appears again (first on line " +
                                                    std::to_string(it->second) + ")"));
            firstLine.insert(it, {key, row.line});
            add(id, std::move(data));
        }
    } catch (const CsvError& e) {
        Log::Error(e.what());
        return e.what();
    }
    return {};
}

}  // namespace table
