#pragma once
// The player's lasting progress. Nothing is cached: every property reads or writes the engine's
// stored settings, so two readers never disagree and a value written in one scene is seen in the
// next. Only CurrentMission lives in memory (it survives scene loads, not a restart); it and the
// cash event belong to the running engine, like the settings do.
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/instance_of.h"

namespace engine {
class SettingsStore;
}

class JN_HiddenData {
    // What the running engine keeps for the progress data.
    struct Memory {
        int CurrentMission = 0;
        engine::Event<> allCashUpdate;
    };

  public:
    // The one instance. It holds nothing itself: every member reads the running engine's state.
    static JN_HiddenData instance;
    static JN_HiddenData& Instance() { return instance; }

    // Raised after every write of Coins, in subscription order, before the setter returns.
    static inline engine::EventOf<Memory, engine::Event<>, &Memory::allCashUpdate> allCashUpdate;

    // Zero-based index of the mission the next play scene runs.
    engine::FieldOf<Memory, int, &Memory::CurrentMission> CurrentMission;

    // Cash never goes past these: a sum that would is held at the bound (logged once a run) instead
    // of wrapping round. Spending below zero is allowed, as callers check balances first.
    static constexpr int kMaxCoins = 999'999'999;
    static constexpr int kMinCoins = -kMaxCoins;
    // a + b held within [kMinCoins, kMaxCoins]; also for reward sums before they are paid.
    static constexpr int saturatingCoins(long long a, long long b = 0) {
        const long long sum = a + b;
        return int(sum > kMaxCoins ? kMaxCoins : sum < kMinCoins ? kMinCoins : sum);
    }

    // Cash balance ("coins", 0 when absent). A value past the bounds is stored at the bound.
    int Coins() const;
    void Coins(int value);
    // Coins(Coins() + amount), held at the bounds: one read and one write, one cash event.
    void AddCoins(int amount);
    // Count of unlocked missions, one-based ("Level", 1 when absent): index i is open when i < Mission.
    // A stored value below 1 reads as 1 (logged once); the row keeps it until the next unlock.
    int Mission() const;
    void Mission(int value);
    // Index of the chosen rider in the play scene's rider list ("selectedPlayer", 0 when absent).
    int finalPlayer() const;
    void finalPlayer(int value);
    // Index of the chosen bike in the play scene's bike list ("selectedBike", 0 when absent).
    int finalBikes() const;
    void finalBikes(int value);
    // Last mode button pressed ("playMode"); nobody reads it back.
    void ModeID(int value);

    // Generic access for the other keys of the table (stored_keys.h). Reads without a default use
    // the table's value when absent. Writes of a key the table marks as flushed at once call the
    // store's save(); FlushNow does so for keys the table cannot name (one-shot buttons).
    enum class Flush { AsTable, FlushNow };
    int getInt(std::string_view key) const;
    int getInt(std::string_view key, int absent) const;
    float getFloat(std::string_view key) const;
    float getFloat(std::string_view key, float absent) const;
    std::string getString(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view absent) const;
    bool hasKey(std::string_view key) const;
    void setInt(std::string_view key, int value, Flush flush = Flush::AsTable);
    void setFloat(std::string_view key, float value, Flush flush = Flush::AsTable);
    void setString(std::string_view key, std::string_view value, Flush flush = Flush::AsTable);
    // Removes a key (a later read gets the table's value); flushed as the table says.
    void deleteKey(std::string_view key, Flush flush = Flush::AsTable);
    // The store's explicit save, for a writer that makes several writes durable together.
    void save();

  private:
    constexpr JN_HiddenData() = default;
    JN_HiddenData(const JN_HiddenData&) = delete;
    JN_HiddenData& operator=(const JN_HiddenData&) = delete;

    // The running engine's store, or null (logged) when there is no engine.
    static engine::SettingsStore* store(std::string_view forKey);
    static void afterWrite(engine::SettingsStore& s, std::string_view key, Flush flush);
    void storeCoins(long long wanted);
};
