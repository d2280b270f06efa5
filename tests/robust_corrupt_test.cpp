// Damaged content and damaged saves: every table cut short at every line (and in
// the middle of every line), and random bytes or numbers under every saved key.
// The game must start, say in the log what is wrong (naming the table or the
// key), and play on as far as what is left allows, without a crash.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "data_support.h"
#include "robust_support.h"

namespace {

// ---- Tables cut short

std::string ShippedTable(const std::string& name) {
    std::ifstream in(std::string(STREAMER_SOURCE_CONTENT) + "/CSV/" + name + ".csv", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The places to cut: after every line, or in the middle of every line.
std::vector<size_t> Cuts(const std::string& text, bool midLine) {
    std::vector<size_t> cuts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        cuts.push_back(midLine ? start + (i - start) / 2 : std::min(i + 1, text.size()));
        start = i + 1;
    }
    if (!midLine) cuts.insert(cuts.begin(), 0);
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

struct Outcome {
    int daysPlayed = 0;
    bool started = false;  // the title or the day loop came up
    std::vector<std::string> errors;
};

// Starts at the boot scene with the tables as they are served now and plays `days` days.
Outcome PlayOn(int days, int maxFrames) {
    Outcome o;
    GameHarness g;
    robust::Pilot p;
    g.Boot("Boot", 1);
    p.PlayUntil([&] { return p.daysPlayed >= days; }, maxFrames);
    o.daysPlayed = p.daysPlayed;
    o.started = World::main().Find("TitleManager") || MainManager::current;
    o.errors = g.errors;
    return o;
}

struct CutCase {
    const char* table;
    bool midLine;
    int part = 0, parts = 1;  // this test takes every parts-th cut, from the part-th on
};
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.table << (c.midLine ? " cut mid-line" : " cut at line ends") << ", part " << c.part + 1 << " of "
        << c.parts;
}

class RobustCutTable : public ::testing::TestWithParam<CutCase> {
protected:
    void TearDown() override { datatest::ResetState(); }
};

// Where the table as cut still holds all the game reads (the content check finds
// nothing), two days play without an error. Otherwise play goes on as far as the
// rows allow; whatever fails is logged, and every error names the table.
TEST_P(RobustCutTable, StartsSaysWhatIsMissingAndPlaysOn) {
    const CutCase c = GetParam();
    const std::string resource = std::string("CSV/") + c.table;
    const std::string file = Resources::DisplayPath(resource);
    const std::string full = ShippedTable(c.table);
    ASSERT_FALSE(full.empty());
    int stuck = 0, complete = 0, named = 0;
    const std::vector<size_t> cuts = Cuts(full, c.midLine);
    for (size_t k = static_cast<size_t>(c.part); k < cuts.size(); k += static_cast<size_t>(c.parts)) {
        const size_t cut = cuts[k];
        datatest::ResetState();
        Resources::Override(resource, full.substr(0, cut));
        testing::internal::CaptureStdout();
        int problems = CheckContent();
        testing::internal::GetCapturedStdout();
        DataParam::ResetForTests();
        DataMes::ResetForTests();
        DataGames::ResetForTests();
        Outcome o = PlayOn(2, 1500);
        const std::string where = file + " cut at byte " + std::to_string(cut) + " of " + std::to_string(full.size());
        EXPECT_TRUE(o.started) << where;
        for (const auto& e : o.errors)
            EXPECT_NE(e.find(file), std::string::npos) << where << ": an error that does not name the table: " << e;
        if (problems == 0) {
            ++complete;
            EXPECT_GE(o.daysPlayed, 2) << where << ": a table the check passes must play";
            EXPECT_TRUE(o.errors.empty()) << where << ": " << o.errors.front();
        } else if (o.daysPlayed < 2) {
            ++stuck;
            EXPECT_FALSE(o.errors.empty()) << where << ": play stopped and nothing is logged";
        } else if (!o.errors.empty()) {
            ++named;
        }
    }
    std::printf("%s cut %s (part %d of %d): %d cuts pass the check; of the others %d stop play and %d play on, "
                "with the table named in the log\n",
                file.c_str(), c.midLine ? "mid-line" : "at line ends", c.part + 1, c.parts, complete, stuck, named);
}

// The long tables in parts, so that they run side by side.
std::vector<CutCase> AllCuts() {
    std::vector<CutCase> out;
    for (auto [table, parts] : {std::pair{"param", 2}, {"msg", 4}, {"GameTitle", 1}, {"staff", 1}})
        for (bool mid : {false, true})
            for (int part = 0; part < parts; ++part) out.push_back({table, mid, part, parts});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Tables, RobustCutTable, ::testing::ValuesIn(AllCuts()), [](const auto& param) {
    const CutCase& c = param.param;
    return std::string(c.table) + (c.midLine ? "MidLine" : "AtLineEnds") +
           (c.parts > 1 ? "Part" + std::to_string(c.part + 1) : std::string());
});

TEST(RobustMissingTable, EachTableMissingIsNamedAndTheGameStarts) {
    for (const char* table : {"param", "msg", "GameTitle", "staff"}) {
        datatest::ResetState();
        const std::string resource = std::string("CSV/") + table;
        Resources::Forget(resource);
        Outcome o = PlayOn(2, 1500);
        EXPECT_TRUE(o.started) << table;
        if (std::string(table) != "staff") {
            bool named = std::any_of(o.errors.begin(), o.errors.end(), [&](const std::string& e) {
                return e.find(Resources::DisplayPath(resource)) != std::string::npos;
            });
            EXPECT_TRUE(named) << table << ": no error names the missing table";
        }
    }
    datatest::ResetState();
}

// ---- Saves with one damaged key

// The store of a career saved on day 10 (kept in memory).
std::map<std::string, KeyValueStore::Value> TenthDaySave() {
    KeyValueStore::main().Close();
    GameHarness g;
    robust::Pilot p(1);
    g.Boot("Title", 1);
    p.PlayUntil([] { return SaveData::day >= 11; }, 20000);
    EXPECT_EQ(KeyValueStore::main().GetInt("day"), 10);
    return KeyValueStore::main().entries();
}

struct Damage {
    std::string key;
    KeyValueStore::Value value;
    bool unreadable;  // not of the key's kind or not decodable: Load must say so
    std::string Describe() const {
        if (auto* i = std::get_if<int32_t>(&value)) return key + " = " + std::to_string(*i);
        std::string hex;
        for (unsigned char ch : std::get<std::string>(value)) {
            static const char* const kHex = "0123456789abcdef";
            hex += kHex[ch >> 4];
            hex += kHex[ch & 15];
        }
        return key + " = bytes " + hex;
    }
};

bool IsList(const std::string& key) { return key == "games" || key.find("History") != std::string::npos; }

// Values that do not read as the key's kind: random bytes, a number under a text
// key, Base64 of random bytes and a list cut short under a list key.
std::vector<Damage> Garbage(const std::map<std::string, KeyValueStore::Value>& save, uint32_t seed) {
    std::mt19937 rng(seed);
    auto bytes = [&](size_t n) {
        std::string b(n, '\0');
        for (char& ch : b) ch = static_cast<char>(rng() & 0xFF);
        return b;
    };
    std::vector<Damage> out;
    for (const auto& [key, value] : save) {
        const bool isInt = std::holds_alternative<int32_t>(value);
        for (int k = 0; k < 3; ++k) out.push_back({key, bytes(1 + rng() % 40), isInt || IsList(key) || key == "enrollment"});
        if (!isInt) out.push_back({key, static_cast<int32_t>(rng()), true});
        if (IsList(key)) {
            out.push_back({key, PrefsUtility::Base64Encode(bytes(1 + rng() % 30)), true});
            const std::string& text = std::get<std::string>(value);
            out.push_back({key, text.substr(0, text.size() / 2), true});
        }
    }
    return out;
}

// Numbers of the right kind that no career reaches: the extremes and random ones.
std::vector<Damage> OutOfRange(const std::map<std::string, KeyValueStore::Value>& save, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Damage> out;
    for (const auto& [key, value] : save) {
        if (std::holds_alternative<int32_t>(value) && key != "bgm" && key != "se" && key != "language")
            for (int32_t v : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), -1,
                              static_cast<int32_t>(rng())})
                out.push_back({key, v, true});
    }
    // A negative total keeps its "-" through a save and a load (the stored form
    // allows it); only totals no career reaches count as damage.
    for (const char* v : {"9223372036854775807", "-9223372036854775808"})
        out.push_back({"enrollment", std::string(v), true});
    return out;
}

