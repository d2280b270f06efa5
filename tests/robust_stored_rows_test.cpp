// Saves damaged behind the game's back, with SQLite itself: numbers beyond 32
// bits, rows with no value or the wrong kind, settings out of their range, a
// save from a newer version, an empty file, and a disk that is full before the
// first save. Each is told in the log with its key or cause, and the rest of the
// save still reads.
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "data_support.h"
#include "robust_support.h"

namespace {

namespace fs = std::filesystem;
using robust::TempDir;

void Sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The log's lines while it lives.
struct LogLines {
    std::vector<std::string> errors, warnings;
    int sink;
    LogLines() {
        sink = Log::AddSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Error) errors.emplace_back(line);
            if (level == Log::Level::Warning) warnings.emplace_back(line);
        });
        Log::SetQuiet(true);
    }
    ~LogLines() {
        Log::RemoveSink(sink);
        Log::SetQuiet(false);
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
    }
};

// A save of day 10 as the game writes it, closed.
void WriteSave(const std::string& file) {
    datatest::ResetState();
    ASSERT_TRUE(KeyValueStore::main().Open(file));
    KeyValueStore::main().DeleteAll();
    SaveData::param_CHA = 7;
    SaveData::param_INT = 42;
    SaveData::power = 50;
    SaveData::enrollment = 1234;
    SaveData::day = 10;
    SaveData::bgm = 5;
    SaveData::se = 2;
    SaveData::language = 1;
    SaveData::games = {3, 2, 1};
    SaveData::Save();
    KeyValueStore::main().Close();
}

struct Damage {
    const char* key;
    const char* set;     // the SQL assignments, made with SQLite behind the store
    const char* reason;  // what the log says after the key
    bool byStore;        // the store itself refuses the row (the rest are refused by the game's ranges)
};

class RobustStoredRows : public ::testing::TestWithParam<Damage> {
protected:
    void TearDown() override {
        KeyValueStore::main().Close();
        KeyValueStore::main().DeleteAll();
        datatest::ResetState();
    }
};

