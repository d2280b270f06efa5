#pragma once
// Shared by the fault tests: a pilot that plays the real scenes headless day
// after day (whatever the screen shows, it does what a patient player would),
// a temporary folder, and reading a save file behind the game's back.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <variant>

#include "game_harness.h"
#include "rules/PrefsUtility.h"

namespace robust {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& name) {
        path = fs::temp_directory_path() / ("streamer-" + name + "-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    std::string operator/(const std::string& leaf) const { return (path / leaf).string(); }
};

// Plays the scenes as a player does, through the event dispatcher, at the
// coarse frame time of the bots (0.1 s). It never fails a test by itself: it
// counts what it saw, and a caller decides what must have happened.
class Pilot {
public:
    explicit Pilot(uint32_t seed = 1) : rng_(seed) {}

    int framesRun = 0;
    int saveFailedShown = 0;  // times the "could not save" notice was up
    std::string saveFailedText;  // what it said
    int runsEnded = 0;        // game overs and final clears taken back to the title
    int daysPlayed = 0;       // days that ended, in any career

    void Frame() {
        StepFrame(0.1f, [this](float) { return hand_.Feed(), true; });
        ++framesRun;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // One decision (a tap or a press and the frames after it), or one idle frame.
    void Step() {
        if (int64_t{SaveData::day} == int64_t{lastDay_} + 1) ++daysPlayed;
        lastDay_ = SaveData::day;
        if (Tap("AdOverlay/card/close")) return;
        // The notice, counted each time it comes up.
        bool notice = Active("Canvas/SaveFailed");
        if (notice && !noticeUp_) {
            ++saveFailedShown;
            if (SceneObject* t = World::main().Find("Canvas/SaveFailed/Panel/Text"))
                if (Label* l = t->Get<Label>()) saveFailedText = l->text();
        }
        noticeUp_ = notice;
        if (Tap("Canvas/SaveFailed/Panel/Close")) return;
        if (Tap("Canvas/TV/TalkBox")) return;
        // After a game over a new career starts; otherwise the saved one goes on.
        if (Tap(newCareer_ ? "Canvas/Continue/Panel/First" : "Canvas/Continue/Panel/Continue")) {
            newCareer_ = false;
            return;
        }
        if (Tap("Canvas/Start")) return;
        if (Tap("Canvas/Review/Panel/End")) {
            ++runsEnded;
            return;
        }
        if (Active("Canvas/GameOver") || Active("Canvas/DayPanel/Stars") || Active("Canvas/Mini")) {
            PressNow();
            return;
        }
        if (MainManager::isEnd) {
            bool over = MainManager::isGameover;
            if (Tap("Canvas/BackButton")) {
                if (over) {
                    ++runsEnded;
                    newCareer_ = true;
                }
                return;
            }
        }
        // Once the day has moved on, the result panel waits to close: a second press of
        // "next day" while the next day is being set up would be taken too.
        if (!Active("Canvas/ActResult")) resultDay_ = -1;
        if (resultDay_ < 0 || resultDay_ == SaveData::day) {
            int before = SaveData::day;
            if (Tap("Canvas/ActResult/Panel/NextPage")) return;
            if (Tap("Canvas/ActResult/Panel/NextDay")) {
                resultDay_ = before;
                return;
            }
        }
        if (Active("Canvas/ActConfirmation")) {
            // Refused for want of power: go back and rest instead.
            if (confirmTries_++ < 3) {
                if (Tap("Canvas/ActConfirmation/Panel/Buttons/Confirm")) return;
            } else if (Tap("Canvas/ActConfirmation/Panel/Buttons/Cancel")) {
                confirmTries_ = 0;
                Tap("Canvas/BackButton");
                restNext_ = true;
                return;
            }
        } else {
            confirmTries_ = 0;
        }
        if (Tap("Canvas/ActStream/Panel/Page1/StreamThis")) return;
        if (TapBestGame()) return;
        if (Tap("Canvas/ActInfo/Panel/Option" + std::to_string(study_))) return;
        if (Tap("Canvas/ActHoliday/Panel/Option1")) return;
        if (Tap("Canvas/ActShop/Panel/Option3")) return;
        if (Tappable("Canvas/ActMainSelect/Actions/Stream")) {
            Tap("Canvas/ActMainSelect/Actions/" + Choose());
            return;
        }
        // The boot and title screens wait for a touch; a key press does no harm elsewhere.
        if (++idle_ % 20 == 0) hand_.Press();
        Frame();
    }

    // Steps until `done` holds or `maxFrames` frames have run. Whether `done` held.
    bool PlayUntil(const std::function<bool()>& done, int maxFrames) {
        int end = framesRun + maxFrames;
        while (framesRun < end) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Plays `days` more days, in the running career or the ones after it.
    bool PlayDays(int days, int maxFrames) {
        int target = daysPlayed + days;
        return PlayUntil([&] { return daysPlayed >= target; }, maxFrames);
    }

private:
    std::mt19937 rng_;
    TestHand hand_;
    bool restNext_ = false, newCareer_ = false, noticeUp_ = false;
    int idle_ = 0, confirmTries_ = 0, study_ = 0, resultDay_ = -1, lastDay_ = 0;

    static bool Active(const std::string& path) {
        SceneObject* o = World::main().Find(path);
        return o && o->activeInHierarchy();
    }
    static bool Tappable(const std::string& path) { return EventSystem::Reaches(World::main().Find(path)); }
    static bool Tappable(SceneObject* o) {
        if (!o || !o->activeInHierarchy()) return false;
        SceneObject* hit = EventSystem::HitTest(o->WorldRect().Center());
        for (SceneObject* p = hit; p; p = p->parent())
            if (p == o) return true;
        return false;
    }
    bool Tap(const std::string& path) {
        if (!Tappable(path)) return false;
        TapObject(World::main().Find(path));
        return true;
    }
    void TapObject(SceneObject* o) {
        hand_.Tap(o->WorldRect().Center());
        Frames(3);
    }
    // The owned game with the best chance times demand, among the rows in view.
    bool TapBestGame() {
        SceneObject* list = World::main().Find("Canvas/ActStream/Panel/Page0/List/Content");
        if (!list || !list->activeInHierarchy()) return false;
        SceneObject* best = nullptr;
        double bestScore = -1;
        for (auto& row : list->children()) {
            if (!Tappable(row.get())) continue;
            double score = 0;
            try {
                if (auto* view = row->GetInChildren<DataGames>())
                    score = DataGames::GetSuccessRate(view->gameID) * (1.0 + DataGames::GetDemand(view->gameID));
            } catch (const std::exception&) {
            }
            if (score > bestScore) {
                bestScore = score;
                best = row.get();
            }
        }
        if (!best) return false;
        TapObject(best);
        return true;
    }
    void PressNow() {
        hand_.Press();
        Frames(2);
    }
    // Streams while there is power for it, rests when tired, studies now and then.
    std::string Choose() {
        int cost = 25;
        try {
            cost = DataParam::Int(70);
        } catch (const std::exception&) {
        }
        if (restNext_ || SaveData::power < cost + 20) {
            restNext_ = false;
            return "Holiday";
        }
        int r = static_cast<int>(rng_() % 10);
        if (r == 0) return "Shop";
        if (r <= 2) {
            study_ = static_cast<int>(rng_() % 6);
            return "Study";
        }
        return "Stream";
    }
};

using Rows = std::map<std::string, std::variant<int64_t, std::string>>;

// ---- What a whole save looks like, read from the rows alone.

inline const char* const kRunKeys[] = {"param_CHA", "param_ACT", "param_OBS", "param_TEC", "param_RES", "param_INT", "power",
                                "enrollment", "day", "games", "addHistory", "dayHistory", "gameHistory"};
inline const char* const kOptionKeys[] = {"bgm", "se", "language"};

inline const int64_t* IntRow(const Rows& rows, const std::string& key) {
    auto it = rows.find(key);
    return it == rows.end() ? nullptr : std::get_if<int64_t>(&it->second);
}
inline const std::string* TextRow(const Rows& rows, const std::string& key) {
    auto it = rows.find(key);
    return it == rows.end() ? nullptr : std::get_if<std::string>(&it->second);
}

// "" when the rows are one save (or none) of a run; otherwise what is wrong.
inline std::string CheckWhole(const Rows& rows) {
    for (const char* k : kOptionKeys)
        if (rows.count(k) && !IntRow(rows, k)) return std::string(k) + " is not a number";
    if (!rows.count("day")) {
        // No run saved: only the settings may be there.
        for (const char* k : kRunKeys)
            if (rows.count(k)) return std::string(k) + " is stored without a day";
        return "";
    }
    for (const char* k : kRunKeys)
        if (!rows.count(k)) return std::string(k) + " is missing from a save of day " +
                                   std::to_string(*IntRow(rows, "day"));
    const int64_t* day = IntRow(rows, "day");
    if (!day) return "day is not a number";
    if (*day < 0 || *day % 10 != 0) return "day " + std::to_string(*day) + " is not a tenth day";
    for (int i = 0; i < 6; ++i) {
        const int64_t* a = IntRow(rows, kRunKeys[i]);
        if (!a || *a < 0) return std::string(kRunKeys[i]) + " is not an ability";
    }
    const int64_t* power = IntRow(rows, "power");
    if (!power || *power < 0 || *power > 100) return "power is not 0 to 100";
    std::vector<int32_t> games, days, played;
    std::vector<int64_t> adds;
    int64_t enrollment = 0;
    try {
        games = PrefsUtility::Deserialize<std::vector<int32_t>>(*TextRow(rows, "games"));
        days = PrefsUtility::Deserialize<std::vector<int32_t>>(*TextRow(rows, "dayHistory"));
        played = PrefsUtility::Deserialize<std::vector<int32_t>>(*TextRow(rows, "gameHistory"));
        adds = PrefsUtility::Deserialize<std::vector<int64_t>>(*TextRow(rows, "addHistory"));
        enrollment = std::stoll(*TextRow(rows, "enrollment"));
    } catch (const std::exception& e) {
        return std::string("a saved value does not read: ") + e.what();
    }
    if (days.size() != played.size() || days.size() != adds.size())
        return "the history lists have " + std::to_string(adds.size()) + ", " + std::to_string(days.size()) + " and " +
               std::to_string(played.size()) + " entries";
    for (size_t i = 0; i < days.size(); ++i) {
        if (days[i] < 1 || days[i] > *day) return "stream day " + std::to_string(days[i]) + " after day " +
                                                   std::to_string(*day);
        if (i > 0 && days[i] <= days[i - 1]) return "stream days out of order";
        if (std::find(games.begin(), games.end(), played[i]) == games.end())
            return "streamed game " + std::to_string(played[i]) + " is not owned";
    }
    // Subscribers change only by streams, and each stream records its change.
    int64_t sum = std::accumulate(adds.begin(), adds.end(), int64_t{0});
    if (sum != enrollment)
        return "enrollment " + std::to_string(enrollment) + " is not the sum of the stream changes (" +
               std::to_string(sum) + ")";
    return "";
}

// The rows of a save file as they are on the disk, read with SQLite alone.
struct StoredSave {
    bool opened = false;
    std::string integrity;  // "ok" for a sound file
    std::string error;
    Rows rows;
};

inline StoredSave ReadStore(const std::string& file) {
    StoredSave out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out.error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return out;
    }
    out.opened = true;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out.integrity += std::string(out.integrity.empty() ? "" : "; ") + (t ? t : "");
        }
    } else {
        out.integrity = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, ival, sval FROM kv", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!key) continue;
            if (sqlite3_column_int(st, 1) == 0) {
                out.rows[key] = static_cast<int64_t>(sqlite3_column_int64(st, 2));
            } else {
                const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
                out.rows[key] = std::string(s ? s : "");
            }
        }
    } else if (std::string(sqlite3_errmsg(db)).find("no such table") == std::string::npos) {
        out.error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace robust
