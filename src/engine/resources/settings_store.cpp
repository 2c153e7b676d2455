/*
 * Integer and boolean settings are served from one in-memory map, while a second map collects the
 * writes that the next flush must commit. Reads, writes, flush and the persistence query take the
 * lock and then open the store on first use, which loads the rows. Opening sorts a file into
 * usable, broken or unavailable; only a broken one is moved aside and tried again as a new file.
 * If no database can be used, the maps still work and flush reports failure as soon as something
 * is pending. The private helpers expect the lock to be held already, since the mutex is not
 * recursive.
 */
#include "engine/resources/settings_store.h"

#include "engine/engine_context.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pilo {
namespace {

constexpr const char* kTag = "SettingsStore";
constexpr const char* kFileName = "settings.sqlite";

// lstat does not follow links, so a dangling symbolic link counts as a taken name and is not
// replaced by the rename in moveToFreeName.
bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/data/a.sqlite" gives "/data", "/a.sqlite" gives "/", and a bare "a.sqlite" gives "." for the
// current folder.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Renames from to the first free name of base, base-1, base-2, ...; a hard link makes
// the claim atomic, so an existing file is never replaced. Empty on failure.
std::string moveToFreeName(const std::string& from, const std::string& base)
{
    for (int n = 0; n < 1000; ++n) {
        const std::string to = n == 0 ? base : base + "-" + std::to_string(n);
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return to;
        }
        if (errno == EEXIST) {
            continue;
        }
        // Folders without hard links: check, then rename.
        if (exists(to)) {
            continue;
        }
        if (std::rename(from.c_str(), to.c_str()) == 0) {
            return to;
        }
        // ensureOpen prints errno in its log line, so nothing that changes it should run between
        // the failed rename and this return.
        return {};
    }
    return {};
}

// Local time to the second. Two calls within one second give the same text, and moveToFreeName
// then tells the files apart by its number.
std::string timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool damaged(int rc)
{
    // Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff is 11, SQLITE_CORRUPT. Busy, permission and I/O errors are not damage, so
    // their file stays where it is.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Owns one prepared statement. Copying is barred because two owners would finalize the same handle
// twice; after a failed prepare the handle is null, which sqlite3_finalize accepts.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// Runs SQL without results.
int exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

} // namespace

SettingsStore& SettingsStore::instance()
{
    return EngineContext::instance().settings;
}

SettingsStore::~SettingsStore()
{
    // Nothing is flushed here: writes still pending are lost with the object.
    closeDb();
}

void SettingsStore::setPath(std::string path)
{
    std::lock_guard guard(lock_);
    closeDb();
    values_.clear();
    pending_.clear();
    opened_ = false;
    path_ = std::move(path);
}

// Does not open the store. With no path set it returns the file that ensureOpen worked out, which
// is empty before the first open.
std::string SettingsStore::path() const
{
    std::lock_guard guard(lock_);
    return path_.empty() ? file_ : path_;
}

void SettingsStore::close()
{
    std::lock_guard guard(lock_);
    closeDb();
    values_.clear();
    pending_.clear();
    opened_ = false;
}

bool SettingsStore::isPersistent()
{
    std::lock_guard guard(lock_);
    ensureOpen();
    return db_ && !readOnly_;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue)
{
    std::lock_guard guard(lock_);
    ensureOpen();
    auto it = values_.find(key);
    // The stored kind is not checked, so a boolean read this way gives 0 or 1; likewise
    // getBoolForKey takes a nonzero integer as true.
    return it == values_.end() ? defaultValue : it->second.value;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value)
{
    set(key, {Kind::Integer, value});
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue)
{
    std::lock_guard guard(lock_);
    ensureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.value != 0;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value)
{
    set(key, {Kind::Boolean, value ? 1 : 0});
}

void SettingsStore::set(const std::string& key, Entry e)
{
    std::lock_guard guard(lock_);
    // Opening has to come before the insert, because tryOpen clears values_ and would drop the new
    // entry. Setting a key twice before a flush leaves one pending entry with the later value.
    ensureOpen();
    values_.insert_or_assign(key, e);
    pending_.insert_or_assign(key, e);
}

