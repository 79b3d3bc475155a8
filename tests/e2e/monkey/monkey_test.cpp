// Random play: several seeds of random taps, keys and gamepad input from the splash screen on,
// each for tens of thousands of frames. Every run must end with exit 0 and no sanitizer report,
// and together they must reach every scene of the game.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/scenes/catalogue.h"
#include "engine/core/engine.h"
#include "temp_files.h"

namespace {

std::string courier() {
    const char* dir = std::getenv("COURIER_BIN_DIR");
    return std::string(dir ? dir : "bin") + "/courier";
}

struct MonkeyResult {
    unsigned seed = 0;
    int code = -1;
    std::string out, err;
};

MonkeyResult play(unsigned seed, long frames) {
    courier::test::TempDir dir("courier-monkey");
    MonkeyResult r;
    r.seed = seed;
    const std::string errFile = (dir / "stderr").string();
    const std::string command = courier() + " --headless --monkey " + std::to_string(seed) + " --frames " +
                                std::to_string(frames) + " --data-dir " + (dir / "data").string() + " 2>" +
                                errFile;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) r.out += buffer;
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = courier::test::readFile(errFile);
    return r;
}

std::set<std::string> scenesOf(const std::string& summary) {
    std::set<std::string> scenes;
    const auto at = summary.find("scenes reached:");
    if (at == std::string::npos) return scenes;
    std::istringstream words(summary.substr(at + 15, summary.find('\n', at) - at - 15));
    for (std::string w; words >> w;) scenes.insert(w);
    return scenes;
}

TEST(MonkeyRun, RandomInputNeverCrashesAndTheSeedsTogetherReachEveryScene) {
#if defined(__SANITIZE_ADDRESS__)
    // One long seed under the sanitizers is enough; the others run in the release build.
    const std::vector<unsigned> seeds = {1};
#else
    const std::vector<unsigned> seeds = {1, 2, 3, 4};
#endif
    const long frames = 30000;
    std::vector<std::future<MonkeyResult>> running;
    for (unsigned seed : seeds) running.push_back(std::async(std::launch::async, play, seed, frames));

    std::set<std::string> reached;
    for (auto& f : running) {
        const MonkeyResult r = f.get();
        SCOPED_TRACE("seed " + std::to_string(r.seed));
        EXPECT_EQ(r.code, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
        for (const char* report : {"runtime error:", "AddressSanitizer", "LeakSanitizer", "[error]"})
            EXPECT_EQ(r.err.find(report), std::string::npos) << report;
        EXPECT_NE(
            r.out.find("monkey: seed " + std::to_string(r.seed) + ", " + std::to_string(frames) + " frames"),
            std::string::npos)
            << r.out;
        std::printf("%s", r.out.c_str());  // which scenes each seed reached, for the log
        for (const std::string& s : scenesOf(r.out)) reached.insert(s);
    }
#if !defined(__SANITIZE_ADDRESS__)
    engine::Engine names;
    courier::content::registerScenes(names, 1);
    for (int i = 0; i < 6; ++i) {
        const std::string scene = names.catalogue().names()[size_t(i)];
        EXPECT_TRUE(reached.count(scene)) << scene << " was never reached";
    }
#endif
}

}  // namespace
