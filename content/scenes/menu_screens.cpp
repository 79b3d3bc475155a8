// The screens before the play scene. For now each only moves along the catalogue; the menus'
// own controllers replace PlainScreen here screen by screen.
#include <algorithm>

#include "content/missions/mission_table.h"
#include "content/scenes/plain_screen_builder.h"
#include "content/scenes/scene_builders.h"
#include "game/progress/jn_hidden_data.h"

namespace courier::content {

// With both buttons off, the timed move set through autoPlayAfter is the only step to ZV_GameMenu
// that is asked for here.
void buildSplash(engine::Scene& scene) {
    PlainScreenSetup s;
    s.title = "COURIER";
    s.subtitle = "Deliveries across the city";
    s.hasPlay = s.hasBack = false;
    s.next = Scenes::ZV_GameMenu;
    s.autoPlayAfter = kSplashLoadTime;
    buildPlainScreen(scene, s);
}

void buildGameMenu(engine::Scene& scene) {
    PlainScreenSetup s;
    s.title = "Main Menu";
    s.subtitle = "Pick a rider and a bike, then take an order";
    s.hasBack = false;
    s.cashLabel = true;
    s.next = Scenes::ZV_SelectPlayers;
    s.playDelay = HandOverTimes::menuPlay;
    buildPlainScreen(scene, s);
}

void buildSelectPlayers(engine::Scene& scene) {
    PlainScreenSetup s;
    s.title = "Choose Your Rider";
    s.subtitle = "Rider selection";
    s.cashLabel = true;
    s.next = Scenes::ZV_SelectBike;
    // Here and on the two screens after it, previous names the screen whose next leads to it, so
    // Back retraces the path of Play. A screen put between two others needs both links changed.
    s.previous = Scenes::ZV_GameMenu;
    s.playDelay = HandOverTimes::selectionPlay;
    s.backDelay = HandOverTimes::selectionBack;
    buildPlainScreen(scene, s);
}

void buildSelectBike(engine::Scene& scene) {
    PlainScreenSetup s;
    s.title = "Choose Your Bike";
    s.subtitle = "Bike selection";
    s.cashLabel = true;
    s.next = Scenes::ZV_MissionSelectionData;
    s.previous = Scenes::ZV_SelectPlayers;
    s.playDelay = HandOverTimes::selectionPlay;
    s.backDelay = HandOverTimes::selectionBack;
    buildPlainScreen(scene, s);
}

void buildMissionSelection(engine::Scene& scene) {
    // A stored mission of 0 shows as 1 and one past the table shows as kMissionCount. std::clamp
    // needs kMissionCount to be at least 1.
    const int unlocked = std::clamp(JN_HiddenData::instance.Mission(), 1, kMissionCount);
    PlainScreenSetup s;
    s.title = "Missions";
    s.subtitle = "Missions open: " + std::to_string(unlocked) + " of " + std::to_string(kMissionCount) +
                 "\nPlay starts the furthest open mission";
    s.cashLabel = true;
    s.next = Scenes::ZV_PlayGame;
    s.previous = Scenes::ZV_SelectBike;
    s.playDelay = s.backDelay = kMissionSelectionLoadTime;
    s.playLoad = s.backLoad = SceneLoadMode::AtOnce;
    // Reads the progress again at the press instead of capturing unlocked, which is fixed when the
    // screen is built. Mission() counts from 1 and CurrentMission from 0, so an open mission 3 is
    // stored as 2.
    s.onPlay = [] {
        auto& d = JN_HiddenData::instance;
        d.CurrentMission = std::clamp(d.Mission(), 1, kMissionCount) - 1;
    };
    buildPlainScreen(scene, s);
}

}  // namespace courier::content
