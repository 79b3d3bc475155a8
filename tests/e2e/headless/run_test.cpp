// The executable as a user runs it: exit codes and what it leaves behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string courier() {
    const char* dir = std::getenv("COURIER_BIN_DIR");
    return std::string(dir ? dir : "bin") + "/courier";
}

int run(const std::string& args) {
    int status = std::system((courier() + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadlessRunTest, RunsFramesAndExitsCleanly) {
    auto dir = std::filesystem::temp_directory_path() / ("courier-e2e-" + std::to_string(::getpid()));
    EXPECT_EQ(run("--headless --frames 600 --data-dir " + dir.string()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
    EXPECT_EQ(run("--no-such-flag"), 2);
    EXPECT_EQ(run("--headless --scene NoSuchScene --frames 1 --data-dir " + dir.string()), 2);
    EXPECT_EQ(run("--help"), 0);
    std::filesystem::remove_all(dir);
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

}  // namespace
