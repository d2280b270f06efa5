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
    int daysPlayed = 0;
    int notices = 0;        // times the "could not save" notice came up
    std::string noticeText;
    int writeErrors = 0;    // "could not write the save" lines in the log
    int loadErrors = 0;     // lines about unreadable saved keys

    std::string Line() const {
        std::ostringstream s;
        s << opened << " " << loadedDay << " " << daysPlayed << " " << notices << " " << writeErrors << " "
          << loadErrors << "\n"
          << noticeText << "\n"
          << wholeness << "\n";
        return s.str();
    }
    static Session Parse(std::istream& in) {
        Session r;
        in >> r.opened >> r.loadedDay >> r.daysPlayed >> r.notices >> r.writeErrors >> r.loadErrors;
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

// Starts the game on `db`, plays `days` days (in the careers that follow too),
// calling `midway` once `midwayDays` of them have been played, and quits.
Session Play(const std::string& db, int days, uint64_t seed, const std::function<void()>& midway = {},
             int midwayDays = 0) {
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
            p.PlayDays(midwayDays, 40000);
            midway();
        }
        p.PlayUntil([&] { return p.daysPlayed >= days; }, 60000);
        // A save's failure is told once its write has ended, which a busy machine may keep
        // past the last day: frames that tap nothing until it has and the notice has had its
        // frames to come up, then a step that counts the notice if it came. (Playing on while
        // it waited, the pilot passed day after day, each with a save of its own, and could
        // reach day 20's before the folder was shut.)
        for (int i = 0; i < 20000 && KeyValueStore::main().writing(); ++i) p.Frame();
        p.Frames(5);
        if (SceneObject* notice = World::main().Find("Canvas/SaveFailed"); notice && notice->activeInHierarchy())
            p.Step();
        r.daysPlayed = p.daysPlayed;
        r.notices = p.saveFailedShown;
        r.noticeText = p.saveFailedText;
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

// A start while the writes fail: the last save read whole, play going on, the
// notice once (at the first save that fails: a tenth day, or a new career).
void ExpectTheLastSaveAndOneNotice(const Session& s, int day) {
    EXPECT_TRUE(s.opened) << "the save does not open";
    EXPECT_EQ(s.loadedDay, day) << "the start does not read the last save";
    EXPECT_EQ(s.wholeness, "");
    EXPECT_EQ(s.loadErrors, 0);
    EXPECT_GE(s.daysPlayed, 12) << "play did not go on";
    EXPECT_EQ(s.notices, 1);
    EXPECT_EQ(s.noticeText, Notice());
    EXPECT_EQ(s.writeErrors, 1);
}

// A start with working writes after them: no notice, and a new save on the disk.
void ExpectSavingAgain(const Session& s, const std::string& db, const robust::Rows& before) {
    EXPECT_EQ(s.loadedDay, 10);
    EXPECT_EQ(s.notices, 0);
    EXPECT_EQ(s.writeErrors, 0);
    robust::StoredSave st = robust::ReadStore(db);
    EXPECT_EQ(st.integrity, "ok");
    EXPECT_NE(st.rows, before) << "nothing was written";
    EXPECT_EQ(robust::CheckWhole(st.rows), "");
}

constexpr uint64_t kSeed = 2;  // a career that meets its first goal

TEST(RobustStore, AFullDiskIsToldOnceAndTheLastSaveStaysReadable) {
    TempDir dir("fulldisk");
    const std::string db = dir / "save.db";
    // The disk fills on day 12, after the first save.
    Session first = Play(db, 24, kSeed, [] { setenv("STREAMER_TEST_FAIL_FLUSH", "1", 1); }, 12);
    EXPECT_EQ(first.loadedDay, 0);
    EXPECT_GE(first.daysPlayed, 24) << "play did not go on";
    EXPECT_EQ(first.notices, 1);
    EXPECT_EQ(first.noticeText, Notice());
    EXPECT_EQ(first.writeErrors, 1);
    robust::StoredSave tenth = robust::ReadStore(db);
    ASSERT_NE(robust::IntRow(tenth.rows, "day"), nullptr);
    EXPECT_EQ(*robust::IntRow(tenth.rows, "day"), 10);
    // Still full at the next start: the save of day 10 is read, and the notice comes again, once.
    ExpectTheLastSaveAndOneNotice(Play(db, 12, kSeed + 1), 10);
    unsetenv("STREAMER_TEST_FAIL_FLUSH");
    ExpectSavingAgain(Play(db, 12, kSeed + 2), db, tenth.rows);
}

// Real permissions: the folder, the file, or both made read-only after the first save.
struct ReadOnly {
    const char* name;
    bool folder, file;
};

void PrintTo(const ReadOnly& m, std::ostream* os) { *os << m.name; }

class RobustReadOnly : public ::testing::TestWithParam<ReadOnly> {};

TEST_P(RobustReadOnly, IsToldOnceAndTheLastSaveStillLoads) {
    const ReadOnly mode = GetParam();
    TempDir outer("readonly");
    fs::permissions(outer.path, fs::perms::all);
    const fs::path folder = outer.path / "data";
    // The player below cannot be trusted to reach the checkout (a clone in a folder only
    // root can read): the game's content goes with the save, in a folder anyone can read.
    const fs::path content = outer.path / "content";
    fs::copy(Resources::Root(), content, fs::copy_options::recursive);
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
        } else if (std::error_code unreadable; !fs::exists(content / "CSV" / "param.csv", unreadable)) {
            out = "skip: the user nobody cannot read " + content.string() + " (a temporary folder closed to others?)";
        } else {
            Resources::SetRoot(content);
            fs::create_directories(folder);
            const std::string db = (folder / "save.db").string();
            Session first = Play(db, 12, kSeed);
            robust::Rows tenth = StoreRows();  // as the store closed (a reader here would leave journal files)
            if (mode.file) fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            if (mode.folder) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            Session second = Play(db, 12, kSeed + 1);
            Session third = Play(db, 12, kSeed + 2);
            std::error_code ec;
            // Writable again, as by "chmod -R u+w" (the journal files SQLite made beside a
            // read-only file are read-only too).
            fs::permissions(folder, fs::perms::owner_all, ec);
            for (const auto& f : fs::directory_iterator(folder, ec))
                fs::permissions(f.path(), fs::perms::owner_write, fs::perm_options::add, ec);
            Session fourth = Play(db, 12, kSeed + 3);
            robust::StoredSave after = robust::ReadStore(db);
            out = "seen\n" + first.Line() + second.Line() + third.Line() + fourth.Line() +
                  (after.integrity == "ok" && after.rows != tenth ? "saved again\n" : "not saved again\n");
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
    Session fourth = Session::Parse(in);
    std::string saved;
    std::getline(in, saved);
    EXPECT_EQ(first.notices, 0);
    EXPECT_GE(first.daysPlayed, 12);
    {
        SCOPED_TRACE("the first start on the read-only save");
        ExpectTheLastSaveAndOneNotice(second, 10);
    }
    {
        SCOPED_TRACE("the start after it");
        ExpectTheLastSaveAndOneNotice(third, 10);
    }
    EXPECT_EQ(fourth.loadedDay, 10);
    EXPECT_EQ(fourth.notices, 0);
    EXPECT_EQ(saved, "saved again");
}

INSTANTIATE_TEST_SUITE_P(Modes, RobustReadOnly,
                         ::testing::Values(ReadOnly{"Folder", true, false}, ReadOnly{"File", false, true},
                                           ReadOnly{"FolderAndFile", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
