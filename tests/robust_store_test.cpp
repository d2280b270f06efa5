// A save that cannot be written: a full disk (the store's test switch
// STREAMER_TEST_FAIL_FLUSH, which rolls every flush back) and a folder or file
// that is read-only when the game starts (for real: as root the game runs as
// "nobody" in a fork, since permissions do not stop root). The player is told
// once, in message 260, plays on, and the last save written stays readable.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "robust_support.h"

namespace {

namespace fs = std::filesystem;
using robust::Pilot;
using robust::TempDir;

// What one start of the game saw, from opening the save to quitting.
struct Session {
    bool opened = false;
    int loadedDay = -1;     // the day the title and the day loop read
    std::string wholeness;  // CheckWhole of the store as opened
    int dayReached = 0;
    int notices = 0;        // times the "could not save" notice came up
    std::string noticeText;
    int writeErrors = 0;    // "could not write the save" lines in the log
    int loadErrors = 0;     // lines about unreadable saved keys
    int runsEnded = 0;      // careers that ended on the way (the seeds are picked to have none)

    std::string Line() const {
        std::ostringstream s;
        s << opened << " " << loadedDay << " " << dayReached << " " << notices << " " << writeErrors << " "
          << loadErrors << " " << runsEnded << "\n"
          << noticeText << "\n"
          << wholeness << "\n";
        return s.str();
    }
    static Session Parse(std::istream& in) {
        Session r;
        in >> r.opened >> r.loadedDay >> r.dayReached >> r.notices >> r.writeErrors >> r.loadErrors >> r.runsEnded;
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

// Starts the game on `db`, plays `days` days (a career that ends is over too),
// calling `midway` once day `midwayDay` is reached, and quits.
Session Play(const std::string& db, int days, uint64_t seed, const std::function<void()>& midway = {},
             int midwayDay = 0) {
    Session r;
    r.opened = KeyValueStore::main().Open(db);
    r.wholeness = robust::CheckWhole(StoreRows());
    {
        GameHarness g;
        Pilot p(static_cast<uint32_t>(seed));
        g.Boot("Title", seed, true);
        p.PlayUntil([] { return MainManager::current != nullptr; }, 20000);
        r.loadedDay = SaveData::day;
        if (midway) {
            p.PlayUntil([&] { return SaveData::day >= midwayDay || p.runsEnded > 0; }, 40000);
            midway();
        }
        p.PlayUntil([&] { return SaveData::day >= r.loadedDay + days || p.runsEnded > 0; }, 60000);
        r.dayReached = SaveData::day;
        r.notices = p.saveFailedShown;
        r.noticeText = p.saveFailedText;
        r.runsEnded = p.runsEnded;
        for (const auto& e : g.errors) {
            r.writeErrors += e.find("could not write the save") != std::string::npos;
            r.loadErrors += e.find("saved \"") != std::string::npos;
        }
    }
    KeyValueStore::main().Close();
    return r;
}

std::string Notice() {
    DataMes::Init();
    return DataMes::data().at(260).text;
}

// The next start after the writes broke: the last save, whole, and the notice once.
void ExpectTheLastSaveAndOneNotice(const Session& s, int day) {
    EXPECT_TRUE(s.opened) << "the save does not open";
    EXPECT_EQ(s.loadedDay, day) << "the start does not read the last save";
    EXPECT_EQ(s.wholeness, "");
    EXPECT_EQ(s.loadErrors, 0);
    ASSERT_EQ(s.runsEnded, 0) << "the career ended before its next tenth day; the seeds need a new pick";
    EXPECT_GE(s.dayReached, day + 12) << "the career did not go on";
    EXPECT_EQ(s.notices, 1) << "the notice comes once, at the first save that fails";
    EXPECT_EQ(s.noticeText, Notice());
    EXPECT_EQ(s.writeErrors, 1);
}

// Seeds of careers that go on: the first meets goals 1 to 3, and the two resumed from its
// day 10 meet goal 2.
constexpr uint64_t kSeed = 1, kResumed = 4, kResumedAgain = 6;

TEST(RobustStore, AFullDiskIsToldOnceAndTheLastSaveStaysReadable) {
    TempDir dir("fulldisk");
    const std::string db = dir / "save.db";
    // The disk fills on day 12, after the first save.
    Session first = Play(db, 32, kSeed, [] { setenv("STREAMER_TEST_FAIL_FLUSH", "1", 1); }, 12);
    EXPECT_EQ(first.loadedDay, 0);
    ASSERT_EQ(first.runsEnded, 0) << "the career ended; the seeds need a new pick";
    EXPECT_GE(first.dayReached, 32) << "the career did not go on";
    EXPECT_EQ(first.notices, 1) << "the notice comes once, at the first save that fails";
    EXPECT_EQ(first.noticeText, Notice());
    EXPECT_EQ(first.writeErrors, 1);
    // Still full at the next start: the save of day 10 is read, and the notice comes again, once.
    ExpectTheLastSaveAndOneNotice(Play(db, 12, kResumed), 10);
    // With room again, the next save goes through and no notice comes.
    unsetenv("STREAMER_TEST_FAIL_FLUSH");
    Session again = Play(db, 12, kResumedAgain);
    EXPECT_EQ(again.loadedDay, 10);
    EXPECT_EQ(again.notices, 0);
    robust::StoredSave st = robust::ReadStore(db);
    EXPECT_EQ(st.integrity, "ok");
    ASSERT_NE(robust::IntRow(st.rows, "day"), nullptr);
    EXPECT_EQ(*robust::IntRow(st.rows, "day"), 20);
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
            Session first = Play(db, 12, kSeed);
            if (mode.file) fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            if (mode.folder) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            Session second = Play(db, 12, kResumed);
            Session third = Play(db, 12, kResumedAgain);
            out = "seen\n" + first.Line() + second.Line() + third.Line();
            std::error_code ec;
            fs::permissions(folder, fs::perms::owner_all, ec);
            fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write, ec);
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
    std::istringstream in(text.substr(5));
    Session first = Session::Parse(in);
    Session second = Session::Parse(in);
    Session third = Session::Parse(in);
    EXPECT_EQ(first.notices, 0);
    EXPECT_GE(first.dayReached, 12);
    {
        SCOPED_TRACE("the first start on the read-only save");
        ExpectTheLastSaveAndOneNotice(second, 10);
    }
    {
        SCOPED_TRACE("the start after it");
        ExpectTheLastSaveAndOneNotice(third, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RobustReadOnly,
                         ::testing::Values(ReadOnly{"Folder", true, false}, ReadOnly{"File", false, true},
                                           ReadOnly{"FolderAndFile", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
