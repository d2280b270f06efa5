// A save that cannot be written: a full disk (the store's test switch
// STREAMER_TEST_FAIL_FLUSH, which rolls every flush back) and a folder or file
// made read-only for real (as root the game runs as "nobody" in a fork, since
// permissions do not stop root). The player is told once, in message 260, plays
// on, and the last save that was written stays readable for the next start.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "robust_support.h"

namespace {

namespace fs = std::filesystem;
using robust::Pilot;
using robust::TempDir;

struct Seen {
    int64_t storedBefore = -1;    // the day of the store before writes broke
    int dayReached = 0;           // how far the career went after they broke
    int notices = 0;              // times the notice was up
    std::string noticeText;
    int writeErrors = 0;          // "could not write the save" lines in the log
    bool reopened = false;        // the next start opened the save
    int loadedDay = -1;           // and the day it read
    int notices2 = 0;             // the notice in the next start
    int loadErrors = 0;           // lines about unreadable saved keys
    std::string wholeness;        // CheckWhole of what the next start read

    std::string Line() const {
        std::ostringstream s;
        s << storedBefore << " " << dayReached << " " << notices << " " << writeErrors << " " << reopened << " "
          << loadedDay << " " << notices2 << " " << loadErrors << "\n"
          << noticeText << "\n"
          << wholeness << "\n";
        return s.str();
    }
    static Seen Parse(const std::string& text) {
        Seen r;
        std::istringstream in(text);
        in >> r.storedBefore >> r.dayReached >> r.notices >> r.writeErrors >> r.reopened >> r.loadedDay >>
            r.notices2 >> r.loadErrors;
        std::string rest;
        std::getline(in, rest);
        std::getline(in, r.noticeText);
        std::getline(in, r.wholeness);
        return r;
    }
};

robust::Rows StoreRows() {
    robust::Rows rows;
    for (auto& [k, v] : KeyValueStore::main().entries()) {
        if (auto* i = std::get_if<int32_t>(&v))
            rows[k] = *i;
        else
            rows[k] = std::get<std::string>(v);
    }
    return rows;
}

// Plays to day 12 (saved at 10), breaks the writes, plays two more tenth days,
// then starts again on the same file and plays to the next tenth day.
Seen PlayThroughBrokenWrites(const std::string& db, const std::function<void()>& breakWrites) {
    Seen r;
    KeyValueStore::main().Open(db);
    {
        GameHarness g;
        Pilot p;
        g.Boot("Title", 5, true);
        p.PlayUntil([] { return SaveData::day >= 12; }, 20000);
        r.storedBefore = KeyValueStore::main().GetInt("day", -1);
        breakWrites();
        p.PlayUntil([] { return SaveData::day >= 32; }, 40000);
        r.dayReached = SaveData::day;
        r.notices = p.saveFailedShown;
        r.noticeText = p.saveFailedText;
        for (const auto& e : g.errors) r.writeErrors += e.find("could not write the save") != std::string::npos;
    }
    // The program ends (its last flush fails too) and starts again.
    KeyValueStore::main().Close();
    r.reopened = KeyValueStore::main().Open(db);
    r.wholeness = robust::CheckWhole(StoreRows());
    {
        GameHarness g;
        Pilot p;
        g.Boot("Title", 6, true);
        p.PlayUntil([] { return MainManager::current != nullptr; }, 20000);
        r.loadedDay = SaveData::day;
        p.PlayUntil([&] { return SaveData::day >= r.loadedDay + 12; }, 40000);
        r.notices2 = p.saveFailedShown;
        for (const auto& e : g.errors) r.loadErrors += e.find("saved \"") != std::string::npos;
    }
    KeyValueStore::main().Close();
    return r;
}

void ExpectToldOnceAndKept(const Seen& r, int storedDay) {
    EXPECT_EQ(r.storedBefore, 10);
    EXPECT_GE(r.dayReached, 32) << "the career did not go on";
    EXPECT_EQ(r.notices, 1) << "the notice must come once, at the first save that fails";
    DataMes::Init();
    EXPECT_EQ(r.noticeText, DataMes::data().at(260).text);
    EXPECT_EQ(r.writeErrors, 1);
    EXPECT_TRUE(r.reopened) << "the next start cannot open the save";
    EXPECT_EQ(r.loadedDay, storedDay) << "the next start does not read the last save";
    EXPECT_EQ(r.wholeness, "");
    EXPECT_EQ(r.loadErrors, 0);
}

TEST(RobustStore, AFullDiskIsToldOnceAndTheLastSaveStaysReadable) {
    TempDir dir("fulldisk");
    Seen r = PlayThroughBrokenWrites(dir / "save.db", [] { setenv("STREAMER_TEST_FAIL_FLUSH", "1", 1); });
    unsetenv("STREAMER_TEST_FAIL_FLUSH");
    ExpectToldOnceAndKept(r, 10);
    EXPECT_EQ(r.notices2, 1) << "the next start, still unable to save, tells it once again";
    // With room again, the save of day 10 is the one on the disk and the next save goes through.
    robust::StoredSave st = robust::ReadStore(dir / "save.db");
    EXPECT_EQ(st.integrity, "ok");
    ASSERT_NE(robust::IntRow(st.rows, "day"), nullptr);
    EXPECT_EQ(*robust::IntRow(st.rows, "day"), 10);
    KeyValueStore::main().Open(dir / "save.db");
    KeyValueStore::main().SetInt("day", 20);
    EXPECT_TRUE(KeyValueStore::main().Flush());
    EXPECT_FALSE(KeyValueStore::main().writeFailed());
    KeyValueStore::main().Close();
}

// Real permissions: the folder, the file, or both made read-only after the first save.
struct ReadOnly {
    const char* name;
    bool folder, file;
};

class RobustReadOnly : public ::testing::TestWithParam<ReadOnly> {};

TEST_P(RobustReadOnly, IsToldOnceAndTheLastSaveStillLoads) {
    const ReadOnly mode = GetParam();
    TempDir outer("readonly");
    fs::permissions(outer.path, fs::perms::all);
    const fs::path folder = outer.path / "data";
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    KeyValueStore::main().Close();
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        std::string out;
        // Root writes through any permission: play as nobody.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            out = "skip: cannot become nobody";
        } else {
            fs::create_directories(folder);
            const std::string db = (folder / "save.db").string();
            Seen r = PlayThroughBrokenWrites(db, [&] {
                if (mode.file) fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                if (mode.folder) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            });
            out = "seen\n" + r.Line();
            std::error_code ec;
            fs::permissions(folder, fs::perms::owner_all, ec);
        }
        ssize_t ignored = write(pipeFd[1], out.data(), out.size());
        (void)ignored;
        _exit(0);
    }
    close(pipeFd[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the game's process died";
    if (text.rfind("skip", 0) == 0) GTEST_SKIP() << text;
    ASSERT_EQ(text.rfind("seen\n", 0), 0u) << text;
    Seen r = Seen::Parse(text.substr(5));
    ExpectToldOnceAndKept(r, 10);
    EXPECT_EQ(r.notices2, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, RobustReadOnly,
                         ::testing::Values(ReadOnly{"Folder", true, false}, ReadOnly{"File", false, true},
                                           ReadOnly{"FolderAndFile", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