bool SettingsStore::flush()
{
    std::lock_guard guard(lock_);
    ensureOpen();
    if (pending_.empty()) {
        return true;
    }
    if (!db_ || readOnly_) {
        return false;
    }
    // IMMEDIATE takes the write lock at once, so a competing writer shows up here, after the busy
    // timeout, and not halfway through the rows.
    int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        Statement put(db_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)");
        rc = put.prepareResult();
        for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
            // SQLITE_STATIC makes SQLite use the key's own bytes without a copy. That holds
            // because pending_ is not changed until the step has run.
            sqlite3_bind_text(put.get(), 1, it->first.data(), int(it->first.size()), SQLITE_STATIC);
            sqlite3_bind_int(put.get(), 2, int(it->second.kind));
            sqlite3_bind_int(put.get(), 3, it->second.value);
            rc = sqlite3_step(put.get());
            // A finished insert returns SQLITE_DONE; it is turned into SQLITE_OK so that the loop
            // condition lets the next entry through.
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            // A statement must be reset before new values can be bound to it for the next entry.
            sqlite3_reset(put.get());
        }
    }
    if (rc == SQLITE_OK) {
        rc = exec(db_, "COMMIT");
    }
    if (rc != SQLITE_OK) {
        // The message is read before the ROLLBACK below, which would replace it with its own
        // result.
        PILO_LOGE(kTag, "settings not saved to %s: %s", file_.c_str(), sqlite3_errmsg(db_));
        // Autocommit is on when BEGIN failed or SQLite has already rolled back by itself; a
        // ROLLBACK would then be an error.
        if (!sqlite3_get_autocommit(db_)) {
            exec(db_, "ROLLBACK");
        }
        return false;
    }
    // Cleared only after a successful COMMIT, so a failed flush can be repeated with the same
    // entries.
    pending_.clear();
    commits_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void SettingsStore::closeDb()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    readOnly_ = false;
}

void SettingsStore::ensureOpen()
{
    if (opened_) {
        return;
    }
    // Set before the attempt, so a store that fails to open is not tried and logged again on each
    // access. Only setPath and close allow another attempt.
    opened_ = true;
    if (path_.empty() && !FileUtils::instance().hasWritableFolder()) {
        PILO_LOGW(kTag, "no writable folder was given; settings are kept in memory for this "
                        "session and nothing is written");
        return;
    }
    file_ = path_.empty() ? FileUtils::instance().writablePath() + kFileName : path_;
    const std::string folder = folderOf(file_);
    // SQLite creates a missing file but not a missing folder.
    if (!isFolder(folder)) {
        PILO_LOGE(kTag, "settings folder %s does not exist; settings are kept in memory only",
                  folder.c_str());
        return;
    }
    std::string reason;
    OpenResult result = tryOpen(file_, reason);
    if (result == OpenResult::Broken) {
        // The connection is closed before the file is renamed, so that SQLite no longer works with
        // it under the old name.
        closeDb();
        values_.clear();
        const std::string movedTo = moveToFreeName(file_, file_ + ".broken-" + timestamp());
        if (movedTo.empty()) {
            PILO_LOGE(kTag,
                      "settings store %s is not readable (%s) and cannot be moved aside (%s); "
                      "settings are kept in memory only",
                      file_.c_str(), reason.c_str(), std::strerror(errno));
            return;
        }
        // Journals belong to the old file; left here they would be replayed into the new one.
        for (const char* companion : {"-journal", "-wal"}) {
            if (exists(file_ + companion)) {
                moveToFreeName(file_ + companion, movedTo + companion);
            }
        }
        ::unlink((file_ + "-shm").c_str());
        PILO_LOGE(kTag, "settings store %s is not readable (%s); kept as %s, starting afresh",
                  file_.c_str(), reason.c_str(), movedTo.c_str());
        // This second result is not repaired again: if it is anything but Ok, the store falls back
        // to memory.
        result = tryOpen(file_, reason);
    }
    if (result != OpenResult::Ok) {
        closeDb();
        values_.clear();
        PILO_LOGE(kTag, "settings store %s cannot be opened (%s); settings are kept in memory only",
                  file_.c_str(), reason.c_str());
        return;
    }
    if (readOnly_) {
        PILO_LOGE(kTag, "settings store %s is read-only; changes are kept in memory only",
                  file_.c_str());
    }
}

