#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace fs = std::filesystem;

KeyValueStore& KeyValueStore::main() {
    static KeyValueStore store;
    return store;
}

std::string KeyValueStore::DefaultFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/streamer-days";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/streamer-days";
}

KeyValueStore::~KeyValueStore() { Close(); }

bool KeyValueStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        lastError_ = file_ + ": " + (err ? err : "unknown error");
        sqlite3_free(err);
        return false;
    }
    return true;
}

namespace {
// Why a stored row cannot be taken as a value of its kind, or "" when it can.
// Integers are read at their full width: one that does not fit 32 bits is damage,
// not a number to wrap.
std::string RowDamage(sqlite3_stmt* st) {
    auto kindOf = [](int type) -> std::string {
        switch (type) {
            case SQLITE_NULL: return "no value";
            case SQLITE_BLOB: return "bytes";
            case SQLITE_FLOAT: return "a fraction";
            case SQLITE_TEXT: return "text";
        }
        return "a number";
    };
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) return "its kind is " + kindOf(sqlite3_column_type(st, 1));
    const int64_t kind = sqlite3_column_int64(st, 1);
    if (kind == 0) {
        const int type = sqlite3_column_type(st, 2);
        if (type != SQLITE_INTEGER) return kindOf(type) + " where a number belongs";
        const int64_t v = sqlite3_column_int64(st, 2);
        if (v < INT32_MIN || v > INT32_MAX) return std::to_string(v) + " does not fit in 32 bits";
        return "";
    }
    if (kind == 1) {
        const int type = sqlite3_column_type(st, 3);
        return type == SQLITE_TEXT ? "" : kindOf(type) + " where text belongs";
    }
    return "unknown kind " + std::to_string(kind);
}
}  // namespace

bool KeyValueStore::ReadAll() {
    values_.clear();
    unreadable_.clear();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, ival, sval FROM kv", -1, &st, nullptr) != SQLITE_OK) {
        lastError_ = file_ + ": " + sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT) continue;
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        if (std::string why = RowDamage(st); !why.empty()) {
            // Read as missing, like every other damaged value; the row stays until it is written again.
            Log::Error("saved \"" + key + "\" cannot be read (" + why + "); it is read as missing");
            unreadable_[key] = why;
        } else if (sqlite3_column_int64(st, 1) == 0) {
            values_[key] = static_cast<int32_t>(sqlite3_column_int64(st, 2));
        } else {
            values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                                       static_cast<size_t>(sqlite3_column_bytes(st, 3)));
        }
    }
    if (rc != SQLITE_DONE) lastError_ = file_ + ": " + sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        values_.clear();
        unreadable_.clear();
    }
    return rc == SQLITE_DONE;
}

namespace {
// The file as an SQLite URI that reads it as it stands, with no journal files beside it.
std::string ImmutableUri(const std::string& file) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* const kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}
}  // namespace

int KeyValueStore::ReadFormat() {
    sqlite3_stmt* st = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    else
        lastError_ = file_ + ": " + sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (version > kFormatVersion) {
        newerFormat_ = true;
        lastError_ = file_ + ": the save was written by a newer version of the game (save format " +
                     std::to_string(version) + "; this version reads up to " + std::to_string(kFormatVersion) +
                     "); it is left as it is";
    }
    return version;
}

bool KeyValueStore::OpenReadOnly() {
    // First as a reader beside the journal files; where even they cannot be made
    // (a read-only folder), the file alone.
    const std::string names[2] = {file_, ImmutableUri(file_)};
    const int flags[2] = {SQLITE_OPEN_READONLY, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI};
    for (int i = 0; i < 2 && !newerFormat_; ++i) {
        if (sqlite3_open_v2(names[i].c_str(), &db_, flags[i], nullptr) == SQLITE_OK) {
            int version = ReadFormat();
            if (version >= 0 && version <= kFormatVersion && ReadAll()) return true;
        }
        sqlite3_close(db_);
        db_ = nullptr;
    }
    return false;
}

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, sval TEXT);";
constexpr const char* kFormatPragma = "PRAGMA user_version=1;";
// Asked of a file not yet written, the journal mode is only noted: it costs no write.
constexpr const char* kModes = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";
static_assert(KeyValueStore::kFormatVersion == 1, "kFormatPragma writes the layout's number");
}  // namespace

bool KeyValueStore::Connect() {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        lastError_ = file_ + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open");
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    return true;
}

