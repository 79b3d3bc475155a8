// The analytics file: rotated at its size limit with one previous file kept, whole lines only,
// and nothing lost across a rotation or a kill.
#include "engine/services/analytics.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "temp_files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> out;
    std::istringstream in(courier::test::readFile(file));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The "seq" parameter of every line of the previous file and then the current one; fails the test
// on a line that is not whole JSON.
std::vector<int> sequence(const fs::path& file) {
    std::vector<int> seq;
    for (const fs::path& f : {Analytics::previousFile(file), file}) {
        const std::string text = courier::test::readFile(f);
        EXPECT_TRUE(text.empty() || text.back() == '\n') << f << " ends inside a line";
        for (const std::string& line : lines(f)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded()) {
                ADD_FAILURE() << "not JSON: " << line;
                continue;
            }
            seq.push_back(j["parameters"]["seq"].get<int>());
        }
    }
    return seq;
}

bool consecutive(const std::vector<int>& seq) {
    for (size_t i = 1; i < seq.size(); ++i)
        if (seq[i] != seq[i - 1] + 1) return false;
    return true;
}

TEST(AnalyticsFile, RotatesAtItsLimitKeepingOnePreviousFileAndEveryRecentLine) {
    courier::test::TempDir dir("courier-analytics");
    const fs::path file = dir / "analytics.jsonl";
    constexpr std::uintmax_t kLimit = 1000;
    Analytics a(file, kLimit);
    a.setCollectionEnabled(true);
    for (int i = 0; i < 200; ++i) a.logEvent("Tick", {{"seq", i}});

    EXPECT_LE(fs::file_size(file), kLimit);
    EXPECT_LE(fs::file_size(Analytics::previousFile(file)), kLimit);
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl.2")) << "only one previous file";
    const std::vector<int> seq = sequence(file);
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(seq.back(), 199);
    EXPECT_TRUE(consecutive(seq)) << "no line lost at a rotation";
    EXPECT_GT(seq.size(), size_t(kLimit / 100)) << "the previous file holds the lines before";
}

TEST(AnalyticsFile, KeepsOnlyTheLatestLinesInMemory) {
    Analytics a;
    a.setCollectionEnabled(true);
    for (int i = 0; i < int(Analytics::kKeepWritten) + 50; ++i) a.logEvent("Tick", {{"seq", i}});
    ASSERT_EQ(a.written().size(), Analytics::kKeepWritten);
    EXPECT_NE(a.written().front().find("\"seq\":50"), std::string::npos);
}

TEST(AnalyticsFile, AKillDuringWritesLeavesWholeLinesAndLosesNoneAcrossARotation) {
    courier::test::TempDir dir("courier-analytics");
    const fs::path file = dir / "analytics.jsonl";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        Analytics a(file, 4000);
        a.setCollectionEnabled(true);
        for (int i = 0;; ++i) {
            a.logEvent("Tick", {{"seq", i}, {"padding", std::string(size_t(i % 97), 'x')}});
            // Told once the file has turned over a few times; it goes on writing until killed.
            if (i == 400 && write(ready[1], "r", 1) != 1) _exit(3);
        }
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::vector<int> seq = sequence(file);
    ASSERT_FALSE(seq.empty());
    EXPECT_GE(seq.back(), 400);
    EXPECT_TRUE(consecutive(seq));
}

}  // namespace
}  // namespace engine
