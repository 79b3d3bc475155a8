// Where the settings file lives, and what opening does with a file it cannot use.
#include "engine/storage/settings_location.h"
#include "engine/log/log.h"
#include "engine/storage/sqlite_settings_store.h"
#include "storage_test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each row leaves the lower-ranked sources set as well, so a match shows which source wins and not
// just that one works. The option is taken as given, while a folder from the environment gets a
// subfolder: "/xdg" becomes "/xdg/courier".
TEST(ResolveDataDir, ChoosesTheFolderInOrderOfPrecedence) {
    struct Case {
        const char* name;
        std::optional<fs::path> dataDir;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"option wins", fs::path("/opt/saves"), "/xdg", "/home/p", "/opt/saves"},
        {"relative option kept as given", fs::path("saves"), "/xdg", "/home/p", "saves"},
        {"xdg data home", std::nullopt, "/xdg", "/home/p", "/xdg/courier"},
        {"empty option ignored", fs::path(), "/xdg", "/home/p", "/xdg/courier"},
        {"home fallback", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/courier"},
        {"empty xdg ignored", std::nullopt, "", "/home/p", "/home/p/.local/share/courier"},
        {"relative xdg ignored", std::nullopt, "rel/data", "/home/p", "/home/p/.local/share/courier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are put in place for each row, also where the option wins, so the result
        // depends on the row and not on the machine running the test.
        testing::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        testing::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(resolveDataDir(c.dataDir), c.expected);
    }
}

TEST(MoveSettingsFileAside, NamesTheCopyAfterTheUtcTimeAndNeverOverwrites) {
    log::Capture log;
    testing::TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    // 2026-12-22 22:15:00 UTC
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1797977700));

    // SQLite names its write-ahead log and shared-memory index after the database file, so the
    // three have to move together. A log left behind would lie beside the next settings.db, and
    // the copy would lack whatever was only in its log.
    testing::writeFile(file, "first");
    testing::writeFile(dir.path() / "settings.db-wal", "first log");
    testing::writeFile(dir.path() / "settings.db-shm", "first index");
    fs::path first = moveSettingsFileAside(file, when);
    EXPECT_EQ(first, dir.path() / "settings.db.corrupt-20261222T221500Z");
    EXPECT_EQ(testing::readFile(first), "first");
    EXPECT_EQ(testing::readFile(dir.path() / "settings.db.corrupt-20261222T221500Z-wal"), "first log");
    EXPECT_EQ(testing::readFile(dir.path() / "settings.db.corrupt-20261222T221500Z-shm"), "first index");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(dir.path() / "settings.db-wal"));
    EXPECT_FALSE(fs::exists(dir.path() / "settings.db-shm"));

    // The same time is passed again, so the wanted name is already taken by the first copy and the
    // second gets "-2" at its end.
    testing::writeFile(file, "second");
    fs::path second = moveSettingsFileAside(file, when);
    EXPECT_EQ(second, dir.path() / "settings.db.corrupt-20261222T221500Z-2");
    EXPECT_EQ(testing::readFile(second), "second");
    EXPECT_EQ(testing::readFile(first), "first");
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and log
// capture. Loops over several cases inside one test share them and have to clear or avoid what
// earlier cases left.
class OpenSettingsStoreTest : public ::testing::Test {
  protected:
    fs::path file() const { return dir_.path() / "settings.db"; }

    // Directory iteration has no fixed order, hence the sort. The database's name is a prefix of
    // its own "-wal" and "-shm" names, so it sorts before them and callers can take element 0 as
    // the database.
    std::vector<fs::path> setAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            if (entry.path().filename().string().starts_with("settings.db.corrupt-"))
                found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    log::Capture log_;
    testing::TempDir dir_;
};

