/*
 * Loads the game catalogue once into a vector in file order, with a map from id to position beside
 * it, and answers questions about it. Init fills both through ParseRow; data, Has and Get trigger
 * that load on first use. The demand and chance methods combine a record or parameters with the
 * player's state in SaveData and leave the arithmetic to formulas. The shop methods share one
 * filter, OnShelf, which follows the current MainManager::actactIndex. An instance shows one text
 * of one game in its Label.
 */
#include "platform/Ui.h"  // before DataGames.h, whose view needs Label complete
#include "data/DataGames.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "data/CsvReader.h"
#include "data/DataParam.h"
#include "data/LocalizeManager.h"
#include "data/TableLoad.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "rules/Formulas.h"
#include "rules/MainManager.h"
#include "rules/SaveData.h"

namespace {
// The catalogue in file order, and where each id stands in it.
std::vector<std::pair<int32_t, DataGames::Data>> gGames;
// Holds positions, not pointers, because gGames moves its records when it grows.
std::unordered_map<int32_t, size_t> gIndex;

std::string MissingGame(int32_t id) {
    return "game " + std::to_string(id) + " is missing from " + Resources::DisplayPath(DataGames::kResource);
}

}  // namespace

std::pair<int32_t, DataGames::Data> DataGames::ParseRow(const CsvRow& row) {
    // Comes before any row[n], since CsvRow's operator[] does not check its index.
    table::NeedCells(kResource, row, 14,
                     "id, title, titleEng, sub, subEng, genre, genreEng, demand, difficulty, param_CHA, param_ACT, "
                     "param_OBS, param_TEC, param_RES");
    Data d;
    int32_t id = table::Cell(kResource, row, 0, "id", CsvReader::Int);
    d.title = row[1];
    d.titleEng = row[2];
    d.sub = row[3];
    d.subEng = row[4];
    d.genre = row[5];
    d.genreEng = row[6];
    d.demand = table::Cell(kResource, row, 7, "demand", CsvReader::Int);
    d.difficulty = table::Cell(kResource, row, 8, "difficulty", CsvReader::Int);
    d.param_CHA = table::Cell(kResource, row, 9, "param_CHA", CsvReader::Int);
    d.param_ACT = table::Cell(kResource, row, 10, "param_ACT", CsvReader::Int);
    d.param_OBS = table::Cell(kResource, row, 11, "param_OBS", CsvReader::Int);
    d.param_TEC = table::Cell(kResource, row, 12, "param_TEC", CsvReader::Int);
    d.param_RES = table::Cell(kResource, row, 13, "param_RES", CsvReader::Int);
    return {id, std::move(d)};
}

void DataGames::Init() {
    if (isLoad) return;
    // Set before the load, so a data() call made during it would return the rows so far instead of
    // loading again.
    isLoad = true;
    table::Load(kResource, ParseRow, [](int32_t id, Data d) {
        // The size before the append is the new record's position (0 for the first), so this line
        // must stay ahead of emplace_back.
        gIndex.emplace(id, gGames.size());
        gGames.emplace_back(id, std::move(d));
    });
}

const std::vector<std::pair<int32_t, DataGames::Data>>& DataGames::data() {
    if (!isLoad) Init();
    return gGames;
}

bool DataGames::Has(int32_t id) {
    data();
    return gIndex.count(id) != 0;
}

// The reference points into gGames and holds until ResetForTests clears it.
const DataGames::Data& DataGames::Get(int32_t id) {
    data();
    auto it = gIndex.find(id);
    if (it == gIndex.end()) throw std::out_of_range(MissingGame(id));
    return gGames[it->second].second;
}

void DataGames::ResetForTests() {
    isLoad = false;
    gGames.clear();
    gIndex.clear();
}

std::string DataGames::GetTitle(int32_t id) {
    const Data& d = Get(id);
    return LocalizeManager::IsEnglish() ? d.titleEng : d.title;
}

int32_t DataGames::GetDemand(int32_t gameID) {
    const Data& d = Get(gameID);
    // Each appearance in the history counts, so a game streamed three times passes 3 to
    // DemandLeft.
    auto streamed = std::count(SaveData::gameHistory.begin(), SaveData::gameHistory.end(), gameID);
    int32_t demand = formulas::DemandLeft(d.demand, streamed);
    Log::Write(std::to_string(demand));
    return demand;
}

