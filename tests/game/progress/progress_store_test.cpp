// The progress store: defaults of every key on a fresh store, which writes are made durable at
// once, the cash event, and the in-memory mission index.
#include <memory>
#include <string>

#include "engine/storage/memory_settings_store.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/jn_store_data.h"
#include "game/progress/stored_keys.h"
#include "test_world.h"

namespace courier::test {
namespace {

// Counts explicit saves, so a test can tell a flushed write from one left to the store.
class CountingStore : public engine::MemorySettingsStore {
  public:
    // Takes a pointer to an outside counter because the engine takes ownership of the store, while
    // the test still has to read the count.
    explicit CountingStore(int* saves) : saves_(saves) {}
    // Only counts. The values stay in the memory store, so nothing is lost by not saving.
    void save() override { ++*saves_; }

  private:
    int* saves_;
};

// Replaces the engine's settings with an empty counting store for each test.
// JN_HiddenData::instance is shared by all tests, but what it stores goes to the current engine's
// settings, so values do not leak between them.
class ProgressStoreTest : public TestWorld {
  protected:
    ProgressStoreTest() { engine.setSettings(std::make_unique<CountingStore>(&saves)); }

    int saves = 0;
    JN_HiddenData& data = JN_HiddenData::instance;
};

// Checks each default twice: in the key table's row and through the typed getter on an empty
// store.
TEST_F(ProgressStoreTest, FreshStoreReadsEveryKeyOfTheTableAtItsDefault) {
    EXPECT_EQ(data.Coins(), 0);
    EXPECT_EQ(data.Mission(), 1);
    EXPECT_EQ(data.finalPlayer(), 0);
    EXPECT_EQ(data.finalBikes(), 0);
    EXPECT_EQ(data.CurrentMission, 0);

    struct Expect {
        std::string key;
        StoredDefault value;
    };
    const Expect table[] = {
        {"coins", 0},
        {"Level", 1},
        {"selectedPlayer", 0},
        {"selectedBike", 0},
        {"Mode", 0},
        {"UnlockedPlayer3", std::string_view("")},
        {"UnlockedBike2", std::string_view("")},
        {"UnlockedBike6", std::string_view("")},
        {"SetImage", 0},
        {"EnterNameOnce", 0},
        {"ButtonSoundVolume", 1.0f},
        {"GameMusicVolume", 1.0f},
        {"GraphicsQuality", 2},
        {"CashEarned", 0},
        {"LastReward", 0},
        {"DebugTime", 0},
        {"DailyRewardsCompleted", 0},
        {"Button1", 0},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.key);
        const StoredKeyInfo* row = findStoredKey(e.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->absent, e.value);
        // The type held by the variant picks the getter, so a table entry must be written in its
        // key's type: 1.0f for a volume, not 1.
        if (auto* i = std::get_if<int>(&e.value)) {
            EXPECT_EQ(data.getInt(e.key), *i);
        } else if (auto* f = std::get_if<float>(&e.value)) {
            EXPECT_EQ(data.getFloat(e.key), *f);
        } else if (auto* s = std::get_if<std::string_view>(&e.value)) {
            EXPECT_EQ(data.getString(e.key), *s);
        }
    }
    // Keys with no default are absent, and reading them leaves them absent.
    for (std::string_view key : {"playMode", "PlayerName", "QualityLevel", "LastRewardTime"}) {
        SCOPED_TRACE(std::string(key));
        ASSERT_NE(findStoredKey(key), nullptr);
        EXPECT_EQ(findStoredKey(key)->absent, StoredDefault(NoStoredDefault{}));
        EXPECT_EQ(data.getString(key), "");
        EXPECT_FALSE(data.hasKey(key));
    }
    // The 18 keys with defaults and the 4 without cover 22 different rows. A new row therefore
    // needs an entry above as well as a higher number here.
    EXPECT_EQ(storedKeyTable().size(), 22u);
    EXPECT_EQ(saves, 0);
}

// A numbered item key resolves to the row of its prefix. UnlockedBike6 has a row of its own, which
// must win over the prefix row because the two differ in when they are saved. A prefix with no
// digits, or with a letter after it, matches nothing.
TEST_F(ProgressStoreTest, ItemKeysMatchOnlyWithDecimalIds) {
    EXPECT_EQ(findStoredKey(StoredKeys::unlockedBike(12))->key, "UnlockedBike");
    EXPECT_EQ(findStoredKey(StoredKeys::unlockedPlayer(0))->key, "UnlockedPlayer");
    EXPECT_EQ(findStoredKey("UnlockedBike6")->key, "UnlockedBike6");
    EXPECT_EQ(findStoredKey("UnlockedBikeX"), nullptr);
    EXPECT_EQ(findStoredKey("UnlockedBike"), nullptr);
    EXPECT_EQ(findStoredKey("Coins"), nullptr);  // the store is case-sensitive
}

// Writes one key for each of the 22 rows and compares the save count before and after.
// UnlockedBike2 and UnlockedBike6 differ, which holds only if the exact row is found first.
TEST_F(ProgressStoreTest, OnlyTheFlushedKeysSaveAtOnce) {
    const std::pair<std::string, bool> table[] = {
        {"coins", false},           {"Level", false},          {"selectedPlayer", false},
        {"selectedBike", false},    {"playMode", false},       {"Mode", false},
        {"UnlockedPlayer1", false}, {"UnlockedBike2", false},  {"QualityLevel", false},
        {"CashEarned", false},      {"UnlockedBike6", true},   {"SetImage", true},
        {"PlayerName", true},       {"EnterNameOnce", true},   {"ButtonSoundVolume", true},
        {"GameMusicVolume", true},  {"GraphicsQuality", true}, {"LastRewardTime", true},
        {"LastReward", true},       {"DebugTime", true},       {"DailyRewardsCompleted", true},
        {"Button1", true},
    };
    for (const auto& [key, flushed] : table) {
        SCOPED_TRACE(key);
        const StoredKeyInfo* row = findStoredKey(key);
        ASSERT_NE(row, nullptr);
        int before = saves;
        // The row's type picks the setter, so each key is written in its own type.
        switch (row->type) {
            case engine::StoredType::Int:
                data.setInt(key, 5);
                break;
            case engine::StoredType::Float:
                data.setFloat(key, 0.5f);
                break;
            case engine::StoredType::String:
                data.setString(key, "Purchased");
                break;
        }
        EXPECT_EQ(saves - before, flushed ? 1 : 0);
    }
    // Properties go through the same rule: none of theirs is flushed.
    data.Coins(10);
    data.Mission(3);
    data.finalPlayer(1);
    data.finalBikes(2);
    data.ModeID(1);
    int before = saves;
    // This key has no row in the table, so the save comes from the explicit FlushNow argument.
    data.setInt("OneShotOffer", 1, JN_HiddenData::Flush::FlushNow);
    EXPECT_EQ(saves - before, 1);
}

// Pins each property to its key name. ModeID goes to "playMode", not to "Mode", which is a
// separate key.
TEST_F(ProgressStoreTest, PropertiesReadAndWriteTheirKeysWithNoCache) {
    data.Coins(-40);
    data.Mission(4);
    data.finalPlayer(2);
    data.finalBikes(3);
    data.ModeID(2);
    auto& s = engine.settings();
    EXPECT_EQ(s.getInt("coins"), -40);
    EXPECT_EQ(s.getInt("Level"), 4);
    EXPECT_EQ(s.getInt("selectedPlayer"), 2);
    EXPECT_EQ(s.getInt("selectedBike"), 3);
    EXPECT_EQ(s.getInt("playMode"), 2);
    s.setInt("coins", 77);  // a write behind the store's back is seen at once
    EXPECT_EQ(data.Coins(), 77);
}

TEST_F(ProgressStoreTest, CashEventFiresOncePerWriteInOrderAndOnlyWithSubscribers) {
    data.Coins(5);  // nobody listening: stored, nothing raised
    EXPECT_EQ(data.Coins(), 5);
    std::string order;
    // Starts at a value no write here uses, so a callback that did not run would show.
    int seen = -1;
    int a = JN_HiddenData::allCashUpdate.subscribe([&] {
        order += "a";
        seen = data.Coins();  // the write has happened before the event
    });
    JN_HiddenData::allCashUpdate.subscribe([&] { order += "b"; });
    data.Coins(9);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(seen, 9);
    JN_HiddenData::allCashUpdate.unsubscribe(a);
    data.Coins(10);
    // After the first subscriber leaves, the last write adds only a "b".
    EXPECT_EQ(order, "abb");
}

// The balance goes 30, 50, -20. Each step must raise the cash event once, three in all, so an
// extra write inside addCoins would show in the count.
TEST_F(ProgressStoreTest, AddCoinsIsOneReadAndOneWrite) {
    auto& store = engine.create("Store").addComponent<JN_StoreData>();
    int raised = 0;
    JN_HiddenData::allCashUpdate.subscribe([&] { ++raised; });
    data.Coins(30);
    store.addCoins(20);
    EXPECT_EQ(data.Coins(), 50);
    store.invoke("addCoins", 0 - 70);  // bound to interface events by name; may go below zero
    EXPECT_EQ(data.Coins(), -20);
    EXPECT_EQ(raised, 3);
}

// Sums that would overflow an int, or pass a bound, stop at the bound. For example, max - 5 plus 6
// would be max + 1 and is held at max, while max - 9 shows that a balance at the bound can still
// be spent.
TEST_F(ProgressStoreTest, CashIsHeldAtItsBoundsInsteadOfWrappingAndSaysSoOnce) {
    engine::log::Capture logs;
    auto& store = engine.create("Store").addComponent<JN_StoreData>();
    const int max = JN_HiddenData::kMaxCoins;
    struct Case {
        const char* what;
        int before, added, after;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"a stored balance past the bound", 2147483647, 1, max},
        {"a gain up to the bound", max - 5, 5, max},
        {"a gain past it", max - 5, 6, max},
        {"at the bound", max, 2147483647, max},
        {"the lowest int", -2147483647 - 1, -1, JN_HiddenData::kMinCoins},
        {"spending from the bound", max, -9, max - 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight to the settings, since data.Coins() would hold the value at the bound
        // before addCoins saw it.
        engine.settings().setInt("coins", c.before);
        store.addCoins(c.added);
        EXPECT_EQ(data.Coins(), c.after);
        EXPECT_EQ(engine.settings().getInt("coins"), c.after);
    }
    data.Coins(2147483647);
    EXPECT_EQ(data.Coins(), max);
    // Several of the writes above were held, yet there is one warning in total.
    EXPECT_EQ(logs.count(engine::log::Level::Warning, "is held at"), 1) << "once a run";
}

TEST_F(ProgressStoreTest, AStoredLevelBelowOneReadsAsOneUntilTheNextUnlockWritesIt) {
    for (int stored : {0, -3, -2147483647 - 1}) {
        SCOPED_TRACE(stored);
        engine::log::Capture logs;
        // Each pass gets a fresh store and its own log capture, so the single warning for two
        // reads is counted per stored value.
        engine.setSettings(std::make_unique<engine::MemorySettingsStore>());
        engine.settings().setInt("Level", stored);
        EXPECT_EQ(data.Mission(), 1) << "the first mission stays open";
        EXPECT_EQ(data.Mission(), 1);
        EXPECT_EQ(engine.settings().getInt("Level"), stored) << "left as it is";
        EXPECT_EQ(logs.count(engine::log::Level::Warning, "\"Level\" is"), 1);
        // The step starts from the value as read, 1, not from the stored one: a stored -3 becomes
        // 2, not -2.
        data.Mission(data.Mission() + 1);  // completing the first mission unlocks the second
        EXPECT_EQ(engine.settings().getInt("Level"), 2);
    }
}

// CurrentMission belongs to the running engine and has no stored key. A second engine sees 0, and
// when it is destroyed the first one is current again with its 7.
TEST_F(ProgressStoreTest, CurrentMissionLivesInMemoryOnly) {
    data.CurrentMission = 7;
    EXPECT_FALSE(engine.settings().hasKey("CurrentMission"));
    data.Mission(5);
    {
        engine::Engine restarted;  // what a new start of the application sees
        EXPECT_EQ(data.CurrentMission, 0);
    }
    EXPECT_EQ(data.CurrentMission, 7);
    EXPECT_EQ(data.Mission(), 5);
}

// A plain TEST without the fixture, because the fixture would bring an engine. The write of 100 is
// dropped, so Coins reads its default of 0, and the other reads also give their table defaults.
TEST(ProgressStoreWithoutEngine, ReadsDefaultsAndDropsWritesWithAWarning) {
    ASSERT_EQ(engine::Engine::current(), nullptr);
    engine::log::Capture logs;
    auto& data = JN_HiddenData::instance;
    data.Coins(100);
    EXPECT_EQ(data.Coins(), 0);
    EXPECT_EQ(data.Mission(), 1);
    EXPECT_EQ(data.getFloat("GameMusicVolume"), 1.0f);
    EXPECT_GE(logs.count(engine::log::Level::Warning, "JN_HiddenData: no engine is running"), 3);
}

}  // namespace
}  // namespace courier::test