TEST_F(OpenSettingsStoreTest, CreatesTheFolderAndKeepsProgressAcrossRuns) {
    // Neither "a" nor "b" exists yet, so opening has to create both levels. The inner scope
    // destroys the first store before the second opens, which makes the 300 coins come from the
    // file.
    const fs::path nested = dir_.path() / "a" / "b";
    {
        auto store = openSettingsStore(nested);
        ASSERT_TRUE(store->persistent());
        store->setInt("coins", 300);
        store->save();
    }
    EXPECT_TRUE(fs::is_regular_file(nested / "settings.db"));
    auto store = openSettingsStore(nested);
    EXPECT_EQ(store->getInt("coins"), 300);
    EXPECT_EQ(log_.count(log::Level::Warning, ""), 0);
    EXPECT_EQ(log_.count(log::Level::Error, ""), 0);
}

TEST_F(OpenSettingsStoreTest, UsesTheXdgDataHomeWithoutAnOption) {
    testing::ScopedEnv xdg("XDG_DATA_HOME", dir_.path().string());
    // No value is set before the save, yet the file has to exist afterwards, in the "courier"
    // subfolder of the XDG folder.
    openSettingsStore(std::nullopt)->save();
    EXPECT_TRUE(fs::is_regular_file(dir_.path() / "courier" / "settings.db"));
}

// Each maker leaves a file in place of settings.db that the store must not use.
struct UnusableFile {
    const char* name;
    // Called with the full path of settings.db while nothing is there; it may also leave files
    // beside it.
    std::function<void(const fs::path&)> make;
    // Ends with the table of another program, which must stay readable in the copy.
    bool foreignTable = false;
};

void makeGarbage(const fs::path& file) {
    std::string bytes;
    // A fixed formula gives the same bytes on every run: 0, 138, 25 and so on. They do not begin
    // with the header text that SQLite expects at the start of a database.
    for (int i = 0; i < 10000; ++i) bytes += char((i * 7919) % 251);
    testing::writeFile(file, bytes);
    testing::writeFile(fs::path(file.native() + "-wal"), "not a log either");
}

void makeForeign(const fs::path& file) {
    testing::RawDb raw(file);
    // WAL mode is recorded in the database file and outlives this connection, so a later opener
    // works with a log too. This is a healthy database that simply belongs to someone else, and
    // its row must survive the move.
    raw.exec("PRAGMA journal_mode = WAL");
    raw.exec("CREATE TABLE scores (name TEXT, points INTEGER)");
    raw.exec("INSERT INTO scores VALUES ('someone', 42)");
}

void makeOtherApplicationId(const fs::path& file) {
    testing::RawDb raw(file);
    // The table has the expected name, so the application id is what marks this file as foreign.
    raw.exec("PRAGMA application_id = 1234");
    raw.exec("CREATE TABLE settings (key TEXT PRIMARY KEY, type INTEGER, value)");
}

void makeOursWithoutTable(const fs::path& file) {
    testing::RawDb raw(file);
    // The reverse of the case above: the id matches but the settings table is absent, so checking
    // the id alone would accept this file.
    raw.exec("PRAGMA application_id = 1129468754");
    raw.exec("PRAGMA user_version = 1");
    raw.exec("CREATE TABLE other (x)");
}

// The 400 values of 300 bytes come to 120000 bytes, well over the four 4096-byte blocks needed.
// Bytes 8192 to 16383 are then overwritten, which leaves the first two blocks intact: the file
// still starts like a proper database and the damage lies deeper. The inner scope closes the store
// before the file is read as raw bytes.
void makeDamagedPages(const fs::path& file) {
    {
        auto opened = SqliteSettingsStore::open(file);
        for (int i = 0; i < 400; ++i) opened.store->setString(fmt::format("key{}", i), std::string(300, 'v'));
    }
    std::string bytes = testing::readFile(file);
    ASSERT_GT(bytes.size(), 4u * 4096u);
    for (size_t i = 2 * 4096; i < 4 * 4096; ++i) bytes[i] = char(0xA5);
    testing::writeFile(file, bytes);
}