formulas::Needs DataGames::Needs(const Data& d) {
    // Filled by position: the order must match the abilities listed in GetSuccessRate.
    return {d.param_CHA, d.param_ACT, d.param_OBS, d.param_TEC, d.param_RES};
}

int32_t DataGames::GetSuccessRate(int32_t gameID) {
    return formulas::SuccessRate(Needs(Get(gameID)), {SaveData::param_CHA, SaveData::param_ACT, SaveData::param_OBS,
                                                      SaveData::param_TEC, SaveData::param_RES});
}

int32_t DataGames::GetSuccessRateShop() {
    // Only whether anything is left: the chance is shown on every render, which must not draw.
    if (!AnyShopItem()) {
        Log::Write("売り切れ");
        return 0;
    }
    int i = MainManager::actactIndex;
    float start = 0, full = 1;
    // Option 2 reads parameters 84 and 102. An option outside 0..3 has already returned 0 above,
    // because FitsShop refuses it.
    if (i >= 0 && i <= 3) {
        start = static_cast<float>(DataParam::Int(82 + i));
        full = static_cast<float>(DataParam::Int(100 + i));
    }
    return formulas::Trunc<int32_t>(formulas::ShopPercent(start, full, static_cast<float>(SaveData::param_INT)));
}

// One band serves both values, and neighbouring bands share an edge: difficulty 4 with demand 4
// fits options 0 and 1, while difficulty 5 with demand 3 fits none.
bool DataGames::FitsShop(int option, const Data& d) {
    int lo, hi;
    switch (option) {
        case 0: lo = 4, hi = 5; break;
        case 1: lo = 3, hi = 4; break;
        case 2: lo = 2, hi = 3; break;
        case 3: lo = 0, hi = 2; break;
        default: return false;
    }
    auto in = [&](int32_t v) { return v >= lo && v <= hi; };
    return in(d.difficulty) && in(d.demand);
}

namespace {
// A game already in SaveData::games is off the shelf, so buying shrinks the list.
bool OnShelf(int32_t id, const DataGames::Data& d) {
    return DataGames::FitsShop(MainManager::actactIndex, d) &&
           std::find(SaveData::games.begin(), SaveData::games.end(), id) == SaveData::games.end();
}
}  // namespace

std::vector<int32_t> DataGames::ShopItems() {
    std::vector<int32_t> fits;
    for (const auto& [id, d] : data())
        if (OnShelf(id, d)) fits.push_back(id);
    return fits;
}

bool DataGames::AnyShopItem() {
    const auto& all = data();
    // Stops at the first match and builds no list.
    return std::any_of(all.begin(), all.end(), [](const auto& e) { return OnShelf(e.first, e.second); });
}

int32_t DataGames::GetShopItemList() {
    std::vector<int32_t> fits = ShopItems();
    // Leaves before the draw, which needs at least one entry; callers must test for -1 before
    // using the result as an id.
    if (fits.empty()) return -1;
    return fits[static_cast<size_t>(Random::Range(0, static_cast<int>(fits.size())))];
}

void DataGames::OnCreate() {
    if (!mainText) mainText = object()->Get<Label>();
    Init();
}

void DataGames::SetText() {
    if (!mainText) {
        mainText = object()->Get<Label>();
        Init();
    }
    Label& label = *mainText;
    // Cleared first, so an unknown type or a missing game leaves the label blank, not showing the
    // previous text.
    label.SetText("");
    const bool english = LocalizeManager::IsEnglish();
    const std::string Data::*field = nullptr;
    switch (type) {
        case Type::title: field = english ? &Data::titleEng : &Data::title; break;
        case Type::sub: field = english ? &Data::subEng : &Data::sub; break;
        case Type::genre: field = english ? &Data::genreEng : &Data::genre; break;
    }
    if (!field) return;
    // Asking Has first turns a missing id into a log entry; Get alone would throw.
    if (!Has(gameID)) {
        Log::Error(MissingGame(gameID) + " (shown on " + object()->Path() + ")");
        return;
    }
    label.SetText(Get(gameID).*field);
}
