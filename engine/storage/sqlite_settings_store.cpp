/*
 * Keeps settings in an SQLite file with a memory cache in front of it. open checks or creates the
 * database, and prepare loads the usable rows into cache_, from which reads are then served
 * without touching the file. Setters and deletes change cache_ at once and note the change in
 * pending_ and clearAll_; commit writes both in one transaction and clears them when it succeeds.
 * tick, save, flush and finalFlush all end in commit and differ in when they call it and how long
 * SQLite may wait for a lock. The connection is opened without SQLite's mutex, so two threads must
 * not use a store at once.
 */
#include "engine/storage/sqlite_settings_store.h"

#include "engine/log/log.h"
#include "engine/log/quote.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// value has no declared type, so SQLite keeps what was bound as it is; a column declared INTEGER
// would turn the text '12' into a number. The type column says how readValue has to read it.
constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kSetApplicationId = "PRAGMA application_id = 1129468754";  // kApplicationId
constexpr const char* kSetSchemaVersion = "PRAGMA user_version = 1";             // kSchemaVersion
static_assert(SqliteSettingsStore::kApplicationId == 1129468754);
static_assert(SqliteSettingsStore::kSchemaVersion == 1);

// sqlite3_errmsg speaks of the latest call on the connection, so this must run before any further
// call, a ROLLBACK included. Without a connection the text comes from the code alone.
std::string describe(sqlite3* db, int rc) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return fmt::format("{} (code {})", message ? message : "unknown error", rc);
}

// The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// is 11, SQLITE_CORRUPT. Comparing the whole code would miss such variants.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLITE_CANTOPEN counts too, since SQLite can report it when a folder does not let it create the
// database or its companion files. A true result makes open try the snapshot.
bool isReadOnly(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// A read-only, lock-free view of the file: for a folder in which no lock or log can be made.
std::string immutableUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (char c : file.string()) {
        // These characters have a meaning in a URI: an unescaped ? would start the parameters and
        // # a fragment, cutting the path short. A file named a?b becomes a%3fb.
        if (c == '%' || c == '?' || c == '#') {
            uri += fmt::format("%{:02x}", static_cast<unsigned char>(c));
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// The mask matters here as well: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool isBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs constant SQL that returns no rows of interest.
int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs constant SQL that returns one integer; rc receives the result code.
std::optional<sqlite3_int64> queryInt(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return std::nullopt;
    std::optional<sqlite3_int64> value;
    // An empty result has two meanings: with SQLITE_OK in rc the query gave no row, with another
    // code it failed. Callers therefore test both.
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int64(raw, 0);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(raw);
    return value;
}

// The text counterpart of queryInt, with the same meaning of rc and an empty result. It takes the
// first row and drops the rest, so of several problems found by quick_check one is reported.
std::optional<std::string> queryText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return std::nullopt;
    std::optional<std::string> value;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(raw, 0);
        // The bytes belong to the statement and are copied before it is finalized. The text is
        // fetched before its length, because a conversion to text can change the byte count.
        value = std::string(text ? reinterpret_cast<const char*>(text) : "", sqlite3_column_bytes(raw, 0));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(raw);
    return value;
}

// What a row's value column holds, for a log line.
std::string describeColumn(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_INTEGER:
            return fmt::format("the integer {}", sqlite3_column_int64(row, column));
        case SQLITE_FLOAT:
            return fmt::format("the number {}", sqlite3_column_double(row, column));
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_column_text(row, column);
            return fmt::format("the text {}",
                               log::quoted(std::string_view(text ? reinterpret_cast<const char*>(text) : "",
                                                            size_t(sqlite3_column_bytes(row, column)))));
        }
        case SQLITE_BLOB:
            return fmt::format("a blob of {} bytes", sqlite3_column_bytes(row, column));
        default:
            return "NULL";
    }
}

