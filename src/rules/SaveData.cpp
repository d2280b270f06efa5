/*
 * Moves the career and the options between static fields and the key-value store, and derives the
 * goal chain from the day and the parameters. Load checks stored numbers for type and range and
 * puts a default in place of what it cannot use, then repairs the lists and judges the goal, which
 * needs the day and the total already in place. Save and DeleteSave write into the store first and
 * then ask it to flush. The store knows 32-bit numbers and text, so the 64-bit total and the lists
 * travel as text.
 */
#include "rules/SaveData.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "data/DataParam.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "presentation/SoundManager.h"
#include "rules/MainManager.h"
#include "rules/PrefsUtility.h"

namespace {
KeyValueStore& store() { return KeyValueStore::main(); }

const char* const kAbilityKeys[6] = {"param_CHA", "param_ACT", "param_OBS", "param_TEC", "param_RES", "param_INT"};

// A stored value that does not parse is logged and read as missing; every other key is kept.
void Unreadable(const std::string& key, const std::string& why) {
    Log::Error("saved \"" + key + "\" cannot be read (" + why + "); it is read as missing");
}

// A missing key gives the default silently, as on a first start; only a value of the wrong type is
// logged.
int32_t LoadInt(const std::string& key, int32_t def) {
    auto v = store().Get(key);
    if (!v) return def;
    if (auto* i = std::get_if<int32_t>(&*v)) return *i;
    Unreadable(key, "text where a number belongs");
    return def;
}

// An absent key, a number and text that fails to parse all give an empty list, so a caller cannot
// tell them apart from a stored empty one.
template <class T>
std::vector<T> LoadListKey(const std::string& key) {
    auto v = store().Get(key);
    if (!v) return {};
    auto* s = std::get_if<std::string>(&*v);
    if (!s) {
        Unreadable(key, "a number where a list belongs");
        return {};
    }
    try {
        return PrefsUtility::Deserialize<std::vector<T>>(*s);
    } catch (const std::exception& e) {
        Unreadable(key, e.what());
        return {};
    }
}

// A number no career can reach is damage too: the day loop would overflow on it
// or could not go on.
template <class T>
T InRange(const std::string& key, T value, T min, T max, T def) {
    // Both bounds are allowed. A stored power of 100 passes, while 101 is logged and becomes the
    // default.
    if (value >= min && value <= max) return value;
    Unreadable(key, std::to_string(value) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    return def;
}
constexpr int32_t kMaxAbility = 1'000'000;
constexpr int64_t kMaxEnrollment = 1'000'000'000'000'000LL;
constexpr int32_t kMaxVolume = 6;

// Empty text counts as 0 without a log line. Otherwise the digits must fill the whole text: "12a"
// stops at the "a", so the end check fails and the total becomes 0.
int64_t ParseEnrollment(const std::string& text) {
    if (text.empty()) return 0;
    int64_t v = 0;
    // A number too large for 64 bits sets ec, so it ends in the same error branch as text that is
    // no number.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) {
        Unreadable("enrollment", "\"" + text + "\" is not a whole number");
        return 0;
    }
    return v;
}
}  // namespace

// Returns a reference so that Load can assign through it. An index outside 0 to 5 gets a shared
// spare that is zeroed at each such call, so a value written there is not seen by the next caller.
int32_t& SaveData::Ability(int index) {
    static int32_t none = 0;
    switch (index) {
        case 0: return param_CHA;
        case 1: return param_ACT;
        case 2: return param_OBS;
        case 3: return param_TEC;
        case 4: return param_RES;
        case 5: return param_INT;
    }
    return none = 0;
}


// The order matters: the goal check at the end reads the total and, through goalVal, the day, so
// both must be loaded and checked before it.
void SaveData::Load() {
    for (int i = 0; i < 6; ++i) Ability(i) = InRange(kAbilityKeys[i], LoadInt(kAbilityKeys[i], 0), 0, kMaxAbility, 0);
    power = InRange("power", LoadInt("power", 100), 0, 100, 100);
    {
        auto v = store().Get("enrollment");
        if (!v) {
            enrollment = 0;
        } else if (auto* s = std::get_if<std::string>(&*v)) {
            enrollment = ParseEnrollment(*s);
        } else {
            Unreadable("enrollment", "a number where text belongs");
            enrollment = 0;
        }
    }
    // Checked apart from the parsing, because a total can fit 64 bits and still lie beyond the
    // limit.
    enrollment = InRange<int64_t>("enrollment", enrollment, -kMaxEnrollment, kMaxEnrollment, 0);
    day = LoadInt("day", 0);
    // lastDay depends on the parameters alone, so it can be asked while the day itself is still in
    // doubt.
    if (day < 0 || day > lastDay()) day = InRange("day", day, 0, lastDay(), 0);
    LoadOption();
    games = LoadListKey<int32_t>("games");
    addHistory = LoadListKey<int64_t>("addHistory");
    dayHistory = LoadListKey<int32_t>("dayHistory");
    gameHistory = LoadListKey<int32_t>("gameHistory");
    // The history lists are parallel; a save where they are not keeps the common part.
    size_t n = std::min({addHistory.size(), dayHistory.size(), gameHistory.size()});
    // Entries belong together by index, so cutting the tails keeps the pairs. With lengths 5, 4
    // and 5, n is 4 and the fifth entry of the two longer lists goes.
    if (addHistory.size() != n || dayHistory.size() != n || gameHistory.size() != n) {
        Log::Error("saved stream history lists differ in length; the common part is kept");
        addHistory.resize(n);
        dayHistory.resize(n);
        gameHistory.resize(n);
    }
    // A list that could not be read is empty here too and gets the starting games. Each one goes
    // in at the front: with a count of 3 the order becomes parameters 43, 42, 41.
    if (games.empty()) {
        for (int k = 0; DataParam::Value(40) > k; ++k) games.insert(games.begin(), DataParam::Int(41 + k));
    }
    // This only raises the flag; a total below the goal leaves it as it was.
    if (enrollment >= goalVal()) MainManager::isGoal = true;
}

