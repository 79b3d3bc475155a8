// The contract every settings backend keeps, run against the memory store, the SQLite store, and
// the SQLite store read back from its file after a reopen.
#include "engine/log/log.h"
#include "engine/storage/memory_settings_store.h"
#include "engine/storage/sqlite_settings_store.h"
#include "storage_test_util.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// The last two differ only in what reopen() does: Sqlite goes on with the same store object,
// SqliteReopened closes it and opens the file again.
enum class Backend { Memory, Sqlite, SqliteReopened };

// Tests write through store(), call reopen(), then read through store() again, so one test body
// checks both live state and what reached the file. GoogleTest runs each body once per backend.
class SettingsStoreContract : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Memory) {
            store_ = std::make_unique<MemorySettingsStore>();
        } else {
            open();
        }
    }

    // Call this afresh after reopen(), which destroys the old store and leaves earlier references
    // dangling.
    SettingsStore& store() { return *store_; }

    // For the reopened backend, the checks that follow read what the file holds.
    void reopen() {
        // For the other backends this does nothing, so tests can call it unconditionally. The
        // memory store has no file and would lose its values if it were rebuilt.
        if (GetParam() != Backend::SqliteReopened) return;
        // The old store has to go before the file is opened again; the assignment in open() would
        // destroy it only after the new one was already open.
        store_.reset();
        open();
    }

  private:
    void open() {
        auto opened = SqliteSettingsStore::open(dir_.path() / "settings.db");
        // A failed assertion here during SetUp is fatal, and GoogleTest then skips the test body,
        // so no test starts without a store.
        ASSERT_EQ(opened.status, SqliteSettingsStore::OpenStatus::Opened) << opened.detail;
        store_ = std::move(opened.store);
    }

    log::Capture log_;
    testing::TempDir dir_;
    // Declared last and therefore destroyed first: the database is closed before its temporary
    // folder goes away.
    std::unique_ptr<SettingsStore> store_;
};

struct TypedCase {
    std::string key;
    // The type of the literal picks the alternative held, and with it the setter used: 250 is
    // stored as an int, 0.1f as a float.
    StoredValue value;
};

// Floats are compared by their bits because == would treat -0.0f and 0.0f as equal and NaN as
// different from itself. Any NaN matches any other, whatever its payload. The index check comes
// first, so std::get<float> on b cannot throw.
bool sameValue(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        return (std::isnan(*fa) && std::isnan(fb)) ||
               std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(fb);
    }
    return a == b;
}

// The defaults are values that no test case stores, so a default that comes back cannot be
// mistaken for stored data.
StoredValue readAs(const SettingsStore& store, const std::string& key, StoredType type) {
    switch (type) {
        case StoredType::Int:
            return store.getInt(key, -12345);
        case StoredType::Float:
            return store.getFloat(key, -12345.5f);
        case StoredType::String:
            return store.getString(key, "default");
    }
    return {};
}

TEST_P(SettingsStoreContract, ValuesRoundTripAndOtherTypesReadAsTheDefault) {
    // All the values are written before any is read, so a key that disturbed another would show.
    // The string with an embedded NUL is built with its length, 3; without it, construction would
    // stop after "a".
    const std::vector<TypedCase> cases = {
        {"coins", 250},
        {"negative", -40},
        {"intMax", std::numeric_limits<int>::max()},
        {"intMin", std::numeric_limits<int>::min()},
        {"volume", 0.1f},
        {"negativeZero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"notANumber", std::numeric_limits<float>::quiet_NaN()},
        {"PlayerName", std::string("Ada")},
        {"empty", std::string()},
        {"unicode", std::string("Zoë — 配達")},
        {"embeddedNul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'x')},
        {"", 7},
        {"key with spaces; DROP TABLE settings; --", std::string("'quoted' \"text\"")},
        {"ключ", 3},
    };
    for (const auto& c : cases) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The branches need if constexpr because the lambda is compiled once for each
                // alternative, and a plain if would also have to compile setInt with a string.
                if constexpr (std::is_same_v<T, int>) store().setInt(c.key, v);
                if constexpr (std::is_same_v<T, float>) store().setFloat(c.key, v);
                if constexpr (std::is_same_v<T, std::string>) store().setString(c.key, v);
            },
            c.value);
    }
    reopen();
    for (const auto& c : cases) {
        SCOPED_TRACE("key \"" + c.key + "\"");
        EXPECT_TRUE(store().hasKey(c.key));
        for (StoredType type : {StoredType::Int, StoredType::Float, StoredType::String}) {
            StoredValue read = readAs(store(), c.key, type);
            if (type == storedTypeOf(c.value)) {
                EXPECT_TRUE(sameValue(read, c.value)) << "read back as its own type";
            } else {
                // An empty memory store asked in the same way yields exactly the default for that
                // type. Reading "coins" as a float must therefore give -12345.5, not 250
                // converted.
                StoredValue fallback = readAs(MemorySettingsStore(), c.key, type);
                EXPECT_TRUE(sameValue(read, fallback))
                    << "read as type " << int(type) << " gives the default";
            }
        }
    }
}