bool KeyValueStore::Make() {
    // The new file's first page, which names the journal mode, is written without the
    // rollback journal's three syncs and synced once here; the first commit then syncs
    // the log and the folder, so a flush that returns has still reached the disk.
    if (!Connect() || !Exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;")) return false;
    const int fd = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && fdatasync(fd) == 0;
    const int err = errno;
    if (fd >= 0) close(fd);
    if (!synced) {
        lastError_ = file_ + ": " + std::strerror(err);
        return false;
    }
    return Exec("PRAGMA synchronous=FULL;");
}

bool KeyValueStore::Open(const std::string& file) {
    Close();
    file_ = file;
    values_.clear();
    unreadable_.clear();
    dirty_.clear();
    cleared_ = false;
    writeFailed_ = false;
    newerFormat_ = false;
    lastError_.clear();
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (!parent.empty() && fs::exists(parent, ec) && !fs::is_directory(parent, ec)) {
        lastError_ = file + ": " + parent.string() + " is not a folder";
        return false;
    }
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec)
        Log::Warning("the save " + file + " is empty (0 bytes): it reads as no save, and a new career starts");
    // No save yet: the file is made with the first write, in that write's one
    // transaction, so that a start waits on no disk sync for an empty store.
    if (!fs::exists(file, ec) && !fs::exists(file + "-wal", ec) &&
        access(parent.empty() ? "." : parent.c_str(), W_OK | X_OK) == 0) {
        unmade_ = true;
        return true;
    }
    bool ok = Connect();
    if (ok) {
        // The version is read before anything is written: a newer save is left untouched.
        const int version = ReadFormat();
        ok = version >= 0 && version <= kFormatVersion && Exec(kModes) && Exec(kSchema) &&
             (version == kFormatVersion || Exec(kFormatPragma)) && ReadAll();
    }
    if (ok) return true;
    sqlite3_close(db_);
    db_ = nullptr;
    values_.clear();
    unreadable_.clear();
    // A save that cannot be written (a read-only file or folder) is still read; its flushes fail.
    // The message keeps the first cause (a full disk), not what the reader ran into after it.
    const std::string firstError = lastError_;
    if (!newerFormat_ && fs::exists(file, ec) && OpenReadOnly()) {
        lastError_ = firstError;
        Log::Warning("the save can be read but not written: " + lastError_);
        return true;
    }
    if (!newerFormat_) lastError_ = firstError;
    return false;
}

void KeyValueStore::Close() {
    Settle();
    if (db_ || unmade_) Flush();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    unmade_ = false;
    // A closed store belongs to no file: its values stay in memory, as before any open.
    file_.clear();
    writeFailed_ = false;
    newerFormat_ = false;
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) {
    values_[key] = value;
    unreadable_.erase(key);
    dirty_[key] = true;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    unreadable_.erase(key);
    dirty_[key] = true;
}

int32_t KeyValueStore::GetInt(const std::string& key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return def;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

bool KeyValueStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

std::optional<KeyValueStore::Value> KeyValueStore::Get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    unreadable_.clear();
    dirty_.clear();
    cleared_ = true;
}

namespace {
// The switches of the fault tests (see the header).
const char* TestSwitch(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string_view(v) != "0" ? v : nullptr;
}

void AppendFlushLog(const char* file, const std::string& line) {
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line << '\n';
}

std::string ContentJson(const std::map<std::string, KeyValueStore::Value>& values) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int32_t>(&value))
            j[key] = *i;
        else
            j[key] = std::get<std::string>(value);
    }
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