// What one start on a damaged save did, in a process of its own (a crash is an outcome).
struct DamagedStart {
    bool crashed = false;
    std::string how;
    int daysPlayed = 0;
    bool keyNamed = false;
    std::vector<std::string> errors;
};

pid_t StartOn(const std::map<std::string, KeyValueStore::Value>& save, const Damage& d, const std::string& out,
              const std::string& err) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (!std::freopen(err.c_str(), "w", stderr)) _exit(3);
    std::ofstream o(out);
    KeyValueStore::main().Close();
    KeyValueStore::main().DeleteAll();
    for (const auto& [k, v] : save) {
        const KeyValueStore::Value& put = k == d.key ? d.value : v;
        if (auto* i = std::get_if<int32_t>(&put))
            KeyValueStore::main().SetInt(k, *i);
        else
            KeyValueStore::main().SetString(k, std::get<std::string>(put));
    }
    GameHarness g;
    robust::Pilot p(2);
    g.Boot("Title", 2, true);
    p.PlayUntil([&] { return p.daysPlayed >= 3; }, 4000);
    o << p.daysPlayed << "\n";
    for (const auto& e : g.errors) o << e << "\n";
    o.close();
    _exit(0);
}

DamagedStart Collect(pid_t pid, const Damage& d, const std::string& out, const std::string& err) {
    DamagedStart r;
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(in >> r.daysPlayed)) {
        r.crashed = true;
        std::ifstream e(err);
        for (std::string line; std::getline(e, line);)
            if (line.find("runtime error") != std::string::npos || line.find("ERROR:") != std::string::npos ||
                line.find("terminate") != std::string::npos || line.find("what()") != std::string::npos)
                r.how += line + "\n";
        if (r.how.empty()) r.how = "status " + std::to_string(status);
        return r;
    }
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        r.errors.push_back(line);
        r.keyNamed = r.keyNamed || line.find("saved \"" + d.key + "\"") != std::string::npos;
    }
    return r;
}

