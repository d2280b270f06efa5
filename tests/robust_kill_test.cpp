// Kills the game (SIGKILL) at random moments of headless play and checks the
// save it leaves behind: the file opens and passes SQLite's integrity check,
// and it holds exactly the last save that completed or the one that was being
// written, never a mix of two saves.
//
// The game is either the program itself, played by its steady bot, or, while
// the program has no bot, a fork of this test playing the scenes with the
// pilot. Every child writes a journal of its flushes (STREAMER_TEST_FLUSH_LOG):
// the content each flush means to leave, then whether it committed. A kill
// falls before, inside or after a flush; the store must then equal the content
// of the last committed flush or of the one in flight.
//
// STREAMER_KILLS=N sets the number of kills (60 by default).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "presentation/GameEntry.h"
#include "robust_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using robust::CheckWhole;
using robust::IntRow;
using robust::Rows;
using robust::StoredSave;
using robust::TempDir;

// ---- The journal of one child.

Rows RowsOf(const nlohmann::json& j) {
    Rows rows;
    for (auto& [k, v] : j.items()) {
        if (v.is_number_integer())
            rows[k] = v.get<int64_t>();
        else
            rows[k] = v.get<std::string>();
    }
    return rows;
}

struct Journal {
    std::optional<Rows> committed;  // the content of the last flush that committed
    std::optional<Rows> inFlight;   // the content of a flush begun and not finished
    int commits = 0;
};

Journal ReadJournal(const std::string& file) {
    Journal out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("begin ", 0) == 0) {
            auto j = nlohmann::json::parse(line.substr(6), nullptr, false);
            // A line cut by the kill was written before the flush began.
            out.inFlight = j.is_object() ? std::optional<Rows>(RowsOf(j)) : std::nullopt;
        } else if (line == "commit" && out.inFlight) {
            out.committed = std::move(out.inFlight);
            out.inFlight.reset();
            ++out.commits;
        } else if (line == "fail") {
            out.inFlight.reset();
        }
    }
    return out;
}

std::string Describe(const Rows& rows) {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : rows) {
        if (auto* i = std::get_if<int64_t>(&v))
            j[k] = *i;
        else
            j[k] = std::get<std::string>(v);
    }
    return j.dump();
}

// The keys whose values differ between two contents.
std::string Differing(const Rows& a, const Rows& b) {
    std::string out;
    std::set<std::string> keys;
    for (auto& [k, v] : a) keys.insert(k);
    for (auto& [k, v] : b) keys.insert(k);
    for (const auto& k : keys) {
        auto ia = a.find(k), ib = b.find(k);
        if (ia == a.end() || ib == b.end() || ia->second != ib->second) out += (out.empty() ? "" : " ") + k;
    }
    return out;
}

// ---- The children.

std::string ProgramPath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    fs::path exe = self.parent_path().parent_path() / "streamer-days";
    return fs::exists(exe) ? exe.string() : "";
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& out) {
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envStore) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Whether the program's steady bot plays: a short run must reach its first save.
bool BotPlays(const std::string& exe) {
    if (exe.empty()) return false;
    TempDir dir("botprobe");
    pid_t pid = Spawn({exe, "--headless", "--fast", "--autoplay", "steady", "--seed", "1", "--data-dir", dir.path.string(),
                       "--frames", "6000"},
                      {}, dir / "out.txt");
    if (pid < 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    StoredSave s = robust::ReadStore(dir / "save.db");
    const int64_t* day = IntRow(s.rows, "day");
    return day && *day >= 10;
}

// A fork of this test that plays the career stored at `db` until it is killed.
pid_t ForkPilot(const std::string& db, const std::string& log, uint64_t seed,
                const std::vector<std::pair<std::string, std::string>>& env) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    Log::SetQuiet(true);
    Log::OpenFile(log);
    KeyValueStore::main().Open(db);
    InstallEngine();
    ResetProcessState(StoreOnReset::Kept);
    Random::Seed(seed);
    Platform::SetDeviceLanguage(22);
    RegisterGameScenes(false);
    World::main().LoadSceneNow("Boot");
    robust::Pilot pilot(static_cast<uint32_t>(seed));
    for (;;) pilot.Step();
}

// Whether the journal ends in a flush that has begun and not finished.
bool FlushBegun(const std::string& journal) {
    std::ifstream in(journal);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last.rfind("begin ", 0) == 0;
}

struct Settings {
    int kills = 60;
    bool aimAtFlushes = true;  // every second kill aims at a flush
    int workers = 4;
    int minDelayMs = 0, maxDelayMs = 2500;
    std::string splitMs;  // STREAMER_TEST_SPLIT_FLUSH for the children, empty for none
    bool stopAtFirstTorn = false;
    std::string exe;      // the program, when its bot plays; else the pilot in a fork
};

