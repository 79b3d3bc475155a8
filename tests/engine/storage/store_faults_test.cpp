// The store under the faults a player's machine brings: a read-only file, a second instance on
// the same folder, a file another program keeps locked, and values that do not fit their key's
// type. Each case says what the player keeps and what the log says.
#include "engine/log/log.h"
#include "engine/storage/settings_location.h"
#include "engine/storage/sqlite_settings_store.h"
#include "storage_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Problem = OpenedSettings::Problem;

// Takes away the right to write a folder and its files for one scope. Root may write anything,
// so as root the scope also runs as the unprivileged user "nobody".
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const fs::path& dir) : dir_(dir) {
        fs::permissions(dir.parent_path(), fs::perms(0755));
        for (const auto& entry : fs::directory_iterator(dir)) fs::permissions(entry.path(), fs::perms(0444));
        fs::permissions(dir, fs::perms(0555));
        if (geteuid() == 0) switched_ = setegid(65534) == 0 && seteuid(65534) == 0;
        ok_ = geteuid() != 0;
    }
    ~ReadOnlyFolder() {
        if (switched_) {
            [[maybe_unused]] int a = seteuid(0);
            [[maybe_unused]] int b = setegid(0);
        }
        fs::permissions(dir_, fs::perms(0755));
        for (const auto& entry : fs::directory_iterator(dir_)) fs::permissions(entry.path(), fs::perms(0644));
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // False when the folder could not be made read-only for this process (root without setuid).
    bool ok() const { return ok_; }

  private:
    fs::path dir_;
    bool switched_ = false;
    bool ok_ = false;
};

class StoreFaultsTest : public ::testing::Test {
  protected:
    StoreFaultsTest() {
        // What the player had saved before the fault.
        auto store = openSettingsStore(dir());
        store->setInt("coins", 120);
        store->setString("UnlockedBike2", "Purchased");
        store->save();
    }
    fs::path dir() const { return tmp_.path() / "data"; }
    fs::path file() const { return dir() / kSettingsFileName; }

    testing::TempDir tmp_;
};

TEST_F(StoreFaultsTest, EachFaultAtStartUpKeepsWhatWasSavedOrRefusesToPlayOnIt) {
    struct Case {
        const char* what;
        // Holds the fault while alive; null when this machine cannot make it.
        std::function<std::shared_ptr<void>()> fault;
        Problem problem;
        const char* message;  // in the line for the player
        const char* logged;   // in the log, once
    };
    const std::vector<Case> cases = {
        {"read-only file",
         [&]() -> std::shared_ptr<void> {
             auto folder = std::make_shared<ReadOnlyFolder>(dir());
             return folder->ok() ? folder : nullptr;
         },
         Problem::NotKept, "read-only", "progress will not be kept"},
        {"in use by another instance",
         [&]() -> std::shared_ptr<void> { return std::shared_ptr<SettingsStore>(openSettingsStore(dir())); },
         Problem::InUse, "in use by another instance", nullptr},
        {"locked by another program",
         [&]() -> std::shared_ptr<void> {
             auto locker = std::make_shared<testing::RawDb>(file());
             EXPECT_EQ(locker->exec("BEGIN IMMEDIATE"), SQLITE_OK);
             EXPECT_EQ(locker->exec("UPDATE settings SET value = value"), SQLITE_OK);
             return locker;
         },
         Problem::Locked, "stays locked by another program", "waiting up to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::shared_ptr<void> fault = c.fault();
            if (!fault) {
                ADD_FAILURE() << "cannot take away the right to write here";
                continue;
            }
            log::Capture log;
            OpenedSettings opened = openSettings(dir(), SettingsOpenOptions{0.3});
            EXPECT_EQ(opened.problem, c.problem);
            EXPECT_NE(opened.message.find(c.message), std::string::npos) << opened.message;
            EXPECT_EQ(opened.message.find('\n'), std::string::npos);
            if (c.logged) {
                EXPECT_EQ(log.count(c.logged), 1);
            }
            if (c.problem == Problem::NotKept) {
                // What was saved is there; a change plays on and its loss is reported, not hidden.
                ASSERT_NE(opened.store, nullptr);
                EXPECT_EQ(opened.store->getInt("coins"), 120);
                EXPECT_EQ(opened.store->getString("UnlockedBike2"), "Purchased");
                EXPECT_FALSE(opened.store->persistent());
                opened.store->setInt("coins", 500);
                EXPECT_EQ(opened.store->getInt("coins"), 500);
                EXPECT_FALSE(opened.store->finalFlush());
                opened.store.reset();
                EXPECT_EQ(log.count(log::Level::Error, "are lost"), 1);
            } else {
                EXPECT_EQ(opened.store, nullptr) << "no play on a store that would be thrown away";
            }
        }
        // Nothing of the saved progress was touched.
        log::Capture quiet;
        auto after = openSettingsStore(dir());
        EXPECT_TRUE(after->persistent());
        EXPECT_EQ(after->getInt("coins"), 120);
        EXPECT_EQ(quiet.count(log::Level::Warning, ""), 0);
    }
}