// The damaged key reads as missing (its default), is named in the log and in
// the save dump; the untouched keys read as saved.
TEST_P(RobustStoredRows, IsToldAndReadAsMissing) {
    const Damage d = GetParam();
    TempDir dir("rows");
    const std::string file = dir / "save.db";
    WriteSave(file);
    Sql(file, std::string("UPDATE kv SET ") + d.set + " WHERE key='" + d.key + "'");
    LogLines log;
    ASSERT_TRUE(KeyValueStore::main().Open(file)) << KeyValueStore::main().lastError();
    SaveData::ResetForTests();
    SaveData::Load();
    EXPECT_TRUE(LogLines::Has(log.errors, std::string("saved \"") + d.key + "\" cannot be read (" + d.reason))
        << (log.errors.empty() ? "no error" : log.errors.front());
    EXPECT_EQ(log.errors.size(), 1u);

    nlohmann::json saved = nlohmann::json::parse(SaveData::ToJson());
    const nlohmann::json fresh = {{"param_CHA", 0}, {"power", 100}, {"enrollment", "0"}, {"day", 0},
                                  {"bgm", 3},       {"se", 3},      {"language", -1}};
    const nlohmann::json kept = {{"param_CHA", 7}, {"param_INT", 42}, {"power", 50}, {"enrollment", "1234"}, {"day", 10},
                                 {"bgm", 5},        {"se", 2},     {"language", 1}};
    for (auto& [key, value] : kept.items()) {
        const nlohmann::json& want = key == d.key ? fresh[key] : value;
        EXPECT_EQ(saved[key], want) << key;
    }
    nlohmann::json dump = nlohmann::json::parse(DumpSaveJson());
    if (d.byStore) {
        EXPECT_NE(dump[d.key].dump().find("unreadable"), std::string::npos) << dump[d.key].dump();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, RobustStoredRows,
    ::testing::Values(Damage{"day", "ival=4294967306", "4294967306 does not fit in 32 bits", true},
                      Damage{"power", "ival=-4294967246", "-4294967246 does not fit in 32 bits", true},
                      Damage{"param_CHA", "ival=9223372036854775807", "9223372036854775807 does not fit", true},
                      Damage{"day", "ival=NULL", "no value where a number belongs", true},
                      Damage{"power", "ival=x'0a00'", "bytes where a number belongs", true},
                      Damage{"day", "ival='ten'", "text where a number belongs", true},
                      Damage{"day", "ival=10.5", "a fraction where a number belongs", true},
                      Damage{"day", "kind=7", "unknown kind 7", true},
                      Damage{"day", "kind='int'", "its kind is text", true},
                      Damage{"enrollment", "sval=NULL", "no value where text belongs", true},
                      Damage{"enrollment", "sval=x'31323334'", "bytes where text belongs", true},
                      Damage{"enrollment", "kind=0, ival=1234, sval=NULL", "a number where text belongs", false},
                      Damage{"bgm", "ival=123456789", "123456789 is outside 0 to 6", false},
                      Damage{"se", "ival=-7", "-7 is outside 0 to 6", false},
                      Damage{"language", "ival=2", "2 is outside -1 to 1", false}),
    [](const auto& param) {
        std::string name = std::string(param.param.key) + "_" + std::to_string(param.index);
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        return name;
    });

// A save from a newer version is not read and never written: the file stays as
// it was, byte for byte, and the player is told once, in the game's words.
TEST(RobustNewerSave, IsLeftAsItWasAndThePlayerIsTold) {
    TempDir dir("newer");
    const std::string file = dir / "save.db";
    WriteSave(file);
    Sql(file, "PRAGMA user_version=99");
    const std::string before = Bytes(file);
    ASSERT_FALSE(before.empty());
    {
        LogLines log;
        EXPECT_FALSE(KeyValueStore::main().Open(file));
        EXPECT_TRUE(KeyValueStore::main().newerFormat());
        EXPECT_NE(KeyValueStore::main().lastError().find("newer version of the game (save format 99"),
                  std::string::npos)
            << KeyValueStore::main().lastError();
        GameHarness g;
        robust::Pilot p(2);  // a career that meets its first goal: one career, one notice
        g.Boot("Title", 2, true);
        EXPECT_TRUE(p.PlayDays(12, 40000)) << "play did not go on";
        EXPECT_EQ(p.saveFailedShown, 1);
        DataMes::Init();
        EXPECT_EQ(p.saveFailedText, DataMes::data().at(272).text);
        EXPECT_FALSE(KeyValueStore::main().Flush());
    }
    KeyValueStore::main().Close();
    EXPECT_EQ(Bytes(file), before) << "the newer save was written";
    EXPECT_FALSE(fs::exists(file + "-wal"));
    datatest::ResetState();
}

// ---- A disk that is full: SQLite's files write nothing, as on a full disk.

sqlite3_vfs* gRealVfs = nullptr;
struct FullFile {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FullFile*>(f)->real; }
int FullClose(sqlite3_file* f) { return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK; }
int FullRead(sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), b, n, at); }
int FullWrite(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_FULL; }
int FullTruncate(sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); }
int FullSync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FullSize(sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); }
int FullLock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int FullUnlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int FullReserved(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int FullControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int FullSector(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int FullDevice(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
const sqlite3_io_methods kFullMethods = {1,         FullClose,    FullRead,   FullWrite,   FullTruncate,
                                         FullSync,  FullSize,     FullLock,   FullUnlock,  FullReserved,
                                         FullControl, FullSector, FullDevice, nullptr,     nullptr,
                                         nullptr,   nullptr,      nullptr,    nullptr};
int FullOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* full = reinterpret_cast<FullFile*>(f);
    full->real = reinterpret_cast<sqlite3_file*>(full + 1);
    full->real->pMethods = nullptr;
    int rc = gRealVfs->xOpen(gRealVfs, name, full->real, flags, outFlags);
    f->pMethods = rc == SQLITE_OK ? &kFullMethods : nullptr;
    return rc;
}

// While it lives, every SQLite file of the process writes nothing, as on a full disk.
struct FullDisk {
    sqlite3_vfs vfs;
    FullDisk() {
        gRealVfs = sqlite3_vfs_find(nullptr);
        vfs = *gRealVfs;
        vfs.szOsFile = static_cast<int>(sizeof(FullFile)) + gRealVfs->szOsFile;
        vfs.zName = "full-disk";
        vfs.xOpen = FullOpen;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(gRealVfs, 1);
    }
};

// With no save yet the start writes nothing; the first save fails, and its
// message names the first cause, not what SQLite ran into after it.
TEST(RobustOpenSave, AFullDiskWithNoSaveYetIsToldAsAFullDisk) {
    TempDir dir("nosave");
    const std::string file = dir / "save.db";
    {
        FullDisk full;
        EXPECT_TRUE(KeyValueStore::main().Open(file));
        KeyValueStore::main().SetInt("day", 10);
        EXPECT_FALSE(KeyValueStore::main().Flush());
        EXPECT_TRUE(KeyValueStore::main().writeFailed());
    }
    const std::string error = KeyValueStore::main().lastError();
    EXPECT_NE(error.find("database or disk is full"), std::string::npos) << error;
    EXPECT_EQ(error.find("no such table"), std::string::npos) << error;
    KeyValueStore::main().Close();
}

TEST(RobustOpenSave, AnEmptyFileIsToldAsAnEmptySaveAndANotAFolderIsRefused) {
    TempDir dir("empty");
    const std::string empty = dir / "save.db";
    std::ofstream(empty).close();
    {
        LogLines log;
        EXPECT_TRUE(KeyValueStore::main().Open(empty));
        EXPECT_TRUE(LogLines::Has(log.warnings, "is empty (0 bytes)"));
        EXPECT_TRUE(KeyValueStore::main().entries().empty());
    }
    const std::string notFolder = dir / "file";
    std::ofstream(notFolder) << "x";
    EXPECT_FALSE(KeyValueStore::main().Open(notFolder + "/save.db"));
    EXPECT_NE(KeyValueStore::main().lastError().find(notFolder + " is not a folder"), std::string::npos)
        << KeyValueStore::main().lastError();
    KeyValueStore::main().Close();
}

}  // namespace