void SaveData::Save() {
    for (int i = 0; i < 6; ++i) store().SetInt(kAbilityKeys[i], Ability(i));
    store().SetInt("power", power);
    store().SetString("enrollment", std::to_string(enrollment));
    store().SetInt("day", day);
    store().SetString("games", PrefsUtility::Serialize(games));
    store().SetString("addHistory", PrefsUtility::Serialize(addHistory));
    store().SetString("dayHistory", PrefsUtility::Serialize(dayHistory));
    store().SetString("gameHistory", PrefsUtility::Serialize(gameHistory));
    SaveOption();
    // Written on the store's own thread: the day goes on while the disk syncs.
    store().FlushInBackground();
}

// The values in memory serve as defaults, so a missing or damaged option keeps the setting in
// force.
void SaveData::LoadOption() {
    bgm = InRange("bgm", LoadInt("bgm", bgm), 0, kMaxVolume, bgm);
    se = InRange("se", LoadInt("se", se), 0, kMaxVolume, se);
    language = InRange("language", LoadInt("language", language), -1, 1, language);
    quick = InRange("quick", LoadInt("quick", quick), 0, 1, quick);
    Log::Write("LoadOption " + std::to_string(bgm) + " " + std::to_string(language));
}

void SaveData::SaveOption() {
    store().SetInt("bgm", bgm);
    store().SetInt("se", se);
    store().SetInt("language", language);
    store().SetInt("quick", quick);
    Log::Write("SaveOption " + std::to_string(language));
}

// DeleteAll takes the options with the career, so they are written again from memory before the
// flush. The career fields in memory stay as they are.
void SaveData::DeleteSave() {
    store().DeleteAll();
    store().SetInt("bgm", bgm);
    store().SetInt("se", se);
    store().SetInt("language", language);
    store().SetInt("quick", quick);
    store().FlushInBackground();
}

void SaveData::UpdateAll() {
    // Without a sound manager there is nothing to set yet.
    if (!SoundManager::main) return;
    SoundManager::main->SetVolumeBGM(bgm);
    SoundManager::main->SetVolumeSE(se);
}

// Counts the goals whose day has come, searching from the latest down so that the first hit is the
// highest. With goal days 10, 20 and 30, day 9 gives 0 and day 20 gives 2.
int32_t SaveData::goalCnt() {
    int n = DataParam::Int(0);
    for (int k = n - 1; k >= 0; --k)
        if (static_cast<int64_t>(day) >= DataParam::Long(21 + k)) return k + 1;
    return 0;
}

int32_t SaveData::goalDay() { return DataParam::Int(21 + goalCnt()); }
int64_t SaveData::goalVal() { return DataParam::Long(1 + goalCnt()); }
// The goal days start at parameter 21, so with 3 goals the last one is parameter 23.
int32_t SaveData::lastDay() { return DataParam::Int(DataParam::Int(0) + 20); }

// Changes only the fields in memory; the store and MainManager::isGoal keep their values.
void SaveData::ResetForTests() {
    param_CHA = param_ACT = param_OBS = param_TEC = param_RES = param_INT = 0;
    power = 100;
    enrollment = 0;
    day = 0;
    bgm = se = 3;
    language = -1;
    quick = 0;
    games.clear();
    addHistory.clear();
    dayHistory.clear();
    gameHistory.clear();
}

// The total is text as in the store, but the lists are real JSON arrays. The ordered type keeps
// the members in the order they are added here.
std::string SaveData::ToJson() {
    nlohmann::ordered_json j;
    for (int i = 0; i < 6; ++i) j[kAbilityKeys[i]] = Ability(i);
    j["power"] = power;
    j["enrollment"] = std::to_string(enrollment);
    j["day"] = day;
    j["games"] = games;
    j["addHistory"] = addHistory;
    j["dayHistory"] = dayHistory;
    j["gameHistory"] = gameHistory;
    j["bgm"] = bgm;
    j["se"] = se;
    j["language"] = language;
    j["quick"] = quick;
    return j.dump(2);
}
