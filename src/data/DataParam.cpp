/*
 * Loads a table of numbers once into an ordered map and answers lookups by id. Init fills data_,
 * then points byId_ at its rows, so that Value in the header reads ids from 0 to 1023 straight
 * from the vector. An id with no pointer there, or a call before loading, goes to Find, which
 * loads the table first.
 */
#include "data/DataParam.h"

#include <stdexcept>

#include "data/CsvReader.h"
#include "data/TableLoad.h"
#include "platform/Resources.h"
#include "rules/Formulas.h"

std::pair<int64_t, DataParam::Data> DataParam::ParseRow(const CsvRow& row) {
    table::NeedCells(kResource, row, 3, "id, value, note");
    Data d;
    int64_t id = table::Cell(kResource, row, 0, "id", CsvReader::Int);
    d.value = table::Cell(kResource, row, 1, "value", CsvReader::Double);
    d.textSub = row[2];
    return {id, std::move(d)};
}

void DataParam::Init() {
    if (isLoad) return;
    // Set before the load, so a load that stops early is not repeated: the rows added until then
    // stay.
    isLoad = true;
    table::Load(kResource, ParseRow, [](int64_t id, Data d) { data_.emplace(id, std::move(d)); });
    constexpr int64_t kIndexed = 1024;
    byId_.assign(static_cast<size_t>(kIndexed), nullptr);
    // Map nodes do not move, so these pointers hold until data_ is cleared.
    for (const auto& [id, d] : data_)
        if (id >= 0 && id < kIndexed) byId_[static_cast<size_t>(id)] = &d;
}

const std::map<int64_t, DataParam::Data>& DataParam::data() {
    if (!isLoad) Init();
    return data_;
}

double DataParam::Find(int64_t id) {
    const auto& d = data();
    auto it = d.find(id);
    if (it == d.end())
        throw std::out_of_range("parameter " + std::to_string(id) + " is missing from " +
                                Resources::DisplayPath(kResource));
    return it->second.value;
}

int DataParam::Int(int64_t id) { return formulas::Trunc<int32_t>(Value(id)); }
int64_t DataParam::Long(int64_t id) { return formulas::Trunc<int64_t>(Value(id)); }

void DataParam::ResetForTests() {
    isLoad = false;
    data_.clear();
    byId_.clear();
}
