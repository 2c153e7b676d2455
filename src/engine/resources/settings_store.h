#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

struct sqlite3;

namespace pilo {

// Typed key/value settings kept in SQLite. Every value is read into memory when the
// store opens; writes collect in memory until flush() commits them in one transaction,
// so a crash leaves either the old or the new values. A file that is not a readable
// store is moved aside (never overwritten) and replaced by a fresh one; when no file
// can be used at all the settings live in memory for the rest of the run.
class SettingsStore {
public:
    // The game's store: settings.sqlite in the writable folder.
    static SettingsStore& instance();

    SettingsStore() = default;
    explicit SettingsStore(std::string path) : path_(std::move(path)) {}
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Closes the current store (dropping unflushed writes); the next access opens the
    // file at path. Empty means the default file.
    void setPath(std::string path);
    std::string path() const;

    int getIntegerForKey(const std::string& key) { return getIntegerForKey(key, 0); }
    int getIntegerForKey(const std::string& key, int defaultValue);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);

    // Commits the pending writes; false (they stay pending) when they could not be
    // written, or when the store lives in memory only.
    bool flush();
    // Forgets everything not yet flushed, as a crash would.
    void close();

    // Whether the values are backed by a writable file.
    bool isPersistent();
    // How many flushes have written to the file: a host whose files last only after a
    // step of its own (a browser's storage) takes that step when this moves.
    uint64_t commitCount() const { return commits_.load(std::memory_order_relaxed); }

private:
    enum class Kind { Integer = 0, Boolean = 1 };
    struct Entry {
        Kind kind;
        int value;
    };
    enum class OpenResult { Ok, Broken, Unavailable };

    void ensureOpen();
    OpenResult tryOpen(const std::string& file, std::string& reason);
    void closeDb();
    void set(const std::string& key, Entry e);

    mutable std::mutex lock_;
    std::string path_;
    std::string file_;
    sqlite3* db_ = nullptr;
    bool opened_ = false;
    bool readOnly_ = false;
    std::map<std::string, Entry> values_;
    std::map<std::string, Entry> pending_;
    std::atomic<uint64_t> commits_{0};
};

} // namespace pilo