TEST_P(SettingsStoreContract, AbsentKeysGiveTheDefault) {
    // One key is written so that the lookups for absent keys run against a store that is not
    // empty.
    store().setInt("present", 1);
    reopen();
    EXPECT_FALSE(store().hasKey("absent"));
    EXPECT_EQ(store().getInt("absent"), 0);
    EXPECT_EQ(store().getInt("Level", 1), 1);
    EXPECT_EQ(store().getFloat("absent"), 0.0f);
    EXPECT_EQ(store().getFloat("GameMusicVolume", 1.0f), 1.0f);
    EXPECT_EQ(store().getString("absent"), "");
    EXPECT_EQ(store().getString("QualityLevel", "High"), "High");
}

TEST_P(SettingsStoreContract, KeysAreCaseSensitive) {
    store().setInt("Level", 3);
    store().setInt("level", 9);
    store().setString("UnlockedBike6", "Purchased");
    reopen();
    EXPECT_EQ(store().getInt("Level", 1), 3);
    EXPECT_EQ(store().getInt("level", 1), 9);
    EXPECT_FALSE(store().hasKey("LEVEL"));
    EXPECT_EQ(store().getInt("LEVEL", 1), 1);
    EXPECT_FALSE(store().hasKey("unlockedbike6"));
    EXPECT_EQ(store().getString("unlockedBike6"), "");
}

TEST_P(SettingsStoreContract, OverwriteReplacesValueAndType) {
    store().setInt("k", 5);
    store().setInt("k", 6);
    store().setInt("typed", 5);
    store().setString("typed", "now a string");
    reopen();
    EXPECT_EQ(store().getInt("k"), 6);
    EXPECT_EQ(store().getString("typed"), "now a string");
    // A value left over from the earlier type would show up here as 5 instead of -1.
    EXPECT_EQ(store().getInt("typed", -1), -1);

    // In the reopened backend this replaces a value that was loaded from the file, not one written
    // in the same session.
    store().setFloat("typed", 2.5f);
    reopen();
    EXPECT_EQ(store().getFloat("typed"), 2.5f);
    EXPECT_EQ(store().getString("typed", "d"), "d");
    EXPECT_EQ(store().getInt("typed", -1), -1);
}

TEST_P(SettingsStoreContract, DeleteKeyAndDeleteAll) {
    store().setInt("a", 1);
    store().setInt("b", 2);
    store().setString("c", "three");
    store().deleteKey("b");
    // Deleting a key that was never written must do nothing and leave the other keys alone.
    store().deleteKey("never-written");
    store().setInt("d", 4);
    store().deleteKey("d");
    store().setInt("d", 5);  // deleted then written again before any commit
    reopen();
    EXPECT_TRUE(store().hasKey("a"));
    EXPECT_FALSE(store().hasKey("b"));
    EXPECT_EQ(store().getInt("b", -1), -1);
    EXPECT_EQ(store().getString("c"), "three");
    EXPECT_EQ(store().getInt("d"), 5);

    store().deleteAll();
    store().setInt("afterDeleteAll", 1);  // must survive the clearing it follows
    reopen();
    EXPECT_FALSE(store().hasKey("a"));
    EXPECT_FALSE(store().hasKey("c"));
    EXPECT_FALSE(store().hasKey("d"));
    EXPECT_EQ(store().getInt("afterDeleteAll"), 1);

    store().deleteKey("afterDeleteAll");
    reopen();
    EXPECT_FALSE(store().hasKey("afterDeleteAll"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreContract,
                         ::testing::Values(Backend::Memory, Backend::Sqlite, Backend::SqliteReopened),
                         [](const ::testing::TestParamInfo<Backend>& param) {
                             // The returned text becomes the end of the test name, as in
                             // "KeysAreCaseSensitive/Sqlite". GoogleTest needs these names to be
                             // unique and free of spaces and punctuation.
                             switch (param.param) {
                                 case Backend::Memory:
                                     return "Memory";
                                 case Backend::Sqlite:
                                     return "Sqlite";
                                 case Backend::SqliteReopened:
                                     return "SqliteReopened";
                             }
                             return "Unknown";
                         });

// Kept out of the shared contract because here the backends must give different answers.
TEST(SettingsStorePersistence, OnlyTheFileBackendKeepsProgress) {
    log::Capture log;
    testing::TempDir dir;
    EXPECT_FALSE(MemorySettingsStore().persistent());
    auto opened = SqliteSettingsStore::open(dir.path() / "settings.db");
    ASSERT_TRUE(opened.store);
    EXPECT_TRUE(opened.store->persistent());
}

}  // namespace
}  // namespace engine