TEST_F(StoreFaultsTest, TheInstanceThatCameFirstKeepsPlayingAndSaving) {
    log::Capture log;
    auto first = openSettingsStore(dir());
    OpenedSettings second = openSettings(dir());
    ASSERT_EQ(second.problem, Problem::InUse);
    first->setInt("coins", 130);
    EXPECT_TRUE(first->flush());
    first.reset();
    // Once it has ended the folder is free.
    OpenedSettings next = openSettings(dir());
    ASSERT_EQ(next.problem, Problem::None);
    EXPECT_EQ(next.store->getInt("coins"), 130);
}

TEST_F(StoreFaultsTest, ALockHeldDuringPlayNeverStallsAFrameAndEveryChangeWaitsForIt) {
    log::Capture log;
    auto store = openSettingsStore(dir());
    testing::RawDb other(file());
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    ASSERT_EQ(other.exec("UPDATE settings SET value = value"), SQLITE_OK);

    store->setInt("coins", 140);
    store->setInt("Level", 3);
    // A commit that waited for the lock would take the busy timeout each time.
    const auto started = std::chrono::steady_clock::now();
    store->tick(0.0);
    store->tick(1.5);
    EXPECT_FALSE(store->flush());
    store->save();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(took, 0.1) << "commits during play wait for nobody";
    EXPECT_EQ(store->getInt("coins"), 140);

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    store->tick(3.0);
    EXPECT_TRUE(store->flush());
    store.reset();
    auto reopened = openSettingsStore(dir());
    EXPECT_EQ(reopened->getInt("coins"), 140);
    EXPECT_EQ(reopened->getInt("Level"), 3);
}

TEST_F(StoreFaultsTest, ValuesThatDoNotFitTheirTypeNameTheKeyAndValueAndKeepTheRow) {
    struct Case {
        const char* key;
        const char* row;     // type and value as SQL
        const char* logged;  // what the warning says the row holds
        StoredType readAs;
    };
    const Case cases[] = {
        {"i_text", "1, 'abc'", "the text 'abc', which is not an int", StoredType::Int},
        {"i_huge", "1, 99999999999", "the integer 99999999999, which is not an int", StoredType::Int},
        {"i_fraction", "1, 2.5", "the number 2.5, which is not an int", StoredType::Int},
        {"i_blob", "1, x'0102'", "a blob of 2 bytes, which is not an int", StoredType::Int},
        {"i_null", "1, NULL", "NULL, which is not an int", StoredType::Int},
        {"f_text", "2, 'loud'", "the text 'loud', which is not a float", StoredType::Float},
        {"s_int", "3, 7", "the integer 7, which is not a string", StoredType::String},
        {"s_null", "3, NULL", "NULL, which is not a string", StoredType::String},
        {"odd", "9, 1", "the integer 1, which is not of any type this game knows (its type is 9)",
         StoredType::Int},
        {"i_escaped", "1, 'a\x01' || char(10) || 'b'", "the text 'a\\x01\\x0ab'", StoredType::Int},
    };
    {
        testing::RawDb raw(file());
        for (const Case& c : cases) {
            const std::string sql =
                fmt::format("INSERT INTO settings (key, type, value) VALUES ('{}', {})", c.key, c.row);
            ASSERT_EQ(raw.exec(sql.c_str()), SQLITE_OK) << sql;
        }
        // A string under a key the game reads as an int: readable, but of the wrong type.
        ASSERT_EQ(raw.exec("UPDATE settings SET type = 3, value = 'lots' WHERE key = 'coins'"), SQLITE_OK);
    }
    log::Capture log;
    auto store = openSettingsStore(dir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(log.count(log::Level::Warning, fmt::format("'{}': it holds {}", c.key, c.logged)), 1);
        EXPECT_FALSE(store->hasKey(c.key));
        EXPECT_EQ(store->getInt(c.key, -4), -4) << "the default is used";
    }
    EXPECT_EQ(store->getString("UnlockedBike2"), "Purchased") << "the readable rows are all there";
    EXPECT_EQ(store->getInt("coins", 0), 0);
    EXPECT_EQ(store->getInt("coins", 0), 0);
    EXPECT_EQ(log.count(log::Level::Warning, "\"coins\" holds the string 'lots', not an int"), 1)
        << "said once, not at every read";
    store.reset();

    // Left as they are until a write replaces them.
    testing::RawDb raw(file());
    EXPECT_EQ(raw.text("SELECT value FROM settings WHERE key = 'i_text'"), "abc");
    EXPECT_EQ(raw.text("SELECT value FROM settings WHERE key = 'coins'"), "lots");
    auto again = openSettingsStore(dir());
    again->setInt("i_text", 6);
    again->setInt("coins", 90);
    again->save();
    EXPECT_EQ(raw.text("SELECT value FROM settings WHERE key = 'i_text'"), "6");
    EXPECT_EQ(raw.text("SELECT type || ':' || value FROM settings WHERE key = 'coins'"), "1:90");
}

}  // namespace
}  // namespace engine