bool KeyValueStore::WriteKeys(bool clear, RowIt first, RowIt last, bool failAtCommit) {
    bool ok = Exec("BEGIN IMMEDIATE;");
    if (ok && unmade_) ok = Exec(kSchema) && Exec(kFormatPragma);
    if (ok && clear) ok = Exec("DELETE FROM kv;");
    sqlite3_stmt* st = nullptr;
    if (ok && first != last) {
        ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, kind, ival, sval) VALUES (?, ?, ?, ?)", -1,
                                &st, nullptr) == SQLITE_OK;
        for (auto it = first; ok && it != last; ++it) {
            sqlite3_bind_text(st, 1, it->first.c_str(), -1, SQLITE_TRANSIENT);
            if (auto* iv = std::get_if<int32_t>(&it->second)) {
                sqlite3_bind_int(st, 2, 0);
                sqlite3_bind_int64(st, 3, *iv);
                sqlite3_bind_null(st, 4);
            } else {
                sqlite3_bind_int(st, 2, 1);
                sqlite3_bind_null(st, 3);
                sqlite3_bind_text(st, 4, std::get<std::string>(it->second).c_str(), -1, SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        if (!ok) lastError_ = file_ + ": " + sqlite3_errmsg(db_);
        sqlite3_finalize(st);
    }
    if (ok && failAtCommit) {
        lastError_ = file_ + ": database or disk is full (STREAMER_TEST_FAIL_FLUSH)";
        ok = false;
    }
    if (ok) ok = Exec("COMMIT;");
    if (ok) unmade_ = false;
    if (!ok) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    return ok;
}

namespace {
std::function<void()> gWrittenHook;
}

void KeyValueStore::SetWrittenHook(std::function<void()> hook) { gWrittenHook = std::move(hook); }

void KeyValueStore::Refuse(const std::string& why) {
    Settle();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    unmade_ = false;
    if (file_.empty()) file_ = "(no storage)";
    lastError_ = why;
    dirty_.clear();
    cleared_ = false;
}

KeyValueStore::Batch KeyValueStore::TakeBatch() {
    Batch b;
    b.clear = cleared_;
    for (const auto& [key, _] : dirty_)
        if (auto it = values_.find(key); it != values_.end()) b.rows.emplace_back(key, it->second);
    if (const char* log = TestSwitch("STREAMER_TEST_FLUSH_LOG")) {
        b.log = log;
        AppendFlushLog(log, "begin " + ContentJson(values_));
    }
    b.fail = TestSwitch("STREAMER_TEST_FAIL_FLUSH") != nullptr;
    if (const char* split = TestSwitch("STREAMER_TEST_SPLIT_FLUSH")) {
        const int ms = std::atoi(split);
        b.splitMs = ms <= 1 ? 200 : ms;
    }
    cleared_ = false;
    dirty_.clear();
    return b;
}

bool KeyValueStore::Write(const Batch& b) {
    if (unmade_ && !db_ && !Make()) {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        if (!b.log.empty()) AppendFlushLog(b.log.c_str(), "fail");
        return false;
    }
    bool ok;
    if (b.splitMs > 0 && b.rows.size() >= 2) {
        // A save torn on purpose: two transactions with a pause between them.
        auto middle = b.rows.begin() + static_cast<std::ptrdiff_t>(b.rows.size() / 2);
        ok = WriteKeys(b.clear, b.rows.begin(), middle, b.fail);
        if (ok) {
            std::this_thread::sleep_for(std::chrono::milliseconds(b.splitMs));
            ok = WriteKeys(false, middle, b.rows.cend(), b.fail);
        }
    } else {
        ok = WriteKeys(b.clear, b.rows.cbegin(), b.rows.cend(), b.fail);
    }
    if (!b.log.empty()) AppendFlushLog(b.log.c_str(), ok ? "commit" : "fail");
    return ok;
}

bool KeyValueStore::Finish(const Batch& b, bool ok) {
    if (!ok) {
        if (!writeFailed_) Log::Error("could not write the save: " + lastError_);
        writeFailed_ = true;
        // Still to be written, unless written again or deleted since.
        cleared_ = cleared_ || b.clear;
        for (const auto& [key, _] : b.rows) dirty_.emplace(key, true);
        return false;
    }
    writeFailed_ = false;
    if (gWrittenHook) gWrittenHook();
    return true;
}

void KeyValueStore::Settle() {
    if (!writing_.valid()) return;
    const bool ok = writing_.get();
    Batch b = std::move(inFlight_);
    inFlight_ = {};
    Finish(b, ok);
}

bool KeyValueStore::writing() const {
    return writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool KeyValueStore::Flush() {
    Settle();
    if (!db_ && !unmade_) {
        // Nothing can reach a disk; the values stay in memory.
        writeFailed_ = !file_.empty();
        return false;
    }
    if (!cleared_ && dirty_.empty()) return true;
    Batch b = TakeBatch();
    return Finish(b, Write(b));
}

void KeyValueStore::FlushInBackground() {
#ifdef __EMSCRIPTEN__
    Flush();  // no threads in the browser
#else
    Settle();
    if ((!db_ && !unmade_) || (!cleared_ && dirty_.empty())) {
        Flush();
        return;
    }
    inFlight_ = TakeBatch();
    writing_ = std::async(std::launch::async, [this] { return Write(inFlight_); });
#endif
}
