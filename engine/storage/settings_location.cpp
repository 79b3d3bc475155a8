#include "engine/storage/settings_location.h"

#include "engine/log/log.h"
#include "engine/storage/memory_settings_store.h"
#include "engine/storage/sqlite_settings_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace engine {
namespace {

std::string utcStamp(std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.native() + suffix);
}

std::filesystem::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

std::unique_ptr<SettingsStore> inMemory(std::string_view why) {
    log::error("SettingsStore: {}; progress will not be kept after this run", why);
    return std::make_unique<MemorySettingsStore>();
}

}  // namespace

std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& dataDir) {
    if (dataDir && !dataDir->empty()) return *dataDir;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "courier";
    }
    std::filesystem::path home = homeDir();
    if (home.empty()) return {};
    return home / ".local" / "share" / "courier";
}

std::filesystem::path moveSettingsFileAside(const std::filesystem::path& file,
                                            std::chrono::system_clock::time_point now) {
    const std::string base = ".corrupt-" + utcStamp(now);
    std::error_code ec;
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = withSuffix(file, n == 1 ? base : base + "-" + std::to_string(n));
        bool taken = std::filesystem::exists(std::filesystem::symlink_status(target, ec));
        if (!taken || n == 1000) break;
    }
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
            std::filesystem::remove(from, ec);
            if (ec) log::error("SettingsStore: cannot move {} aside: {}", from.string(), ec.message());
        }
    }
    return target;
}

std::unique_ptr<SettingsStore> openSettingsStore(const std::optional<std::filesystem::path>& dataDir) {
    std::filesystem::path dir = resolveDataDir(dataDir);
    if (dir.empty()) return inMemory("no data directory: neither HOME nor XDG_DATA_HOME is set");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return inMemory(fmt::format("cannot create data directory {}: {}", dir.string(), ec.message()));
    if (!std::filesystem::is_directory(dir, ec)) {
        return inMemory(fmt::format("data directory {} is not a directory", dir.string()));
    }

    const std::filesystem::path file = dir / kSettingsFileName;
    for (int attempt = 0;; ++attempt) {
        auto opened = SqliteSettingsStore::open(file);
        if (opened.status == SqliteSettingsStore::OpenStatus::Opened) {
            log::info("SettingsStore: settings kept in {}", file.string());
            return std::move(opened.store);
        }
        if (opened.status == SqliteSettingsStore::OpenStatus::NotOurs && attempt == 0) {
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
        return inMemory(fmt::format("cannot use settings file {}: {}", file.string(), opened.detail));
    }
}

}  // namespace engine
