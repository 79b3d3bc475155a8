/*
 * Turns an optional data directory into an open settings store, or into a reason not to start
 * play. openSettings resolves and creates the folder, takes its instance lock before touching the
 * database, then repeats the SQLite open until it succeeds, the wait for a lock runs out, or the
 * file proves unusable. A file that is not ours is renamed at most once per call, and the next
 * attempt creates a new one. When no file can be used, the result carries a memory store, while a
 * second instance or a lasting lock gives a null store that callers must test for.
 * openSettingsStore wraps this for callers that need a store in either case.
 */
#include "engine/storage/settings_location.h"

#include "engine/log/log.h"
#include "engine/storage/instance_lock.h"
#include "engine/storage/memory_settings_store.h"
#include "engine/storage/sqlite_settings_store.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace engine {
namespace {

// The text is 16 characters long and fits the buffer with room to spare. It resolves to one
// second, so two calls within a second give the same stamp and moveSettingsFileAside has to number
// its names.
std::string utcStamp(std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Appends to the full name: settings.db with "-wal" gives settings.db-wal, which is how SQLite
// names its companions. The path operator / would add a folder level instead, and
// replace_extension would drop ".db".
std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.native() + suffix);
}

// An empty HOME counts as unset. The user database is asked next, and an empty path tells the
// caller that neither source had an answer.
std::filesystem::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Holds the strings that entry points into, so pw_dir must be copied into a path before the
    // buffer goes; the return below does that.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives result 0 with found left null, so both have to be tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

// The returned store is fully usable, so play can go on. The reason goes to the log, while the
// player gets the same sentence whatever the cause.
OpenedSettings inMemory(std::string_view why) {
    log::error("SettingsStore: {}; progress will not be kept after this run", why);
    OpenedSettings r;
    r.store = std::make_unique<MemorySettingsStore>();
    r.problem = OpenedSettings::Problem::NotKept;
    r.message = "Progress cannot be saved on this device: it will be lost when the game ends.";
    return r;
}

// Not logged here: the caller refuses to start and says so itself.
OpenedSettings refuse(OpenedSettings::Problem problem, std::string message) {
    OpenedSettings r;
    r.problem = problem;
    r.message = std::move(message);
    return r;
}

}  // namespace

// An empty dataDir counts as not given. With XDG_DATA_HOME=/data the result is /data/courier; with
// XDG_DATA_HOME=data the variable is skipped and the home folder decides.
std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& dataDir) {
    if (dataDir && !dataDir->empty()) return *dataDir;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "courier";
    }
    std::filesystem::path home = homeDir();
    // Joining onto an empty path would give the relative .local/share/courier, and the files would
    // land in whatever folder the game was started from.
    if (home.empty()) return {};
    return home / ".local" / "share" / "courier";
}

// The main file moves first. If that fails nothing has been renamed yet and the companions stay
// with it; trouble with a companion later is handled here and does not change the returned name.
std::filesystem::path moveSettingsFileAside(const std::filesystem::path& file,
                                            std::chrono::system_clock::time_point now) {
    const std::string base = ".corrupt-" + utcStamp(now);
    std::error_code ec;
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = withSuffix(file, n == 1 ? base : base + "-" + std::to_string(n));
        // symlink_status does not follow links, so a link to nowhere still counts as a taken name.
        // A plain exists on the path would call it free, and the rename would replace the link.
        bool taken = std::filesystem::exists(std::filesystem::symlink_status(target, ec));
        if (!taken || n == 1000) break;
    }
    // rename clears ec on success, so the "not found" left by the probe of a free name is not
    // mistaken for a failure here.
    std::filesystem::rename(file, target, ec);
    if (ec) {
        log::error("SettingsStore: cannot move {} to {}: {}", file.string(), target.string(), ec.message());
        return {};
    }
    // The companions go too: a stale log beside a fresh file would be replayed into it.
    for (const char* companion : {"-wal", "-shm"}) {
        std::filesystem::path from = withSuffix(file, companion);
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) continue;
        std::filesystem::rename(from, withSuffix(target, companion), ec);
        if (ec) {
            // A companion that cannot be moved is deleted: its contents are given up so that they
            // cannot be applied to the new database of the same name.
            std::filesystem::remove(from, ec);
            if (ec) log::error("SettingsStore: cannot move {} aside: {}", from.string(), ec.message());
        }
    }
    return target;
}