// Opens the file, checks its integrity, then its schema, and loads the rows last. On failure db_
// may stay open and values_ partly filled; ensureOpen clears both.
SettingsStore::OpenResult SettingsStore::tryOpen(const std::string& file, std::string& reason)
{
    closeDb();
    values_.clear();
    int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const auto failed = [&](int code) {
        // A failed open usually still yields a handle that holds the message and needs closing; it
        // is null when SQLite could not allocate one.
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return damaged(code) ? OpenResult::Broken : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) {
        return failed(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // A full sync at each commit, so that a crash at any point keeps a whole transaction.
    if ((rc = exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) {
        return failed(rc);
    }
    {
        Statement check(db_, "PRAGMA integrity_check");
        if ((rc = check.prepareResult()) != SQLITE_OK) {
            return failed(rc);
        }
        // Damage found by the check arrives as a text row, not as an error code, so the step
        // succeeds and the text must be compared with "ok".
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) {
            return failed(rc);
        }
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!verdict || std::strcmp(verdict, "ok") != 0) {
            std::string text = verdict ? verdict : "no verdict";
            std::replace(text.begin(), text.end(), '\n', ' ');
            reason = "damaged: " + text.substr(0, 200);
            return OpenResult::Broken;
        }
    }
    int tables = 0;
    int ours = 0;
    {
        // CASE without ELSE yields NULL, which count skips. An empty database gives 0 and 0 and
        // receives the table below; one with two foreign tables gives 2 and 0 and is Broken.
        Statement schema(db_, "SELECT count(*), count(CASE WHEN type = 'table' AND name = "
                              "'settings' THEN 1 END) FROM sqlite_master");
        if ((rc = schema.prepareResult()) != SQLITE_OK) {
            return failed(rc);
        }
        if ((rc = sqlite3_step(schema.get())) != SQLITE_ROW) {
            return failed(rc);
        }
        tables = sqlite3_column_int(schema.get(), 0);
        ours = sqlite3_column_int(schema.get(), 1);
    }
    // SQLite may open a write-protected file read-only although read-write was asked for, so the
    // actual mode is queried.
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    if (ours == 0) {
        if (tables != 0) {
            reason = "wrong schema: no settings table";
            return OpenResult::Broken;
        }
        // An empty read-only database cannot receive the table, but it counts as open with no
        // values.
        if (readOnly_) {
            return OpenResult::Ok;
        }
        rc = exec(db_, "BEGIN IMMEDIATE;"
                       "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL,"
                       " type INTEGER NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                       "PRAGMA user_version = 1;"
                       "COMMIT");
        if (rc != SQLITE_OK) {
            reason = sqlite3_errmsg(db_);
            // Failing to create the table, for instance on a full disk, says nothing about damage,
            // so the file is not moved aside.
            return OpenResult::Unavailable;
        }
        return OpenResult::Ok;
    }
    Statement all(db_, "SELECT key, type, value FROM settings");
    if ((rc = all.prepareResult()) != SQLITE_OK) {
        reason = std::string("wrong schema: ") + sqlite3_errmsg(db_);
        return OpenResult::Broken;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = all.get();
        const int type = sqlite3_column_int(row, 1);
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
            sqlite3_column_type(row, 1) != SQLITE_INTEGER ||
            sqlite3_column_type(row, 2) != SQLITE_INTEGER || (type != 0 && type != 1)) {
            // A row that does not fit is left out of memory only; it stays in the file, and its
            // key reads as the caller's default.
            ++skipped;
            continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        const std::string key(text, size_t(sqlite3_column_bytes(row, 0)));
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        // Values beyond the range of int are clamped, not wrapped: 3000000000 becomes 2147483647.
        const int value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
        values_.insert_or_assign(key, Entry{type == 0 ? Kind::Integer : Kind::Boolean, value});
    }
    // Leaving the loop with anything but SQLITE_DONE means that reading broke off, so the rows
    // loaded so far are not accepted as the whole store.
    if (rc != SQLITE_DONE) {
        return failed(rc);
    }
    if (skipped > 0) {
        PILO_LOGE(kTag, "settings store %s: %d entries of the wrong type ignored", file.c_str(),
                  skipped);
    }
    return OpenResult::Ok;
}

} // namespace pilo
