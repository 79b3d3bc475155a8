#pragma once
// Every stored-settings key the game uses, whoever reads or writes it, with its type, the value a
// fresh installation reads, and whether a write is made durable at once.
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/storage/settings_store.h"

namespace StoredKeys {
inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view selectedPlayer = "selectedPlayer";
inline constexpr std::string_view selectedBike = "selectedBike";
inline constexpr std::string_view playMode = "playMode";
inline constexpr std::string_view Mode = "Mode";
// Followed by the rider's playerID or the bike's bikeID in decimal digits.
inline constexpr std::string_view UnlockedPlayer = "UnlockedPlayer";
inline constexpr std::string_view UnlockedBike = "UnlockedBike";
inline constexpr std::string_view UnlockedBike6 = "UnlockedBike6";
inline constexpr std::string_view SetImage = "SetImage";
inline constexpr std::string_view PlayerName = "PlayerName";
inline constexpr std::string_view EnterNameOnce = "EnterNameOnce";
inline constexpr std::string_view ButtonSoundVolume = "ButtonSoundVolume";
inline constexpr std::string_view GameMusicVolume = "GameMusicVolume";
inline constexpr std::string_view GraphicsQuality = "GraphicsQuality";
inline constexpr std::string_view QualityLevel = "QualityLevel";
inline constexpr std::string_view CashEarned = "CashEarned";
inline constexpr std::string_view LastRewardTime = "LastRewardTime";
inline constexpr std::string_view LastReward = "LastReward";
inline constexpr std::string_view DebugTime = "DebugTime";
inline constexpr std::string_view DailyRewardsCompleted = "DailyRewardsCompleted";
// The one-shot button's default uniqueKey; each such button names its own key.
inline constexpr std::string_view Button1 = "Button1";
// The value the unlock keys hold once the item is unlocked.
inline constexpr std::string_view Purchased = "Purchased";

std::string unlockedPlayer(int playerID);
std::string unlockedBike(int bikeID);
}  // namespace StoredKeys

// No value: the key is absent on a fresh installation and has no meaningful default.
struct NoStoredDefault {
    bool operator==(const NoStoredDefault&) const = default;
};
using StoredDefault = std::variant<NoStoredDefault, int, float, std::string_view>;

struct StoredKeyInfo {
    std::string_view key;
    engine::StoredType type;
    StoredDefault absent;
    // Written with an explicit save at once; the others rely on the store's own flushing.
    bool flushedAtOnce;
    // The key is a prefix completed by an item id ("UnlockedBike" + "3").
    bool isPrefix = false;
};

// The whole table, in the order the game's design lists it. The one-shot button keys are named by
// each button; the table holds the default name "Button1" for them.
std::span<const StoredKeyInfo> storedKeyTable();

// The row for a key: an exact match first, then a prefix row followed by decimal digits only.
// Null for a key the game does not know.
const StoredKeyInfo* findStoredKey(std::string_view key);
