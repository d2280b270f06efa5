// The program refuses what it cannot do, loudly: each bad command line, save or
// content folder gets its message on stderr, once, and a non-zero exit code.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "robust_support.h"

namespace {

namespace fs = std::filesystem;

std::string ProgramPath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "streamer-days";
    return fs::exists(exe, ec) ? exe.string() : "";
}

struct Result {
    int code = -1;
    std::string output;  // stdout and stderr
};

Result RunProgram(const std::string& args) {
    Result r;
    FILE* p = popen(("SDL_AUDIODRIVER=dummy '" + ProgramPath() + "' " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The shipped content with one table cut after `lines` lines.
void CutContent(const fs::path& to, const std::string& table, int lines) {
    fs::copy(STREAMER_SOURCE_CONTENT, to, fs::copy_options::recursive);
    std::ifstream in(std::string(STREAMER_SOURCE_CONTENT) + "/CSV/" + table + ".csv");
    std::ofstream out(to / "CSV" / (table + ".csv"), std::ios::trunc);
    std::string line;
    for (int i = 0; i < lines && std::getline(in, line); ++i) out << line << "\n";
}

// Paths the cases name: {dir} a fresh folder, {file} a plain file, {newer} a
// folder whose save comes from a newer version, {noparams} and {fewgames}
// content folders with param.csv cut after line 30 and GameTitle.csv after line 20.
struct Places {
    robust::TempDir dir{"cmdline"};
    Places() {
        CutContent(dir.path / "noparams", "param", 30);
        CutContent(dir.path / "fewgames", "GameTitle", 20);
        std::ofstream(dir / "file") << "not a folder";
        fs::create_directories(dir / "newer");
        sqlite3* db = nullptr;
        sqlite3_open((dir / "newer/save.db").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, sval TEXT);"
                     "INSERT INTO kv VALUES ('day', 0, 10, NULL); PRAGMA user_version=99;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::string Fill(std::string args) const {
        for (const auto& [name, leaf] : {std::pair{"{file}", "file"}, {"{newer}", "newer"}, {"{dir}", "data"},
                                         {"{noparams}", "noparams"}, {"{fewgames}", "fewgames"}})
            for (size_t at; (at = args.find(name)) != std::string::npos;)
                args.replace(at, std::string(name).size(), "'" + (dir / leaf) + "'");
        return args;
    }
};

struct Answer {
    const char* args;
    int code;
    const char* message;
};

constexpr Answer kAnswers[] = {
    {"--runs 2147483648 --autoplay steady", 2, "--runs takes a whole number from 1 to 1000000, not \"2147483648\""},
    {"--runs 0 --autoplay steady", 2, "--runs takes a whole number from 1 to 1000000, not \"0\""},
    {"--simulate 4294967297 --autoplay steady", 2, "--simulate takes a whole number from 1 to 1000000"},
    {"--size 4294967396x800", 2, "--size takes WIDTHxHEIGHT, each from 100 to 16384 pixels"},
    {"--size 450x99", 2, "--size takes WIDTHxHEIGHT, each from 100 to 16384 pixels, such as 450x800, not \"450x99\""},
    {"--seed -1", 2, "--seed takes a whole number from 0 to 9223372036854775807, not \"-1\""},
    {"--frames 99999999999999999999", 2, "--frames takes a whole number from 0 to"},
    {"--frames 1.5", 2, "--frames takes a whole number"},
    {"--lang fr", 2, "--lang takes ja or en, not \"fr\""},
    {"--frames", 2, "--frames needs a value"},
    {"--dump-save --data-dir {file}", 1, "the save cannot be read: "},
    {"--dump-save --data-dir {file}", 1, "file is not a folder"},
    {"--dump-save --data-dir {newer}", 1, "written by a newer version of the game (save format 99"},
    // Tables that cannot be played stop a headless start at once; the others are told and play goes on.
    {"--headless --fast --frames 5 --content {noparams}", 1, "the game's tables cannot be played:"},
    {"--headless --fast --frames 5 --content {noparams}", 1, "param.csv:1: parameter 147 (tiredness threshold) is missing"},
    {"--headless --fast --frames 5 --content {fewgames}", 0,
     "GameTitle.csv:1: no game fits shop option 0 (demand and difficulty both 4-5)"},
};

TEST(RobustCommandLine, EachRefusalHasItsMessageAndExitCode) {
    ASSERT_FALSE(ProgramPath().empty()) << "streamer-days is not built beside the tests";
    Places places;
    for (const Answer& r : kAnswers) {
        SCOPED_TRACE(r.args);
        // Never the player's own save.
        std::string args = r.args;
        if (args.find("--data-dir") == std::string::npos) args = "--data-dir {dir} " + args;
        Result got = RunProgram(places.Fill(args));
        EXPECT_EQ(got.code, r.code) << got.output;
        const size_t at = got.output.find(r.message);
        EXPECT_NE(at, std::string::npos) << got.output;
        EXPECT_EQ(got.output.find(r.message, at + 1), std::string::npos) << "told more than once:\n" << got.output;
    }
    // The content check reads the tables alone: it opens no save, nor tells of one.
    Result check = RunProgram(places.Fill("--check-content --data-dir {newer}"));
    EXPECT_EQ(check.code, 0) << check.output;
    EXPECT_EQ(check.output.find("save"), std::string::npos) << check.output;
    // The save of a newer version is left as it was.
    robust::StoredSave newer = robust::ReadStore(places.dir / "newer/save.db");
    EXPECT_EQ(newer.rows.size(), 1u);
}

}  // namespace
