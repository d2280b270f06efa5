#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

// The key-value store of the player's data, on SQLite. Integer and text entries.
// A value is visible at once; writes reach the disk on Flush, in one transaction,
// and when the store closes normally. FlushInBackground hands the same transaction
// to a thread of its own, so that the frame does not wait for the disk: until it
// ends (writing()), what comes of it (writeFailed, the file, lastError) is asked
// by waiting for it, as are Flush, Close and Open; a failed one leaves its keys to
// the next flush.
//
// Switches for the fault tests, read from the environment at every flush:
//   STREAMER_TEST_FAIL_FLUSH=1     every flush fails as on a full disk; its transaction is rolled back
//   STREAMER_TEST_SPLIT_FLUSH=MS   a flush commits the first half of its keys, waits MS milliseconds
//                                  ("1" waits 200), then commits the rest: a save that can be torn
//   STREAMER_TEST_FLUSH_LOG=FILE   every flush appends to FILE "begin " and the whole content the store
//                                  will hold (JSON) before it writes, then "commit" or "fail"
class KeyValueStore {
public:
    using Value = std::variant<int32_t, std::string>;

    // The store of the process; opened by the program at start.
    static KeyValueStore& main();
    static std::string DefaultFolder();

    // The layout of the store file, kept in its SQLite user_version. A file of a
    // later layout is not read and never written.
    static constexpr int kFormatVersion = 1;

    // Opens the store file; a missing one is made by the first flush that writes.
    // A file that can be read but not written (a read-only file or folder) is
    // opened for reading: its values load, every flush fails. On failure the store works in memory only; lastError() names
    // the file and the reason.
    bool Open(const std::string& file);
    void Close();  // flushes, then forgets the file
    bool isOpen() {
        Settle();
        return db_ != nullptr || unmade_;
    }
    const std::string& file() const { return file_; }
    const std::string& lastError() {
        Settle();
        return lastError_;
    }
    // Whether the latest flush failed (a full disk, a read-only folder).
    bool writeFailed() {
        Settle();
        return writeFailed_;
    }
    // Whether Open refused the file because a newer version of the game wrote it.
    bool newerFormat() const { return newerFormat_; }

    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);
    int32_t GetInt(const std::string& key, int32_t def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;
    std::optional<Value> Get(const std::string& key) const;
    void DeleteAll();
    bool Flush();
    // As Flush, on the writer thread (where the platform has threads; else at once).
    void FlushInBackground();
    // Whether a background flush is still on its way to the disk.
    bool writing() const;
    // The platform will keep nothing (a browser that refuses storage): the
    // values stay in memory and every flush fails, as on a read-only disk.
    void Refuse(const std::string& why);
    // Called after every flush that wrote to the file: where the file lives in
    // memory (the browser), the platform copies it to its own storage then.
    static void SetWrittenHook(std::function<void()> hook);

    const std::map<std::string, Value>& entries() const { return values_; }
    // Stored rows that were read as missing (a number beyond 32 bits, no value, the
    // wrong kind), by key, with the reason; written keys leave it.
    const std::map<std::string, std::string>& unreadable() const { return unreadable_; }

    ~KeyValueStore();

private:
    bool Connect();  // file_ for reading and writing, made when missing
    bool Make();     // connects to a file not yet made, in the log's journal mode
    bool Exec(const char* sql);
    bool ReadAll();       // every row into values_
    bool OpenReadOnly();  // file_ for reading only
    int ReadFormat();     // the file's layout version, -1 when it cannot be read; flags a newer one
    // What one flush writes, taken from the values when it begins.
    struct Batch {
        bool clear = false;
        std::vector<std::pair<std::string, Value>> rows;
        std::string log;  // STREAMER_TEST_FLUSH_LOG's file, or empty
        bool fail = false;
        int splitMs = 0;  // STREAMER_TEST_SPLIT_FLUSH's pause, or 0
    };
    Batch TakeBatch();
    // Writes a batch to the file (made when missing); the only part that runs on
    // the writer thread, which alone touches db_, unmade_ and lastError_ meanwhile.
    bool Write(const Batch& batch);
    // The end of a flush, on the game's thread: the outcome noted, a failed batch's keys dirty again.
    bool Finish(const Batch& batch, bool ok);
    // Waits for a background flush and takes its outcome.
    void Settle();
    // One transaction: the optional clear, then the rows in [first, last).
    using RowIt = std::vector<std::pair<std::string, Value>>::const_iterator;
    bool WriteKeys(bool clear, RowIt first, RowIt last, bool failAtCommit);
    sqlite3* db_ = nullptr;
    std::string file_;
    std::string lastError_;
    bool writeFailed_ = false;
    bool newerFormat_ = false;
    bool unmade_ = false;  // no file yet: the first write makes it
    std::map<std::string, Value> values_;
    std::map<std::string, std::string> unreadable_;
    bool cleared_ = false;                 // DeleteAll since the last flush
    std::map<std::string, bool> dirty_;    // keys written since the last flush
    // The flush under way on the writer thread, and what it writes.
    std::future<bool> writing_;
    Batch inFlight_;
};