struct Tally {
    int kills = 0, inFlight = 0, inFlightLanded = 0, torn = 0, broken = 0, exited = 0, commits = 0;
    int64_t maxDay = 0;
    std::vector<std::string> failures;

    void Add(const Tally& o) {
        kills += o.kills;
        inFlight += o.inFlight;
        inFlightLanded += o.inFlightLanded;
        torn += o.torn;
        broken += o.broken;
        exited += o.exited;
        commits += o.commits;
        maxDay = std::max(maxDay, o.maxDay);
        failures.insert(failures.end(), o.failures.begin(), o.failures.end());
    }
    std::string Line() const {
        std::ostringstream s;
        s << kills << " " << inFlight << " " << inFlightLanded << " " << torn << " " << broken << " " << exited << " "
          << commits << " " << maxDay;
        return s.str();
    }
    static Tally Parse(std::istream& in) {
        Tally t;
        in >> t.kills >> t.inFlight >> t.inFlightLanded >> t.torn >> t.broken >> t.exited >> t.commits >> t.maxDay;
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line))
            if (!line.empty()) t.failures.push_back(line);
        return t;
    }
};

// One chain of kills on one save folder: each start resumes what the last one left.
Tally KillChain(const Settings& s, int worker, int kills, const fs::path& root) {
    Tally t;
    std::mt19937 rng(static_cast<uint32_t>(1000 + worker));
    fs::path dir = root / ("w" + std::to_string(worker));
    fs::create_directories(dir);
    const std::string db = (dir / "save.db").string();
    Rows before;  // the store as the last check found it
    for (int k = 0; k < kills; ++k) {
        const std::string journal = (dir / ("journal" + std::to_string(k))).string();
        const std::string log = (dir / ("log" + std::to_string(k))).string();
        uint64_t seed = static_cast<uint64_t>(worker) * 100000 + static_cast<uint64_t>(k);
        std::vector<std::pair<std::string, std::string>> env{{"STREAMER_TEST_FLUSH_LOG", journal},
                                                             {"STREAMER_ADS", "off"}};
        if (!s.splitMs.empty()) env.emplace_back("STREAMER_TEST_SPLIT_FLUSH", s.splitMs);
        pid_t pid;
        if (!s.exe.empty()) {
            std::vector<std::string> envList;
            for (auto& [a, b] : env) envList.push_back(a + "=" + b);
            pid = Spawn({s.exe, "--headless", "--fast", "--autoplay", "steady", "--runs", "1000", "--seed",
                         std::to_string(seed), "--data-dir", dir.string(), "--log", log},
                        envList, (dir / "out.txt").string());
        } else {
            pid = ForkPilot(db, log, seed, env);
        }
        if (pid < 0) {
            t.failures.push_back("the game could not be started");
            return t;
        }
        std::uniform_int_distribution<int> delay(s.minDelayMs, s.maxDelayMs);
        bool aimed = s.aimAtFlushes && k % 2 == 1;
        if (aimed) {
            // Aimed: a moment within 2 ms after a flush begins, the first one after a random delay.
            std::this_thread::sleep_for(std::chrono::milliseconds(delay(rng) / 2));
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < until && !FlushBegun(journal))
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(rng)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay(rng)));
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        } else {
            ++t.exited;
            t.failures.push_back("kill " + std::to_string(k) + " of worker " + std::to_string(worker) +
                                 ": the game ended by itself before the kill (status " + std::to_string(status) +
                                 ", see " + log + ")");
        }
        ++t.kills;

        const std::string where = "kill " + std::to_string(k) + " of worker " + std::to_string(worker) + ": ";
        Journal j = ReadJournal(journal);
        t.commits += j.commits;
        Rows last = j.committed ? *j.committed : before;
        StoredSave st = robust::ReadStore(db);
        Rows now;
        if (!st.opened && fs::exists(db)) {
            ++t.broken;
            t.failures.push_back(where + "the save does not open: " + st.error);
        } else if (st.opened && (st.integrity != "ok" || !st.error.empty())) {
            ++t.broken;
            t.failures.push_back(where + "the save fails its check: " + st.integrity + " " + st.error);
        } else {
            now = st.rows;
        }
        if (j.inFlight) ++t.inFlight;
        if (now == last) {
            // the last save stands
        } else if (j.inFlight && now == *j.inFlight) {
            ++t.inFlightLanded;
        } else {
            ++t.torn;
            std::string msg = where + "torn save: the store matches neither the last save nor the one in flight";
            if (j.inFlight) msg += "; from the one in flight it differs in: " + Differing(now, *j.inFlight);
            msg += "; from the last save it differs in: " + Differing(now, last);
            msg += "; store " + Describe(now);
            t.failures.push_back(msg);
        }
        if (std::string why = CheckWhole(now); !why.empty())
            t.failures.push_back(where + "the save is not whole: " + why + "; store " + Describe(now));
        // The start that read the store found every key readable.
        std::ifstream logIn(log);
        for (std::string line; std::getline(logIn, line);)
            if (line.rfind("error: saved", 0) == 0 || line.rfind("error: the save cannot", 0) == 0)
                t.failures.push_back(where + "the start before it logged: " + line);
        if (const int64_t* d = IntRow(now, "day")) t.maxDay = std::max(t.maxDay, *d);
        before = now;
        std::error_code ec;
        fs::remove(journal, ec);
        if (t.failures.empty()) fs::remove(log, ec);
        if (s.stopAtFirstTorn && t.torn > 0) break;
    }
    return t;
}