// Reads one row's value as the stored type; empty when the row does not hold that type.
std::optional<StoredValue> readValue(sqlite3_stmt* row, sqlite3_int64 type) {
    // Asked before the value is fetched, because a column_ call may convert the value and the
    // reported type is then no longer dependable.
    int column = sqlite3_column_type(row, 2);
    switch (type) {
        case int(StoredType::Int): {
            if (column != SQLITE_INTEGER) return std::nullopt;
            sqlite3_int64 v = sqlite3_column_int64(row, 2);
            // SQLite integers have 64 bits: 3000000000 fits in the file but not in a 32-bit int.
            // Such a row is refused rather than cut down to a different number.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            return StoredValue(int(v));
        }
        case int(StoredType::Float):
            // SQLite stores NaN as NULL.
            if (column == SQLITE_NULL) return StoredValue(std::numeric_limits<float>::quiet_NaN());
            // An integer is accepted as well, so a row of type 2 that holds 3 reads as 3.0.
            if (column != SQLITE_FLOAT && column != SQLITE_INTEGER) return std::nullopt;
            return StoredValue(float(sqlite3_column_double(row, 2)));
        case int(StoredType::String): {
            if (column != SQLITE_TEXT && column != SQLITE_BLOB) return std::nullopt;
            const void* bytes = column == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(row, 2))
                                                      : sqlite3_column_blob(row, 2);
            int size = sqlite3_column_bytes(row, 2);
            // SQLite gives a null pointer for an empty blob, and a string must not be built from
            // null. The explicit size keeps zero bytes inside the value.
            return StoredValue(std::string(bytes ? static_cast<const char*>(bytes) : "", size_t(size)));
        }
        default:
            return std::nullopt;
    }
}

// The range is tested before the cast, so storedTypeName is not handed a number outside the enum.
// Type 7, for example, takes the second return.
std::string typeLabel(sqlite3_int64 type) {
    if (type >= int(StoredType::Int) && type <= int(StoredType::String))
        return std::string(storedTypeName(StoredType(type)));
    return fmt::format("of any type this game knows (its type is {})", type);
}

std::string columnText(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    return std::string(text ? reinterpret_cast<const char*>(text) : "",
                       size_t(sqlite3_column_bytes(row, column)));
}

}  // namespace

// sqlite3_close refuses with SQLITE_BUSY while a prepared statement is open, so the statements
// must be finalized first. Members are destroyed in reverse order of declaration, which is why db_
// has to be declared before them.
void SqliteSettingsStore::DbCloser::operator()(sqlite3* db) const {
    int rc = sqlite3_close(db);
    if (rc != SQLITE_OK) log::error("SettingsStore: closing the settings file failed: {}", describe(db, rc));
}

void SqliteSettingsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// Makes up to two attempts: one for reading and writing, then a snapshot if the first failed in a
// way that points to missing write access. Damage or a lock in the first attempt is returned as it
// is.
SqliteSettingsStore::OpenResult SqliteSettingsStore::open(const std::filesystem::path& file) {
    bool readOnlyPlace = false;
    OpenResult result = open(file, false, readOnlyPlace);
    if (result.status == OpenStatus::Opened || !readOnlyPlace) return result;
    // A folder we cannot write holds a file we may still read: open it as a snapshot, so the
    // player keeps what was saved, and say that nothing new will be.
    std::error_code ec;
    // If the file does not exist there is nothing to take a snapshot of, and the first error
    // stands.
    if (!std::filesystem::is_regular_file(file, ec)) return result;
    OpenResult snapshot = open(file, true, readOnlyPlace);
    // The first attempt knows why writing is impossible; the snapshot could say no more than that
    // it is read-only.
    if (snapshot.status == OpenStatus::Opened) snapshot.detail = result.detail;
    // If the snapshot is Unavailable too, the first cause is the more useful one. NotOurs or Busy
    // from the snapshot is passed on, because the caller acts on those.
    return snapshot.status == OpenStatus::Unavailable ? std::move(result) : std::move(snapshot);
}

