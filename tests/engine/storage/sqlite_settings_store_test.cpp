// When the SQLite store commits, what survives a kill, and how it rides out a failing file.
#include "engine/storage/sqlite_settings_store.h"
#include "engine/log/log.h"
#include "storage_test_util.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

class SqliteStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path file() const { return dir_.path() / "settings.db"; }

    std::unique_ptr<SqliteSettingsStore> open() {
        auto opened = SqliteSettingsStore::open(file());
        EXPECT_EQ(opened.status, SqliteSettingsStore::OpenStatus::Opened) << opened.detail;
        return std::move(opened.store);
    }

    // What another process opening the file now would read.
    int committedInt(const char* key, int defaultValue = -1) { return open()->getInt(key, defaultValue); }

    log::Capture log_;
    testing::TempDir dir_;
};

TEST_F(SqliteStoreTest, SaveCommitsAtOnce) {
    auto store = open();
    store->setInt("coins", 120);
    store->setString("PlayerName", "Ada");
    store->save();
    EXPECT_FALSE(store->hasPendingWrites());
    auto other = open();
    EXPECT_EQ(other->getInt("coins"), 120);
    EXPECT_EQ(other->getString("PlayerName"), "Ada");
}

TEST_F(SqliteStoreTest, FlushAndDestructionCommitPendingWrites) {
    auto store = open();
    store->setInt("Level", 4);
    store->flush();
    EXPECT_EQ(committedInt("Level"), 4);

    store->setInt("Level", 5);
    store.reset();
    EXPECT_EQ(committedInt("Level"), 5);
}

TEST_F(SqliteStoreTest, TickCommitsAboutOneSecondAfterAWrite) {
    auto store = open();
    store->tick(100.0);
    store->setInt("coins", 10);
    store->tick(100.5);
    EXPECT_EQ(committedInt("coins"), -1) << "not committed every frame";
    EXPECT_TRUE(store->hasPendingWrites());
    store->tick(101.0);
    EXPECT_FALSE(store->hasPendingWrites());
    EXPECT_EQ(committedInt("coins"), 10);

    // Later writes start a new wait, counted from the frame they were made in.
    store->tick(150.0);
    store->setInt("coins", 11);
    store->tick(150.9);
    EXPECT_EQ(committedInt("coins"), 10);
    store->tick(151.0);
    EXPECT_EQ(committedInt("coins"), 11);
}

TEST_F(SqliteStoreTest, TickStampsWritesMadeBeforeTheFirstFrameAndSurvivesAClockReset) {
    auto store = open();
    store->setInt("early", 1);
    store->tick(5.0);
    EXPECT_TRUE(store->hasPendingWrites());
    store->tick(6.0);
    EXPECT_EQ(committedInt("early"), 1);

    store->setInt("early", 2);
    store->tick(1.0);  // real time restarted: the wait starts again rather than never ending
    EXPECT_TRUE(store->hasPendingWrites());
    store->tick(2.0);
    EXPECT_EQ(committedInt("early"), 2);
}

TEST_F(SqliteStoreTest, DeleteAllIsCommittedLikeAnyWrite) {
    auto store = open();
    store->setInt("a", 1);
    store->save();
    store->deleteAll();
    store->tick(0.0);
    store->tick(1.0);
    EXPECT_FALSE(open()->hasKey("a"));
}

TEST_F(SqliteStoreTest, FileIsMarkedAsOursAndUsesWriteAheadLogging) {
    auto store = open();
    store->setInt("a", 1);
    store->save();
    testing::RawDb raw(file());
    EXPECT_EQ(raw.text("PRAGMA application_id"), std::to_string(SqliteSettingsStore::kApplicationId));
    EXPECT_EQ(raw.text("PRAGMA user_version"), std::to_string(SqliteSettingsStore::kSchemaVersion));
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.text("SELECT type FROM settings WHERE key = 'a'"), "1");
}

TEST_F(SqliteStoreTest, LockedFileKeepsValuesInMemoryLogsOnceAndRetries) {
    auto store = open();
    testing::RawDb other(file());
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);

    store->setInt("coins", 77);
    store->flush();
    store->save();
    EXPECT_EQ(log_.count(log::Level::Error, "could not write"), 1) << "one error per run of failures";
    EXPECT_TRUE(store->hasPendingWrites());
    EXPECT_EQ(store->getInt("coins"), 77) << "play goes on with the value";

    // Ticks retry once a second, not every frame.
    store->tick(10.0);
    store->tick(10.1);
    EXPECT_TRUE(store->hasPendingWrites());

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    store->tick(11.0);
    EXPECT_FALSE(store->hasPendingWrites());
    EXPECT_TRUE(log_.contains("works again"));
    EXPECT_EQ(committedInt("coins"), 77);
}

