/*
 * Holds the table of known settings keys and finds the row for a given key. Names completed by an
 * item id are built at run time, so the table keeps a prefix row for such a family, and the lookup
 * accepts that prefix with digits after it. The rows are constant, and callers get views or
 * pointers into them, not copies.
 */
#include "game/progress/stored_keys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace StoredKeys {
std::string unlockedPlayer(int playerID) {
    return std::string(UnlockedPlayer) + std::to_string(playerID);
}
std::string unlockedBike(int bikeID) {
    return std::string(UnlockedBike) + std::to_string(bikeID);
}
}  // namespace StoredKeys

namespace {

using engine::StoredType;
namespace K = StoredKeys;
constexpr NoStoredDefault kAbsent{};

const std::array<StoredKeyInfo, 22> kTable{{
    {K::coins, StoredType::Int, 0, false},
    {K::Level, StoredType::Int, 1, false},
    {K::selectedPlayer, StoredType::Int, 0, false},
    {K::selectedBike, StoredType::Int, 0, false},
    {K::playMode, StoredType::Int, kAbsent, false},
    {K::Mode, StoredType::Int, 0, false},
    {K::UnlockedPlayer, StoredType::String, std::string_view(""), false, true},
    {K::UnlockedBike, StoredType::String, std::string_view(""), false, true},
    {K::UnlockedBike6, StoredType::String, std::string_view(""), true},
    {K::SetImage, StoredType::Int, 0, true},
    {K::PlayerName, StoredType::String, kAbsent, true},
    {K::EnterNameOnce, StoredType::Int, 0, true},
    {K::ButtonSoundVolume, StoredType::Float, 1.0f, true},
    {K::GameMusicVolume, StoredType::Float, 1.0f, true},
    {K::GraphicsQuality, StoredType::Int, 2, true},
    {K::QualityLevel, StoredType::String, kAbsent, false},
    {K::CashEarned, StoredType::Int, 0, false},
    {K::LastRewardTime, StoredType::String, kAbsent, true},
    {K::LastReward, StoredType::Int, 0, true},
    {K::DebugTime, StoredType::Int, 0, true},
    {K::DailyRewardsCompleted, StoredType::Int, 0, true},
    {K::Button1, StoredType::Int, 0, true},
}};

// The empty check is needed because all_of is true for an empty range. The cast keeps isdigit
// defined for negative char values.
bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit((unsigned char)c); });
}

}  // namespace

std::span<const StoredKeyInfo> storedKeyTable() {
    return kTable;
}

// Exact rows go first so that one id can differ from its family: "UnlockedBike6" gets its own row,
// flushed at once, while "UnlockedBike3" falls to the prefix row, which is not. Bare
// "UnlockedBike" and "UnlockedBike3x" give null.
const StoredKeyInfo* findStoredKey(std::string_view key) {
    for (const auto& row : kTable)
        if (!row.isPrefix && row.key == key) return &row;
    for (const auto& row : kTable)
        if (row.isPrefix && key.size() > row.key.size() && key.starts_with(row.key) &&
            allDigits(key.substr(row.key.size())))
            return &row;
    return nullptr;
}
