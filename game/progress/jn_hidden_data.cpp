/*
 * Gives the game typed access to the engine's settings store, with named properties on top of
 * generic getters and setters. Reads without an explicit default take it from the stored key
 * table, and writes pass through afterWrite, which decides whether to save at once. Coin changes
 * meet in storeCoins, which bounds the balance and raises allCashUpdate.
 */
#include "game/progress/jn_hidden_data.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/storage/settings_store.h"
#include "game/progress/stored_keys.h"

JN_HiddenData JN_HiddenData::instance;

namespace {

// The default counts only if the row holds exactly type T; a missing row or another type gives the
// fallback.
template <class T>
T tableDefault(std::string_view key, T fallback) {
    if (const StoredKeyInfo* row = findStoredKey(key))
        if (auto* v = std::get_if<T>(&row->absent)) return *v;
    return fallback;
}

}  // namespace

// Returns null while no engine is running, so each caller must check: reads then give the default
// and writes are dropped.
engine::SettingsStore* JN_HiddenData::store(std::string_view forKey) {
    if (engine::Engine* e = engine::Engine::current()) return &e->settings();
    engine::log::warn("JN_HiddenData: no engine is running; '{}' uses its default and is not stored", forKey);
    return nullptr;
}

// Saves when the caller asks or the key's row demands it. A key without a row is saved here only
// on request.
void JN_HiddenData::afterWrite(engine::SettingsStore& s, std::string_view key, Flush flush) {
    const StoredKeyInfo* row = findStoredKey(key);
    if (flush == Flush::FlushNow || (row && row->flushedAtOnce)) s.save();
}

// ---- properties -------------------------------------------------------------------------------

int JN_HiddenData::Coins() const {
    return getInt(StoredKeys::coins);
}

void JN_HiddenData::Coins(int value) {
    storeCoins(value);
}

void JN_HiddenData::AddCoins(int amount) {
    // The sum is made in long long so it cannot overflow int: 2147483000 + 1000 reaches storeCoins
    // as 2147484000 and is bounded there.
    storeCoins((long long)Coins() + amount);
}

void JN_HiddenData::storeCoins(long long wanted) {
    const int value = saturatingCoins(wanted);
    if (value != wanted) {
        // The store is needed here because it holds the record of warnings already given.
        if (auto* s = store(StoredKeys::coins))
            engine::log::warnOnce(s->warnings(), "coins-bound",
                                  "JN_HiddenData: cash of {} is held at {}; the balance goes no further",
                                  wanted, value);
    }
    // Written before the event is raised, so that a subscriber reading Coins gets the new balance.
    setInt(StoredKeys::coins, value);
    if (!allCashUpdate.empty()) allCashUpdate.raise();
}

// A stored value below 1 is read as 1 but not corrected in the store, so a stored 0 stays 0 until
// Mission is next written.
int JN_HiddenData::Mission() const {
    const int stored = getInt(StoredKeys::Level);
    if (stored >= 1) return stored;
    if (auto* s = store(StoredKeys::Level))
        engine::log::warnOnce(s->warnings(), "Level-below-1",
                              "JN_HiddenData: stored \"Level\" is {}; reading it as 1 until the next unlock",
                              stored);
    return 1;
}
void JN_HiddenData::Mission(int value) {
    setInt(StoredKeys::Level, value);
}
int JN_HiddenData::finalPlayer() const {
    return getInt(StoredKeys::selectedPlayer);
}
void JN_HiddenData::finalPlayer(int value) {
    setInt(StoredKeys::selectedPlayer, value);
}
int JN_HiddenData::finalBikes() const {
    return getInt(StoredKeys::selectedBike);
}
void JN_HiddenData::finalBikes(int value) {
    setInt(StoredKeys::selectedBike, value);
}
void JN_HiddenData::ModeID(int value) {
    setInt(StoredKeys::playMode, value);
}

// ---- generic access ---------------------------------------------------------------------------

int JN_HiddenData::getInt(std::string_view key) const {
    return getInt(key, tableDefault<int>(key, 0));
}
int JN_HiddenData::getInt(std::string_view key, int absent) const {
    auto* s = store(key);
    return s ? s->getInt(key, absent) : absent;
}

float JN_HiddenData::getFloat(std::string_view key) const {
    return getFloat(key, tableDefault<float>(key, 0.0f));
}
float JN_HiddenData::getFloat(std::string_view key, float absent) const {
    auto* s = store(key);
    return s ? s->getFloat(key, absent) : absent;
}

std::string JN_HiddenData::getString(std::string_view key) const {
    return getString(key, tableDefault<std::string_view>(key, {}));
}
std::string JN_HiddenData::getString(std::string_view key, std::string_view absent) const {
    auto* s = store(key);
    return s ? s->getString(key, absent) : std::string(absent);
}

// Without a running engine every key reads as absent.
bool JN_HiddenData::hasKey(std::string_view key) const {
    auto* s = store(key);
    return s && s->hasKey(key);
}

void JN_HiddenData::setInt(std::string_view key, int value, Flush flush) {
    if (auto* s = store(key)) {
        s->setInt(key, value);
        afterWrite(*s, key, flush);
    }
}

void JN_HiddenData::setFloat(std::string_view key, float value, Flush flush) {
    if (auto* s = store(key)) {
        s->setFloat(key, value);
        afterWrite(*s, key, flush);
    }
}

void JN_HiddenData::setString(std::string_view key, std::string_view value, Flush flush) {
    if (auto* s = store(key)) {
        s->setString(key, value);
        afterWrite(*s, key, flush);
    }
}

void JN_HiddenData::deleteKey(std::string_view key, Flush flush) {
    if (auto* s = store(key)) {
        s->deleteKey(key);
        afterWrite(*s, key, flush);
    }
}

void JN_HiddenData::save() {
    // The text "save" is no key; it only fills the key's place in the warning.
    if (auto* s = store("save")) s->save();
}