// Starts the game on each damaged save (several at a time) and checks it told the
// damaged key and played three days.
void ExpectToldAndPlayedOn(const std::vector<Damage>& damages) {
    const auto save = TenthDaySave();
    robust::TempDir scratch("damaged");
    const size_t batch = std::max(2u, std::thread::hardware_concurrency() / 3);
    for (size_t first = 0; first < damages.size(); first += batch) {
        std::vector<pid_t> pids;
        size_t last = std::min(damages.size(), first + batch);
        auto out = [&](size_t i) { return scratch / ("out" + std::to_string(i)); };
        auto err = [&](size_t i) { return scratch / ("err" + std::to_string(i)); };
        for (size_t i = first; i < last; ++i) pids.push_back(StartOn(save, damages[i], out(i), err(i)));
        for (size_t i = first; i < last; ++i) {
            const Damage& d = damages[i];
            SCOPED_TRACE(d.Describe());
            DamagedStart r = Collect(pids[i - first], d, out(i), err(i));
            if (r.crashed) {
                ADD_FAILURE() << "the game died:\n" << r.how;
                continue;
            }
            EXPECT_GE(r.daysPlayed, 3) << "play did not go on"
                                       << (r.errors.empty() ? "" : "; first error: " + r.errors[0]);
            if (d.unreadable) {
                EXPECT_TRUE(r.keyNamed) << "no error names the key";
            }
        }
    }
}

uint32_t DamageSeed() {
    const char* s = std::getenv("STREAMER_DAMAGE_SEED");
    return s ? static_cast<uint32_t>(std::atoi(s)) : 7;
}

TEST(RobustDamagedSave, GarbageUnderEveryKeyIsToldAndPlayGoesOn) {
    KeyValueStore::main().Close();
    auto damages = Garbage(TenthDaySave(), DamageSeed());
    ExpectToldAndPlayedOn(damages);
    std::printf("%zu damaged saves (seed %u)\n", damages.size(), DamageSeed());
}

// Numbers a career never reaches (abilities or subscribers near the type's limit,
// the day at either end, power below 0) are told and read as missing: the day
// loop would overflow on them or could not go on.
TEST(RobustDamagedSave, NumbersOutOfTheGamesRangeAreToldAndPlayGoesOn) {
    KeyValueStore::main().Close();
    ExpectToldAndPlayedOn(OutOfRange(TenthDaySave(), DamageSeed()));
}

// --dump-save shows a damaged save, even a text that is not UTF-8.
TEST(RobustDamagedSave, TheSaveDumpShowsBytesThatAreNotText) {
    KeyValueStore::main().Close();
    KeyValueStore::main().DeleteAll();
    KeyValueStore::main().SetString("enrollment", "\xC3\xFF\xFE" "1");
    KeyValueStore::main().SetString("games", "\x80\xFF");
    std::string dump;
    EXPECT_NO_THROW(dump = DumpSaveJson());
    EXPECT_NE(dump.find("enrollment"), std::string::npos);
    EXPECT_NE(dump.find("unreadable"), std::string::npos);
    KeyValueStore::main().DeleteAll();
}

}  // namespace
