#pragma once
// Where the settings file lives and how it is opened: a damaged or foreign file is moved aside and
// play starts fresh; a place that cannot be written falls back to settings kept in memory.
#include "engine/storage/settings_store.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace engine {

inline constexpr const char* kSettingsFileName = "settings.db";

// The folder for the game's files: dataDir when given (--data-dir), else $XDG_DATA_HOME/courier,
// else ~/.local/share/courier. Empty when no home can be found. Creates nothing.
std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& dataDir);

struct SettingsOpenOptions {
    // How long to wait for a settings file that another program holds locked.
    double lockWaitSeconds = 3.0;
};

struct OpenedSettings {
    enum class Problem {
        None,
        // Progress is not kept after this run: no usable place (store in memory) or a read-only
        // file (its values are there, changes are not kept).
        NotKept,
        // Do not play: another instance uses the data directory, or the file stayed locked.
        InUse,
        Locked,
    };
    std::unique_ptr<SettingsStore> store;  // null with InUse and Locked
    Problem problem = Problem::None;
    std::string message;  // one line for the player when there is a problem
};

// Opens <data dir>/settings.db, creating the folder, and holds the folder's instance lock
// (courier.lock) for as long as the store lives. Every problem is logged once and told in message.
OpenedSettings openSettings(const std::optional<std::filesystem::path>& dataDir,
                            const SettingsOpenOptions& options = {});

// As openSettings, but never fails: where play must not go on there, it returns a store that keeps
// progress for this run only.
std::unique_ptr<SettingsStore> openSettingsStore(const std::optional<std::filesystem::path>& dataDir);

// Renames file to "<file>.corrupt-<UTC time>" (plus "-2", "-3"... if taken), with its -wal and
// -shm companions beside it. Returns the new name of the main file, or empty on failure.
std::filesystem::path moveSettingsFileAside(const std::filesystem::path& file,
                                            std::chrono::system_clock::time_point now);

}  // namespace engine