TEST_F(SqliteStoreTest, RowsOfUnknownTypeAreSkippedWithAWarning) {
    open()->save();
    {
        testing::RawDb raw(file());
        ASSERT_EQ(
            raw.exec("INSERT INTO settings (key, type, value) VALUES ('odd', 9, 1), ('wrongClass', 1, 'x'), "
                     "('fine', 1, 3)"),
            SQLITE_OK);
    }
    auto store = open();
    EXPECT_FALSE(store->hasKey("odd"));
    EXPECT_FALSE(store->hasKey("wrongClass"));
    EXPECT_EQ(store->getInt("fine"), 3);
    EXPECT_EQ(log_.count(log::Level::Warning, "ignoring stored key"), 2);
    store->setInt("odd", 4);  // a new write replaces the unreadable row
    store->save();
    EXPECT_EQ(committedInt("odd"), 4);
}

// Durability: a child process saves some keys, writes more without saving, and is killed by
// SIGKILL once it has said it is ready through a pipe. Nothing saved may be lost and the file must
// stay sound.
class SqliteKillTest : public SqliteStoreTest {
  protected:
    static constexpr int kSaved = 200;
    static constexpr int kUnsaved = 50;

    // Runs the writer in a child; afterSave runs there and must call ready() and never return.
    template <class AfterSave>
    void runWriterAndKill(AfterSave afterSave) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            auto opened = SqliteSettingsStore::open(file());
            if (!opened.store) _exit(2);
            SqliteSettingsStore& store = *opened.store;
            for (int i = 0; i < kSaved; ++i) store.setInt(fmt::format("saved{}", i), i);
            store.setString("PlayerName", "Ada");
            store.save();
            for (int i = 0; i < kUnsaved; ++i) store.setInt(fmt::format("unsaved{}", i), i);
            auto ready = [&] {
                char byte = 'r';
                if (write(pipeEnds[1], &byte, 1) != 1) _exit(3);
            };
            afterSave(store, ready);
            _exit(4);
        }
        close(pipeEnds[1]);
        char byte = 0;
        ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1) << "child did not get ready";
        close(pipeEnds[0]);
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended early, status " << status;

        testing::RawDb raw(file());
        ASSERT_TRUE(raw.ok());
        EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
    }

    void expectSavedKeys(SqliteSettingsStore& store) {
        for (int i = 0; i < kSaved; ++i) ASSERT_EQ(store.getInt(fmt::format("saved{}", i), -1), i) << i;
        EXPECT_EQ(store.getString("PlayerName"), "Ada");
    }
};

TEST_F(SqliteKillTest, KilledWhileIdleKeepsEverySavedKey) {
    runWriterAndKill([](SqliteSettingsStore&, auto ready) {
        ready();
        for (;;) pause();
    });
    auto store = open();
    ASSERT_TRUE(store);
    expectSavedKeys(*store);
}

// Killed at an arbitrary point among commits, most likely in the middle of one: each commit is all
// or nothing, and they land in order.
TEST_F(SqliteKillTest, KilledMidCommitKeepsEverySavedKeyAndWholeCommits) {
    constexpr int kLateBeforeReady = 20;
    runWriterAndKill([](SqliteSettingsStore& store, auto ready) {
        for (int i = 0;; ++i) {
            store.setString(fmt::format("late{}", i), std::string(500, 'x'));
            store.flush();
            if (i == kLateBeforeReady) ready();
        }
    });
    auto store = open();
    ASSERT_TRUE(store);
    expectSavedKeys(*store);
    // The unsaved keys went out with the first late commit, in the same transaction.
    for (int i = 0; i < kUnsaved; ++i) EXPECT_EQ(store->getInt(fmt::format("unsaved{}", i), -1), i) << i;
    int late = 0;
    while (store->hasKey(fmt::format("late{}", late))) ++late;
    EXPECT_GT(late, kLateBeforeReady);
    EXPECT_FALSE(store->hasKey(fmt::format("late{}", late + 1))) << "commits land in order";
}

}  // namespace
}  // namespace engine