// Runs the chains in parallel worker processes, forked before any thread exists.
Tally RunKills(const Settings& s) {
    TempDir root("kills");
    std::vector<pid_t> workers;
    for (int w = 0; w < s.workers; ++w) {
        int share = s.kills / s.workers + (w < s.kills % s.workers ? 1 : 0);
        KeyValueStore::main().Close();
        pid_t pid = fork();
        if (pid == 0) {
            Tally t = KillChain(s, w, share, root.path);
            std::ofstream out(root / ("w" + std::to_string(w) + ".result"));
            out << t.Line() << "\n";
            for (auto& f : t.failures) out << f << "\n";
            out.close();
            _exit(0);
        }
        workers.push_back(pid);
    }
    Tally all;
    for (size_t w = 0; w < workers.size(); ++w) {
        int status = 0;
        waitpid(workers[w], &status, 0);
        std::ifstream in(root / ("w" + std::to_string(w) + ".result"));
        if (!in) {
            all.failures.push_back("worker " + std::to_string(w) + " wrote no result");
            continue;
        }
        all.Add(Tally::Parse(in));
    }
    return all;
}

Settings BaseSettings() {
    static const std::string exe = [] {
        std::string e = ProgramPath();
        return BotPlays(e) ? e : std::string();
    }();
    Settings s;
    s.exe = exe;
    s.workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 3, 2, 8);
    return s;
}

std::string Who(const Settings& s) { return s.exe.empty() ? "the pilot in a fork" : "the program's steady bot"; }

}  // namespace

TEST(RobustKill, TheHarnessCatchesASaveSplitAcrossTwoTransactions) {
    Settings s = BaseSettings();
    s.kills = 80;
    s.splitMs = "400";
    s.stopAtFirstTorn = true;
    s.aimAtFlushes = false;
    // Kills from a second on, when the first tenth day comes near.
    s.minDelayMs = 800;
    s.maxDelayMs = 3000;
    Tally t = RunKills(s);
    std::printf("split saves, %s: %d kills, %d torn\n", Who(s).c_str(), t.kills, t.torn);
    ASSERT_GT(t.torn, 0) << "no kill caught a save between its two transactions (" << t.commits << " commits)";
    bool named = false;
    for (const auto& f : t.failures)
        named = named || (f.find("torn save") != std::string::npos && f.find("param_") != std::string::npos);
    EXPECT_TRUE(named) << "the report names the keys of the older half";
    if (std::getenv("STREAMER_TEST_LOG"))
        for (const auto& f : t.failures) std::printf("%s\n", f.c_str());
}

TEST(RobustKill, KillsNeverLeaveABrokenOrMixedSave) {
    Settings s = BaseSettings();
    if (const char* n = std::getenv("STREAMER_KILLS")) s.kills = std::max(1, std::atoi(n));
    s.workers = std::min(s.workers, s.kills);
    auto t0 = std::chrono::steady_clock::now();
    Tally t = RunKills(s);
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "%d kills of %s in %lld s (%d workers): %d during a flush (%d of them left the new save), %d torn, "
        "%d broken, %d commits, saves up to day %lld\n",
        t.kills, Who(s).c_str(), static_cast<long long>(secs), s.workers, t.inFlight, t.inFlightLanded, t.torn,
        t.broken, t.commits, static_cast<long long>(t.maxDay));
    EXPECT_EQ(t.kills, s.kills);
    EXPECT_GT(t.commits, 0) << "no save was written before a kill";
    EXPECT_GE(t.maxDay, 10);
    for (const auto& f : t.failures) ADD_FAILURE() << f;
}
