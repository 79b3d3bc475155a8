// The executable as a user runs it: exit codes, what it says and what it leaves behind, under
// bad input, signals, a second instance and a store it cannot use.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/storage/settings_location.h"
#include "engine/storage/settings_store.h"
#include "temp_files.h"

namespace {

namespace fs = std::filesystem;
using courier::test::TempDir;

std::string courier() {
    const char* dir = std::getenv("COURIER_BIN_DIR");
    return std::string(dir ? dir : "bin") + "/courier";
}

int run(const std::string& args) {
    int status = std::system((courier() + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The game in a child process, its standard output and error read through pipes.
class Game {
  public:
    // tmpDir: TMPDIR for the child; asNobody: without root's right to write anything.
    explicit Game(std::vector<std::string> args, std::optional<std::string> tmpDir = std::nullopt,
                  bool asNobody = false) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(out[0]);
            close(err[0]);
            if (tmpDir) setenv("TMPDIR", tmpDir->c_str(), 1);
            if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
            std::vector<std::string> words = args;
            words.insert(words.begin(), courier());
            std::vector<char*> argv;
            for (auto& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(98);
        }
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Game() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Reads standard error until it holds `text`; false when the game ended first.
    bool waitFor(const std::string& text) {
        char buffer[4096];
        while (err.find(text) == std::string::npos) {
            ssize_t n = read(err_, buffer, sizeof buffer);
            if (n <= 0) return false;
            err.append(buffer, size_t(n));
        }
        return true;
    }
    void signal(int sig) { kill(pid_, sig); }
    // Waits for the end; the exit code, or -signal when killed.
    int wait() {
        drain(out_, out);
        drain(err_, err);
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    std::string out, err;

  private:
    static void drain(int fd, std::string& into) {
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) into.append(buffer, size_t(n));
    }
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool waited_ = false;
};

int lines(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

TEST(HeadlessRunTest, RunsFramesAndExitsCleanly) {
    TempDir dir("courier-e2e");
    EXPECT_EQ(run("--headless --frames 600 --data-dir " + dir.path().string()), 0);
    EXPECT_TRUE(fs::exists(dir / "settings.db"));
    EXPECT_EQ(run("--no-such-flag"), 2);
    EXPECT_EQ(run("--help"), 0);
}

TEST(HeadlessRunTest, EveryBadOptionIsRefusedWithOneLineBeforeAnythingIsCreated) {
    TempDir dir("courier-e2e");
    fs::create_directories(dir / "folder");
    const std::string data = (dir / "data").string();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--replay", "/dev/zero"}, "is not a regular file"},  // once read until memory ran out
        {{"--replay", (dir / "folder").string()}, "is not a regular file"},
        {{"--scene", "NoSuchScene"}, "no scene named 'NoSuchScene'"},
        {{"--fixed-dt", "0.5"}, "0.001 to 0.1"},
        {{"--fixed-dt", "0.0001"}, "0.001 to 0.1"},
        {{"--autoplay", "0"}, "--autoplay"},
        {{"--frames", " 5"}, "--frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = {"--headless", "--frames", "1", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Game game(args);
        EXPECT_EQ(game.wait(), 2);
        EXPECT_NE(game.err.find(c.says), std::string::npos) << game.err;
        EXPECT_EQ(lines(game.err), 1) << game.err;
        EXPECT_FALSE(fs::exists(data)) << "nothing is created for a command line that is refused";
    }
}

TEST(HeadlessRunTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    TempDir dir("courier-e2e");
    // The GL driver keeps allocations past exit that the leak checker cannot attribute (see
    // tests/engine/render/sanitizer_options.cpp); the child's other checks stay on.
    const char* old = std::getenv("ASAN_OPTIONS");
    const std::string saved = old ? old : "";
    setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    Game game(
        {"--headless", "--frames", "2", "--data-dir", dir.path().string(), "--screenshot", "/dev/full"});
    if (old) {
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    } else {
        unsetenv("ASAN_OPTIONS");
    }
    EXPECT_EQ(game.wait(), 1);
    EXPECT_NE(game.err.find("could not write the screenshot"), std::string::npos) << game.err;
}

TEST(HeadlessRunTest, TermAndInterruptEndTheRunCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        // The demo's throw-away data directory goes into this TMPDIR, which must be empty after.
        TempDir tmp("courier-e2e-tmp");
        {
            Game demo({"--demo"}, tmp.path().string());
            ASSERT_TRUE(demo.waitFor("settings kept in")) << demo.err;
            demo.signal(sig);
            EXPECT_EQ(demo.wait(), 128 + sig) << demo.err;
            EXPECT_NE(demo.out.find("autoplay: 0 of 3 missions delivered"), std::string::npos) << demo.out;
            EXPECT_TRUE(fs::is_empty(tmp.path())) << "the demo's data directory is removed";
        }
        // A store the run was writing is whole and quiet afterwards.
        Game game({"--headless", "--autoplay", "1", "--data-dir", (tmp / "data").string()});
        ASSERT_TRUE(game.waitFor("autoplay: tap AcceptButton")) << game.err;
        game.signal(sig);
        EXPECT_EQ(game.wait(), 128 + sig);
        EXPECT_FALSE(fs::exists(tmp / "data" / "settings.db-wal")) << "closed, not abandoned";
        engine::log::Capture log;
        auto store = engine::openSettingsStore(tmp / "data");
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(log.count(engine::log::Level::Warning, ""), 0);
        EXPECT_EQ(log.count(engine::log::Level::Error, ""), 0);
    }
}

TEST(HeadlessRunTest, ASecondInstanceOnTheSameDataDirectoryRefusesToStart) {
    TempDir dir("courier-e2e");
    const std::string data = dir.path().string();
    Game first({"--headless", "--data-dir", data});
    ASSERT_TRUE(first.waitFor("settings kept in")) << first.err;
    Game second({"--headless", "--frames", "10", "--data-dir", data});
    EXPECT_EQ(second.wait(), 1);
    EXPECT_NE(second.err.find("in use by another instance"), std::string::npos) << second.err;
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 128 + SIGTERM) << "the first goes on unaffected until told to stop";
}

TEST(HeadlessRunTest, AStoreLockedByAnotherProgramIsWaitedForThenRefused) {
    TempDir dir("courier-e2e");
    engine::openSettingsStore(dir.path())->setInt("coins", 5);
    // Another program holds the write lock all along.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE settings SET value = value", nullptr, nullptr, nullptr),
        SQLITE_OK);
    Game game({"--headless", "--frames", "10", "--data-dir", dir.path().string()});
    EXPECT_EQ(game.wait(), 1) << "no play on a store whose changes would be thrown away";
    EXPECT_NE(game.err.find("waiting up to 3 s"), std::string::npos) << game.err;
    EXPECT_NE(game.err.find("stays locked by another program"), std::string::npos) << game.err;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(engine::openSettingsStore(dir.path())->getInt("coins"), 5);
}

TEST(HeadlessRunTest, ARunWhoseProgressCannotBeSavedSaysSoAndFails) {
    TempDir dir("courier-e2e");
    const fs::path data = dir / "data";
    engine::openSettingsStore(data)->setInt("coins", 5);
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(data, fs::perms(0555));
    for (const auto& entry : fs::directory_iterator(data)) fs::permissions(entry.path(), fs::perms(0444));
    // Run as nobody, the game must still reach its own files (a checkout inside a private
    // folder would fail for that reason alone).
    for (fs::path p = fs::absolute(courier()).parent_path(); geteuid() == 0 && p != p.root_path();
         p = p.parent_path()) {
        struct stat st {};
        if (stat(p.c_str(), &st) == 0 && !(st.st_mode & S_IXOTH))
            GTEST_SKIP() << "the user nobody cannot reach the build through " << p;
    }
    Game game({"--headless", "--autoplay", "1", "--data-dir", data.string()}, std::nullopt, true);
    EXPECT_EQ(game.wait(), 1) << game.err;
    EXPECT_NE(game.err.find("cannot be written"), std::string::npos) << "said when the store opens";
    EXPECT_NE(game.err.find("progress of this run could not be saved"), std::string::npos) << game.err;
    EXPECT_NE(game.out.find("autoplay: 1 of 1 missions delivered"), std::string::npos)
        << "the game itself ran";
    fs::permissions(data, fs::perms(0755));
    EXPECT_EQ(engine::openSettingsStore(data)->getInt("coins"), 5);
}

}  // namespace

namespace {

// A clean run of the demo has nothing to warn about: every bike's effects, rider and crash
// templates are in place.
TEST(HeadlessRunTest, TheDemoLogsNoWarning) {
    auto dir = std::filesystem::temp_directory_path() / ("courier-demo-" + std::to_string(::getpid()));
    const auto log = dir / "demo.log";
    std::filesystem::create_directories(dir);
    const int status = std::system(
        (courier() + " --headless --demo --data-dir " + dir.string() + " >" + log.string() + " 2>&1")
            .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(log);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    }
    EXPECT_GT(lines, 10);  // the log was written at all
    std::filesystem::remove_all(dir);
}

// On the offscreen driver, as on a machine with no display, --stats measures real drawing: its
// figures come from the GL renderer, not from the renderer that draws nothing.
TEST(HeadlessRunTest, StatsOnTheOffscreenDriverCountRealDraws) {
    TempDir dir("courier-e2e");
    const auto log = dir / "stats.log";
    // The software GL driver's compiled shaders keep a few bytes to the end, which the leak
    // checker of a sanitizer build would count against the run; our own leaks are checked by
    // the runs that draw nothing.
    const std::string command = std::string(
                                    "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
                                    "ALSOFT_DRIVERS=null ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" ") +
                                courier() + " --scene ZV_SelectBike --frames 20 --stats --data-dir " +
                                dir.path().string() + " >" + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("whole run: .*?, (\\d+) draws, (\\d+) triangles")))
        << text;
    EXPECT_GT(std::stoi(m[1]), 0) << m[0];
    EXPECT_GT(std::stoi(m[2]), 0) << m[0];
}

}  // namespace