// Steps run from reading to writing: the header, schema and content are checked before the journal
// mode is changed or a table made, so another program's database is turned away unaltered.
// readOnlyPlace becomes true when a failing SQLite call reports missing write access.
SqliteSettingsStore::OpenResult SqliteSettingsStore::open(const std::filesystem::path& file, bool snapshot,
                                                          bool& readOnlyPlace) {
    OpenResult result;
    auto fail = [&](OpenStatus status, std::string detail) {
        // Moves the shared result out, so each use has to be returned at once and result must not
        // be used afterwards.
        result.status = status;
        result.detail = std::move(detail);
        return std::move(result);
    };

    sqlite3* raw = nullptr;
    int rc = snapshot
                 ? sqlite3_open_v2(immutableUri(file).c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                 : sqlite3_open_v2(file.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Takes ownership before rc is looked at: SQLite usually hands out a connection even when
    // opening fails, and it must be closed as well as asked for its message.
    Db db(raw);
    if (rc != SQLITE_OK) {
        readOnlyPlace = isReadOnly(rc);
        return fail(OpenStatus::Unavailable, describe(db.get(), rc));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Each attempt waits a little for another program's lock; the caller decides how often to try.
    sqlite3_busy_timeout(db.get(), kOpenBusyWaitMs);

    // The first read of the header is where a file that is not a database shows itself.
    auto classify = [&](int code, const char* what) {
        readOnlyPlace = readOnlyPlace || isReadOnly(code);
        // The status steers the caller: NotOurs gets the file moved aside, Busy gets another
        // attempt, and Unavailable ends in the memory store.
        OpenStatus status = isDamage(code) ? OpenStatus::NotOurs
                            : isBusy(code) ? OpenStatus::Busy
                                           : OpenStatus::Unavailable;
        return fail(status, fmt::format("{}: {}", what, describe(db.get(), code)));
    };
    auto appId = queryInt(db.get(), "PRAGMA application_id", rc);
    if (rc != SQLITE_OK || !appId) return classify(rc, "reading the header");
    auto objects = queryInt(db.get(), "SELECT count(*) FROM sqlite_master", rc);
    if (rc != SQLITE_OK || !objects) return classify(rc, "reading the schema");

    bool fresh = false;
    if (*appId == kApplicationId) {
        auto version = queryInt(db.get(), "PRAGMA user_version", rc);
        if (rc != SQLITE_OK || !version) return classify(rc, "reading the schema version");
        if (*version != kSchemaVersion) {
            return fail(OpenStatus::NotOurs, fmt::format("unknown schema version {}", *version));
        }
        auto tables = queryInt(
            db.get(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", rc);
        if (rc != SQLITE_OK || !tables) return classify(rc, "reading the schema");
        if (*tables != 1) return fail(OpenStatus::NotOurs, "the settings table is missing");
        auto check = queryText(db.get(), "PRAGMA quick_check", rc);
        if (rc != SQLITE_OK || !check) return classify(rc, "checking the file");
        if (*check != "ok") {
            // SQLite may spread its report over several lines; joined, it stays one log entry.
            std::string oneLine = *check;
            for (char& c : oneLine) c = c == '\n' ? ' ' : c;
            return fail(OpenStatus::NotOurs, fmt::format("damaged: {}", oneLine));
        }
    } else if (*appId == 0 && *objects == 0) {
        fresh = true;  // a new or empty file
    } else {
        // An id of 0 with objects in the schema also ends here: 0 is SQLite's default, so it does
        // not show that a file is ours or empty.
        return fail(OpenStatus::NotOurs,
                    fmt::format("the file belongs to another program (application id {})", *appId));
    }

    // SQLite may open a write-protected file for reading even though READWRITE was asked for, so
    // the connection itself is asked what it got.
    const bool readOnlyFile = snapshot || sqlite3_db_readonly(db.get(), "main") == 1;
    if (!readOnlyFile) {
        auto mode = queryText(db.get(), "PRAGMA journal_mode = WAL", rc);
        if (rc != SQLITE_OK || !mode) return classify(rc, "switching to write-ahead logging");
        if (*mode != "wal")
            log::warn("SettingsStore: {} runs in journal mode {} instead of wal", file.string(), *mode);
    }
    // In write-ahead mode FULL syncs the log at each commit, where NORMAL could lose the latest
    // commits in a power cut. The setting belongs to the connection, so it is made at each open.
    rc = exec(db.get(), "PRAGMA synchronous = FULL");
    if (rc != SQLITE_OK) return classify(rc, "setting synchronous mode");

    if (fresh && readOnlyFile) return fail(OpenStatus::Unavailable, "the file is empty and read-only");
    if (fresh) {
        // Schema and marker in one transaction, so a kill here leaves an empty file, not half of one.
        rc = exec(db.get(), "BEGIN IMMEDIATE");
        // Each step runs only if the one before succeeded, so rc keeps the first failure.
        if (rc == SQLITE_OK) rc = exec(db.get(), kCreateTable);
        if (rc == SQLITE_OK) rc = exec(db.get(), kSetApplicationId);
        if (rc == SQLITE_OK) rc = exec(db.get(), kSetSchemaVersion);
        if (rc == SQLITE_OK) rc = exec(db.get(), "COMMIT");
        if (rc != SQLITE_OK) {
            // A failed BEGIN leaves no transaction, and SQLite ends some by itself after an error.
            // ROLLBACK is sent only while one is open, since it would be an error otherwise.
            if (!sqlite3_get_autocommit(db.get())) exec(db.get(), "ROLLBACK");
            return classify(rc, "creating the settings table");
        }
    }

    // The connection moves into the store, so db is empty from here on. The code below goes
    // through store->db_ and no longer uses classify, which reads db.
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(std::move(db), file));
    std::string problem;
    rc = store->prepare(problem);
    if (rc != SQLITE_OK) {
        return fail(isDamage(rc) ? OpenStatus::NotOurs
                    : isBusy(rc) ? OpenStatus::Busy
                                 : OpenStatus::Unavailable,
                    std::move(problem));
    }

    // A file that opens is not yet one that takes writes: try one, rolled back, now rather than
    // learn it from the first lost change.
    if (readOnlyFile) {
        store->readOnly_ = true;
        result.detail = "the file is read-only";
    } else {
        // IMMEDIATE asks for the write lock at once, and setting the version it already has is a
        // harmless change to try.
        rc = exec(store->db_.get(), "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = exec(store->db_.get(), kSetSchemaVersion);
        // Taken before the ROLLBACK, which would replace the connection's error message.
        const std::string why = describe(store->db_.get(), rc);
        if (!sqlite3_get_autocommit(store->db_.get())) exec(store->db_.get(), "ROLLBACK");
        if (isBusy(rc)) return fail(OpenStatus::Busy, fmt::format("trying a write: {}", why));
        if (rc != SQLITE_OK) {
            // Still counts as Opened: the saved values are loaded and readable, and readOnly_
            // makes commit return false without trying.
            store->readOnly_ = true;
            result.detail = fmt::format("a test write failed: {}", why);
        }
    }
    // From here on no commit waits for a lock during play (see finalFlush).
    sqlite3_busy_timeout(store->db_.get(), 0);
    result.store = std::move(store);
    result.status = OpenStatus::Opened;
    return result;
}

SqliteSettingsStore::SqliteSettingsStore(Db db, std::filesystem::path file)
    : file_(std::move(file)), db_(std::move(db)) {}

// Gives changes still pending a last try. After a failed finalFlush there are none left, so
// closing does not wait for the same lock a second time.
SqliteSettingsStore::~SqliteSettingsStore() {
    if (hasPendingWrites()) finalFlush();
}

// Compiles the statements that writePending reuses for each commit, then loads the table. On
// failure it returns SQLite's code, with the text for the caller in problem.
int SqliteSettingsStore::prepare(std::string& problem) {
    auto prepareOne = [&](const char* sql, Statement& into) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
        into.reset(raw);
        return rc;
    };
    // REPLACE works through the primary key: writing a key that exists removes its old row,
    // including one that loading had skipped.
    int rc = prepareOne("INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", upsert_);
    if (rc == SQLITE_OK) rc = prepareOne("DELETE FROM settings WHERE key = ?1", erase_);
    if (rc == SQLITE_OK) rc = prepareOne("DELETE FROM settings", eraseAll_);
    // Local on purpose: it is finalized on return, so the read is over before open tries its test
    // write.
    Statement select;
    if (rc == SQLITE_OK) rc = prepareOne("SELECT key, type, value FROM settings", select);
    if (rc != SQLITE_OK) {
        problem = fmt::format("preparing statements: {}", describe(db_.get(), rc));
        return rc;
    }
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key = columnText(select.get(), 0);
        sqlite3_int64 type = sqlite3_column_int64(select.get(), 1);
        auto value = readValue(select.get(), type);
        if (!value) {
            // Left in the file untouched; a later write of the key replaces it.
            log::warn(
                "SettingsStore: ignoring stored key {}: it holds {}, which is not {}; the default is used "
                "and the row is kept until the key is written",
                log::quoted(key), describeColumn(select.get(), 2), typeLabel(type));
            continue;
        }
        // Goes straight to the cache, not through markPending; otherwise each loaded row would be
        // written back at the next commit.
        cache_.set(key, std::move(*value));
    }
    // Anything but SQLITE_DONE means the rows ran out early. Opening then fails, rather than
    // passing off a partly filled cache as the player's settings.
    if (rc != SQLITE_DONE) {
        problem = fmt::format("reading settings: {}", describe(db_.get(), rc));
        return rc;
    }
    return SQLITE_OK;
}

// The cache already holds changes that are not committed, so a value reads back right after it is
// set.
int SqliteSettingsStore::getInt(std::string_view key, int defaultValue) const {
    return cache_.getInt(key, defaultValue);
}
float SqliteSettingsStore::getFloat(std::string_view key, float defaultValue) const {
    return cache_.getFloat(key, defaultValue);
}
std::string SqliteSettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    return cache_.getString(key, defaultValue);
}
// A row skipped while loading counts as absent, although it is still in the file.
bool SqliteSettingsStore::hasKey(std::string_view key) const {
    return cache_.hasKey(key);
}

void SqliteSettingsStore::setInt(std::string_view key, int value) {
    markPending(key, StoredValue(value));
}
void SqliteSettingsStore::setFloat(std::string_view key, float value) {
    markPending(key, StoredValue(value));
}
void SqliteSettingsStore::setString(std::string_view key, std::string_view value) {
    markPending(key, StoredValue(std::string(value)));
}
void SqliteSettingsStore::deleteKey(std::string_view key) {
    // The empty value stays in pending_ as a deletion; merely dropping the entry would leave the
    // old row in the file, to return at the next start.
    markPending(key, std::nullopt);
}

void SqliteSettingsStore::deleteAll() {
    cache_.deleteAll();
    // Earlier changes no longer matter once everything is erased, and later ones are written after
    // the erase. Set a, deleteAll, set b ends with b alone in the file.
    pending_.clear();
    clearAll_ = true;
    // Keeps the time of the oldest unwritten change, so a steady stream of writes cannot put off
    // the commit.
    if (!pendingSince_) pendingSince_ = lastTick_;
}

// Updates the cache and keeps one entry per key, the latest. Setting a to 1, then to 2, then
// deleting it leaves a single deletion to write. The cache gets a copy first, because value is
// moved into pending_ afterwards.
void SqliteSettingsStore::markPending(std::string_view key, std::optional<StoredValue> value) {
    if (value) {
        cache_.set(key, *value);
    } else {
        cache_.deleteKey(key);
    }
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        pending_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    // Stamped with the last frame's time; before the first tick, the next tick stamps it.
    if (!pendingSince_) pendingSince_ = lastTick_;
}

void SqliteSettingsStore::save() {
    commit();
}
// Makes a single attempt that does not wait, because open left the busy timeout at 0. After a
// failure the changes stay pending and tick tries them again.
bool SqliteSettingsStore::flush() {
    return commit();
}

bool SqliteSettingsStore::finalFlush() {
    if (!hasPendingWrites()) return true;
    // Waiting is acceptable at this point, as no frame is held up by it. The timeout goes back to
    // 0 afterwards, so a store that stays in use does not stall play.
    sqlite3_busy_timeout(db_.get(), kFinalBusyWaitMs);
    const bool ok = commit();
    sqlite3_busy_timeout(db_.get(), 0);
    if (!ok) {
        log::error("SettingsStore: {} change(s) of this run could not be written to {} and are lost",
                   pending_.size() + (clearAll_ ? 1 : 0), file_.string());
        // Said once: the close that follows does not try again.
        pending_.clear();
        clearAll_ = false;
        pendingSince_.reset();
    }
    return ok;
}

// Commits once the oldest change is kCommitDelay old. The time is remembered first, even with
// nothing pending, because markPending and deleteAll stamp new changes with it.
void SqliteSettingsStore::tick(double realTime) {
    lastTick_ = realTime;
    if (!hasPendingWrites()) return;
    // Changes made before the first tick have no stamp yet, and a time below the stamp means the
    // clock started over. Both begin the delay anew from this frame.
    if (!pendingSince_ || realTime < *pendingSince_) {
        pendingSince_ = realTime;
        return;
    }
    if (realTime - *pendingSince_ >= kCommitDelay && !commit()) {
        pendingSince_ = realTime;  // retry a second later, not every frame
    }
}

// Writes the pending changes as a whole or not at all. It returns true with nothing to do and
// false while the changes are still waiting.
bool SqliteSettingsStore::commit() {
    if (!hasPendingWrites()) return true;
    if (readOnly_) return false;  // said once, when the store opened
    size_t count = pending_.size() + (clearAll_ ? 1 : 0);
    // Claims the write lock up front, so a lock held elsewhere shows before any statement has run.
    int rc = exec(db_.get(), "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = writePending();
    if (rc == SQLITE_OK) rc = exec(db_.get(), "COMMIT");
    if (rc != SQLITE_OK) {
        // Read before the ROLLBACK, which would overwrite the message.
        std::string why = describe(db_.get(), rc);
        if (!sqlite3_get_autocommit(db_.get())) exec(db_.get(), "ROLLBACK");
        // Logs the first failure of a series and stays quiet during the retries; the next success
        // logs the recovery.
        if (!failing_) {
            log::error(
                "SettingsStore: could not write {} change(s) to {}: {}; keeping them in memory and retrying",
                count, file_.string(), why);
        }
        failing_ = true;
        return false;
    }
    if (failing_) log::info("SettingsStore: writing to {} works again", file_.string());
    failing_ = false;
    // Cleared after COMMIT has succeeded and not before: until then these entries are the record
    // of what the file lacks.
    pending_.clear();
    clearAll_ = false;
    pendingSince_.reset();
    return true;
}

// Must run inside commit's transaction. On its own each statement would commit separately, and a
// stop halfway could leave the table erased but not refilled.
int SqliteSettingsStore::writePending() {
    auto run = [](sqlite3_stmt* statement) {
        int rc = sqlite3_step(statement);
        // A statement must be reset before it can be bound again. Clearing the bindings then drops
        // the pointers to the key and text just written.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    // The erase comes first, because the entries in pending_ were made after deleteAll and would
    // otherwise be wiped with the rest.
    int rc = clearAll_ ? run(eraseAll_.get()) : SQLITE_OK;
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        const std::optional<StoredValue>& value = it->second;
        // A deletion uses the key alone, so the binds of parameters 2 and 3 below are skipped for
        // it.
        sqlite3_stmt* statement = value ? upsert_.get() : erase_.get();
        // SQLITE_STATIC means SQLite does not copy the bytes. They live in pending_, which stays
        // unchanged until the bindings have been cleared.
        rc = sqlite3_bind_text(statement, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(statement, 2, int(storedTypeOf(*value)));
        if (rc == SQLITE_OK && value) {
            if (const int* i = std::get_if<int>(&*value)) {
                rc = sqlite3_bind_int(statement, 3, *i);
            } else if (const float* f = std::get_if<float>(&*value)) {
                // Widening to double is exact, so narrowing it again in readValue gives back the
                // same float.
                rc = sqlite3_bind_double(statement, 3, double(*f));
            } else {
                const std::string& text = std::get<std::string>(*value);
                // The length is passed explicitly, so a zero byte inside the text does not end it.
                rc = sqlite3_bind_text(statement, 3, text.data(), int(text.size()), SQLITE_STATIC);
            }
        }
        if (rc == SQLITE_OK) {
            rc = run(statement);
        } else {
            // After a failed bind the statement is not run, but an earlier bind may have left a
            // pointer in it. The loop then ends, and the error makes commit roll back.
            sqlite3_clear_bindings(statement);
        }
    }
    return rc;
}

}  // namespace engine
