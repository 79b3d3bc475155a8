#pragma once
// Settings kept in one SQLite file. Reads come from an in-memory copy; writes go to that copy and
// to a pending list that is committed within about a second (tick), at flush() and save(), and on
// destruction. Every commit is one transaction with synchronous=FULL, so a committed value survives
// a kill of the process or a power loss, and a kill mid-commit leaves the previous state intact.
// Commits during play never wait for a lock another program holds: they fail at once, keep every
// change pending and are retried a second later. Only finalFlush() and destruction wait.
#include "engine/storage/instance_lock.h"
#include "engine/storage/memory_settings_store.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteSettingsStore : public SettingsStore {
  public:
    // Written into the file header so that a file of another program is never read as ours.
    static constexpr int kApplicationId = 0x43525352;
    static constexpr int kSchemaVersion = 1;
    // Longest time a write waits in the pending list while ticks come in.
    static constexpr double kCommitDelay = 1.0;
    // How long one attempt to open waits for another program's lock, and how long the last commit
    // before exit does.
    static constexpr int kOpenBusyWaitMs = 100;
    static constexpr int kFinalBusyWaitMs = 2000;

    enum class OpenStatus {
        Opened,
        // The file is not an SQLite database, is damaged, or belongs to something else.
        NotOurs,
        // The file cannot be created or opened (permissions, missing directory).
        Unavailable,
        // Another program holds a lock on the file; trying again later may work.
        Busy,
    };
    struct OpenResult {
        std::unique_ptr<SqliteSettingsStore> store;  // set only when status is Opened
        OpenStatus status = OpenStatus::Unavailable;
        std::string detail;  // why, for the log; with an opened store, why it is read-only
    };
    // Opens the file, creating it with our schema when it is absent or empty. A file that can be
    // read but not written opens read-only (readOnly()): its values are there, changes are not kept.
    static OpenResult open(const std::filesystem::path& file);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const override;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void save() override;
    void tick(double realTime) override;
    bool flush() override;
    bool finalFlush() override;
    bool persistent() const override { return !readOnly_; }

    bool readOnly() const { return readOnly_; }
    bool hasPendingWrites() const { return clearAll_ || !pending_.empty(); }
    const std::filesystem::path& file() const { return file_; }
    // Keeps the data directory's instance lock for as long as the store lives.
    void holdLock(InstanceLock lock) { lock_ = std::move(lock); }

  private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    SqliteSettingsStore(Db db, std::filesystem::path file);
    // snapshot: read-only and without locks. readOnlyPlace is set when the failure says that the
    // file or its folder cannot be written.
    static OpenResult open(const std::filesystem::path& file, bool snapshot, bool& readOnlyPlace);
    // Prepares the statements and loads every row into the cache; an SQLite result code, with
    // the reason in problem when it is not SQLITE_OK.
    int prepare(std::string& problem);
    void markPending(std::string_view key, std::optional<StoredValue> value);
    // One transaction with every pending write; on failure the pending list stays for a retry.
    bool commit();
    int writePending();

    // First, so that it is released last, after the final commit and the close.
    InstanceLock lock_;
    std::filesystem::path file_;
    MemorySettingsStore cache_;
    // Pending writes by key; an empty value deletes the key. clearAll_ empties the table first.
    std::map<std::string, std::optional<StoredValue>, std::less<>> pending_;
    bool clearAll_ = false;
    std::optional<double> pendingSince_;
    std::optional<double> lastTick_;
    bool failing_ = false;
    bool readOnly_ = false;

    // Declared after db_ so that they are finalized before the connection closes.
    Db db_;
    Statement upsert_, erase_, eraseAll_;
};

}  // namespace engine