OpenedSettings openSettings(const std::optional<std::filesystem::path>& dataDir,
                            const SettingsOpenOptions& options) {
    using Problem = OpenedSettings::Problem;
    std::filesystem::path dir = resolveDataDir(dataDir);
    if (dir.empty()) return inMemory("no data directory: neither HOME nor XDG_DATA_HOME is set");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return inMemory(fmt::format("cannot create data directory {}: {}", dir.string(), ec.message()));
    // create_directories accepts a folder that already exists; this test makes sure that the path
    // really is one before files are opened below it.
    if (!std::filesystem::is_directory(dir, ec)) {
        return inMemory(fmt::format("data directory {} is not a directory", dir.string()));
    }

    InstanceLock::Status lockStatus = InstanceLock::Status::Unavailable;
    std::string lockDetail;
    // Taken before the database is opened, so a second instance is turned away before it could
    // rename a file the first one is using. Only InUse stops the start; with Unavailable the game
    // goes on without a lock.
    InstanceLock lock = InstanceLock::acquire(dir / kInstanceLockFileName, lockStatus, lockDetail);
    if (lockStatus == InstanceLock::Status::InUse) {
        return refuse(Problem::InUse,
                      fmt::format("the data directory {} is in use by another instance of the "
                                  "game; close it first",
                                  dir.string()));
    }

    const std::filesystem::path file = dir / kSettingsFileName;
    using Clock = std::chrono::steady_clock;
    // The steady clock keeps the wait right when the system time is changed. A negative wait
    // becomes 0, which still allows one attempt, because the deadline is tested after an attempt
    // has come back Busy.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::max(0.0, options.lockWaitSeconds)));
    bool movedAside = false;
    bool waitSaid = false;
    for (;;) {
        auto opened = SqliteSettingsStore::open(file);
        if (opened.status == SqliteSettingsStore::OpenStatus::Opened) {
            if (waitSaid) log::info("SettingsStore: {} is free again", file.string());
            // The lock is a local here and would end with this function; handing it to the store
            // ties it to the time the file is in use.
            if (lock.held()) opened.store->holdLock(std::move(lock));
            OpenedSettings r;
            if (opened.store->readOnly()) {
                log::error(
                    "SettingsStore: {} cannot be written ({}); progress will not be kept after this run",
                    file.string(), opened.detail);
                r.problem = Problem::NotKept;
                r.message = "The save file is read-only: progress of this session will not be kept.";
            } else {
                log::info("SettingsStore: settings kept in {}", file.string());
            }
            r.store = std::move(opened.store);
            return r;
        }
        if (opened.status == SqliteSettingsStore::OpenStatus::Busy) {
            if (Clock::now() >= deadline) {
                return refuse(Problem::Locked,
                              fmt::format("the settings file {} stays locked by another program ({}); not "
                                          "starting, so that no progress is thrown away",
                                          file.string(), opened.detail));
            }
            if (!waitSaid) {
                waitSaid = true;
                log::warn("SettingsStore: {} is locked by another program; waiting up to {:.0f} s",
                          file.string(), options.lockWaitSeconds);
            }
            continue;  // each attempt itself waits a little for the lock
        }
        if (opened.status == SqliteSettingsStore::OpenStatus::NotOurs && !movedAside) {
            // Set before the move, so a new file that is also judged NotOurs falls through to the
            // memory store instead of being renamed again and again.
            movedAside = true;
            std::filesystem::path aside = moveSettingsFileAside(file, std::chrono::system_clock::now());
            if (aside.empty()) {
                return inMemory(
                    fmt::format("settings file {} is unreadable and cannot be moved aside", file.string()));
            }
            log::warn(
                "SettingsStore: settings file {} cannot be used ({}); moved it to {} and starting fresh",
                file.string(), opened.detail, aside.string());
            continue;
        }
        // Reached with Unavailable, and with NotOurs once a file has already been moved aside.
        return inMemory(fmt::format("cannot use settings file {}: {}", file.string(), opened.detail));
    }
}

std::unique_ptr<SettingsStore> openSettingsStore(const std::optional<std::filesystem::path>& dataDir) {
    OpenedSettings opened = openSettings(dataDir);
    // store is a member, not a local variable, so it is not moved implicitly on return.
    if (opened.store) return std::move(opened.store);
    log::error("SettingsStore: {}; progress will not be kept after this run", opened.message);
    return std::make_unique<MemorySettingsStore>();
}

}  // namespace engine
