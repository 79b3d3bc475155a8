// Deliveries played from start to finish as a person plays them: through the buttons on screen,
// the stick and the triggers, in the real play scene.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "content/missions/mission_file.h"
#include "content/missions/mission_table.h"
#include "content/scenes/catalogue.h"
#include "content/setup/game_systems.h"
#include "engine/render/null_render_system.h"
#include "engine/storage/settings_location.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/ui_system.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"

namespace courier::test {
namespace {

std::string courier() {
    const char* dir = std::getenv("COURIER_BIN_DIR");
    return std::string(dir ? dir : "bin") + "/courier";
}

// Runs the executable; returns its exit code and what it printed on standard output.
int run(const std::string& args, std::string& out) {
    FILE* pipe = popen((courier() + " " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), pipe)) out += buffer.data();
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int reward(int mission) {
    const content::MissionEntry& e = content::missionTable()[size_t(mission)];
    return e.coinReward + e.timerReward;
}

TEST(AutoplayRun, DeliversTheFirstThreeMissionsAndKeepsTheirPay) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("courier-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string out;
    ASSERT_EQ(run("--headless --autoplay 3 --data-dir " + dir.string(), out), 0) << out;
    EXPECT_NE(out.find("autoplay: 3 of 3 missions delivered in "), std::string::npos) << out;
    EXPECT_NE(out.find("times as fast as wall time"), std::string::npos) << out;

    auto store = engine::openSettingsStore(dir);
    ASSERT_NE(store, nullptr);
    // On the menu the walk claimed day 1 of the calendar (100) and took the wheel's free spin.
    EXPECT_EQ(store->getInt("LastReward", -1), 1);
    EXPECT_GT(store->getInt("CashEarned", -1), 0);
    EXPECT_EQ(store->getInt("coins", -1),
              reward(0) + reward(1) + reward(2) + 100 + store->getInt("CashEarned", 0));
    EXPECT_EQ(store->getString("PlayerName", ""), "Autoplay");
    EXPECT_EQ(store->getInt("Level", -1), 4);
    store.reset();
    std::filesystem::remove_all(dir);
}

// A player's own file of one mission, with its own reward, is played through to the end; a
// missing file stops the game before it starts.
TEST(AutoplayRun, PlaysAPlayersOwnOneMissionFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("courier-own-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto doc = nlohmann::json::parse(content::shippedMissionText());
    auto one = doc["missions"][0];
    one["coinReward"] = 777;
    one["pickup"] = {{"block", {4, 5}}, {"side", "minZ"}, {"t", 0.5}};
    std::ofstream(dir / "mine.json") << nlohmann::json{{"missions", {one}}}.dump(1);
    std::string out;
    const std::string data = " --data-dir " + (dir / "progress").string();
    ASSERT_EQ(run("--headless --autoplay 1 --missions " + (dir / "mine.json").string() + data, out), 0)
        << out;
    EXPECT_NE(out.find("autoplay: 1 of 1 missions delivered"), std::string::npos) << out;
    {
        auto store = engine::openSettingsStore(dir / "progress");
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("coins", -1), 777 + 100 + store->getInt("CashEarned", 0));
    }
    out.clear();
    EXPECT_EQ(run("--headless --missions " + (dir / "absent.json").string() + " --data-dir " +
                      (dir / "never").string(),
                  out),
              2);
    EXPECT_FALSE(std::filesystem::exists(dir / "never"));
    std::filesystem::remove_all(dir);
}

// Next never leads to the last mission (once all are open it draws among the others), so it is
// played here on its own, in the same scene and with the same player.
class LastMission : public TestWorld {};

TEST_F(LastMission, IsDeliveredLikeTheOthers) {
    content::registerScenes(engine, 1);
    content::installGameSystems(engine, false);
    engine.addSystem<engine::UiSystem>();
    engine.addSystem<engine::NullRenderSystem>(glm::ivec2(1280, 720));
    auto& autoplay = engine.addSystem<app::Autoplay>(1);
    JN_HiddenData::instance.CurrentMission = content::kMissionCount - 1;
    const int coins = JN_HiddenData::instance.Coins();
    ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
    for (int frame = 0; frame < 60 * 600 && !autoplay.finished(); ++frame) engine.frame(1.0 / 60.0);
    EXPECT_TRUE(autoplay.succeeded()) << autoplay.failure();
    EXPECT_EQ(JN_HiddenData::instance.Coins(), coins + reward(content::kMissionCount - 1));
}

}  // namespace
}  // namespace courier::test
