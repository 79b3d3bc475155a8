// The front end played through as a person would, from the splash screen to the play scene, on
// the real scenes with the house advertisements on: taps on the real buttons only.
#include <gtest/gtest.h>

#include "app/menu_autoplay.h"
#include "content/scenes/catalogue.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/platform/device.h"
#include "engine/services/ads_service.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ads_manager.h"
#include "game/level/zv_game_manger.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/stored_keys.h"
#include "game/progress/zv_mange_music.h"

namespace courier::test {
namespace {

class MenuAutoplayTest : public ::testing::Test {
  protected:
    MenuAutoplayTest() {
        engine::platform::setSystemMemoryOverride(4096);
        engine.input().windowSize = {2400, 1080};
        engine.addSystem<engine::UiSystem>();
    }
    // Steps until the play scene has started or the autoplay gives up; at most `seconds`.
    const app::MenuAutoplay& run(app::MenuAutoplay::Options options = {}, double seconds = 120.0) {
        content::registerScenes(engine, 1);
        auto& system = engine.addSystem<app::MenuAutoplaySystem>(options);
        engine.loadSceneNow("ZV_Splash");
        const int frames = int(seconds * 60.0);
        for (int i = 0; i < frames && !system.autoplay().failed(); ++i) {
            engine.frame(1.0 / 60.0);
            if (system.autoplay().reachedPlayScene() && ZV_GameManger::instance) break;
        }
        return system.autoplay();
    }
    std::string steps(const app::MenuAutoplay& a) {
        std::string out;
        for (auto& s : a.steps()) out += "\n  " + s;
        return out;
    }

    engine::log::Capture logs;
    engine::Engine engine;
};

TEST_F(MenuAutoplayTest, FromTheSplashToThePlaySceneClosingTheAdvertisementsOnTheWay) {
    JN_HiddenData::instance.Mission(4);
    const auto& a = run();
    ASSERT_FALSE(a.failed()) << a.failure() << steps(a);
    ASSERT_TRUE(a.reachedPlayScene()) << steps(a);
    EXPECT_EQ(engine.activeScene().name(), "ZV_PlayGame");
    // The app-open advertisement on the splash and the interstitials of the menu's Play and of the
    // mission press came up and were closed with their close buttons.
    EXPECT_GE(a.advertisementsClosed(), 2) << steps(a);
    EXPECT_EQ(JN_HiddenData::instance.CurrentMission, 3);  // the furthest open mission
    EXPECT_EQ(JN_HiddenData::instance.finalPlayer(), 0);
    EXPECT_EQ(JN_HiddenData::instance.finalBikes(), 0);
    const std::vector<std::string> screens = {
        "ZV_GameMenu: tapped PlayButton", "ZV_SelectPlayers: tapped PlayButton",
        "ZV_SelectBike: tapped PlayButton", "ZV_MissionSelectionData: tapped Mode1Button",
        "ZV_MissionSelectionData: tapped 4"};
    size_t at = 0;
    for (const std::string& s : a.steps())
        if (at < screens.size() && s == screens[at]) ++at;
    EXPECT_EQ(at, screens.size()) << steps(a);
    // The mission press's interstitial comes up as the play scene starts; the autoplay, still
    // called, closes it there too, and says it is busy meanwhile.
    bool wasBusy = false;
    for (int i = 0; i < 600 && a.advertisementsClosed() < 3; ++i) {
        engine.frame(1.0 / 60.0);
        wasBusy = wasBusy || a.busy();
    }
    EXPECT_EQ(a.advertisementsClosed(), 3) << steps(a);
    EXPECT_TRUE(wasBusy);
    EXPECT_EQ(engine.activeScene().name(), "ZV_PlayGame");
    EXPECT_EQ(logs.count(engine::log::Level::Error, ""), 0);
}

TEST_F(MenuAutoplayTest, ALockedMissionAskedForFallsBackToAnOpenOneAndNoAdvertisementsIsFine) {
    engine.settings().setString("ads.failLoads", "banner,rect,interstitial,rewarded,appopen");
    JN_HiddenData::instance.Mission(2);
    app::MenuAutoplay::Options options;
    options.mission = 7;  // locked: the furthest open one below it is taken
    const auto& a = run(options);
    ASSERT_TRUE(a.reachedPlayScene()) << a.failure() << steps(a);
    EXPECT_EQ(a.advertisementsClosed(), 0);
    EXPECT_EQ(JN_HiddenData::instance.CurrentMission, 1);
}

TEST_F(MenuAutoplayTest, AScreenWithNothingToTapIsReportedAsStuck) {
    app::MenuAutoplay::Options options;
    options.screenTimeout = 3.0;
    content::registerScenes(engine, 1);
    // The menu's Play is gone: nothing leads on.
    engine.catalogue().add("ZV_GameMenu", [](engine::Scene& s) { s.create("NoButtons"); });
    auto& system = engine.addSystem<app::MenuAutoplaySystem>(options);
    engine.loadSceneNow("ZV_GameMenu");
    for (int i = 0; i < 400 && !system.autoplay().failed(); ++i) engine.frame(1.0 / 60.0);
    EXPECT_TRUE(system.autoplay().failed());
    EXPECT_EQ(system.autoplay().failure(), "MenuAutoplay: stuck on ZV_GameMenu without a button to tap");
}

}  // namespace
}  // namespace courier::test