TEST_F(OpenSettingsStoreTest, UnusableFileIsMovedAsideAndPlayStartsFresh) {
    const std::vector<UnusableFile> cases = {
        {"garbage bytes with a log beside them", makeGarbage},
        {"database of another program", makeForeign, true},
        {"another application id", makeOtherApplicationId},
        {"our id but no settings table", makeOursWithoutTable},
        {"damaged pages", makeDamagedPages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one folder and one log, so both are emptied first; otherwise copies and
        // warnings from the previous case would be counted in this one.
        for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
        log_.clear();
        c.make(file());
        const std::string original = testing::readFile(file());

        {
            auto store = openSettingsStore(dir_.path());
            ASSERT_TRUE(store->persistent());
            // The damaged-pages case did write "key1", so its absence shows that the store starts
            // empty and does not carry over old values.
            EXPECT_FALSE(store->hasKey("key1"));
            store->setInt("coins", 5);
            store->save();
        }
        EXPECT_EQ(log_.count(log::Level::Warning, "moved it to"), 1);
        EXPECT_EQ(log_.count(log::Level::Error, ""), 0);

        auto aside = setAside();
        ASSERT_FALSE(aside.empty());
        // The copy is stamped with the current time, so only the length can be compared: 20
        // characters of prefix and 16 of timestamp. An added "-2" or "-wal" would make it longer.
        EXPECT_EQ(aside[0].filename().string().size(),
                  std::string("settings.db.corrupt-20261222T221500Z").size());
        // The foreign database is checked by querying its table, which proves it still opens as a
        // database; the others must match the original byte for byte.
        if (c.foreignTable) {
            testing::RawDb copy(aside[0]);
            EXPECT_EQ(copy.text("SELECT points FROM scores"), "42");
        } else {
            EXPECT_EQ(testing::readFile(aside[0]), original);
        }
        // Only one database may have been set aside, with at most its two companion files. A
        // second copy under another timestamp would fail here.
        for (const auto& path : aside) {
            std::string name = path.filename().string();
            EXPECT_TRUE(name == aside[0].filename().string() ||
                        name == aside[0].filename().string() + "-wal" ||
                        name == aside[0].filename().string() + "-shm")
                << name;
        }

        // The log is not cleared before this second opening, so a count still at 1 means that the
        // file just created was accepted and not moved aside in turn.
        auto reopened = openSettingsStore(dir_.path());
        EXPECT_EQ(reopened->getInt("coins"), 5);
        EXPECT_EQ(log_.count(log::Level::Warning, "moved it to"), 1) << "the fresh file is ours";
    }
}

TEST_F(OpenSettingsStoreTest, UnwritablePlacesFallBackToMemoryWithOneError) {
    struct Case {
        const char* name;
        std::function<fs::path()> make;
    };
    // Each maker builds its obstacle and returns the folder to open. The names differ from case to
    // case, so nothing has to be removed in between.
    const std::vector<Case> cases = {
        {"folder below a regular file",
         [&] {
             testing::writeFile(dir_.path() / "blocker", "x");
             return dir_.path() / "blocker" / "courier";
         }},
        {"data directory is a file",
         [&] {
             testing::writeFile(dir_.path() / "plain", "x");
             return dir_.path() / "plain";
         }},
        {"settings file is a folder",
         [&] {
             fs::create_directories(dir_.path() / "d" / "settings.db");
             return dir_.path() / "d";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        auto store = openSettingsStore(c.make());
        EXPECT_FALSE(store->persistent());
        EXPECT_EQ(log_.count(log::Level::Error, "progress will not be kept"), 1);
        // Counting all lines also rules out a "moved it to" warning, so the folder standing at
        // settings.db must not be reported as set aside.
        EXPECT_EQ(log_.lines().size(), 1u) << "one clear message";
        store->setInt("coins", 9);
        EXPECT_EQ(store->getInt("coins"), 9) << "play goes on";
    }
}

}  // namespace
}  // namespace engine
