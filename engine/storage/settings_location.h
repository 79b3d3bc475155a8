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

// Opens <data dir>/settings.db, creating the folder. Never fails: when the file cannot be kept,
// it logs one error saying so and returns a store that keeps progress for this run only.
std::unique_ptr<SettingsStore> openSettingsStore(const std::optional<std::filesystem::path>& dataDir);

// Renames file to "<file>.corrupt-<UTC time>" (plus "-2", "-3"... if taken), with its -wal and
// -shm companions beside it. Returns the new name of the main file, or empty on failure.
std::filesystem::path moveSettingsFileAside(const std::filesystem::path& file,
                                            std::chrono::system_clock::time_point now);

}  // namespace engine
