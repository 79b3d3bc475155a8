#pragma once
// The builders of the game's scenes, registered in build order by catalogue.cpp.
#include <vector>

#include "engine/core/scene_catalogue.h"

namespace engine {
class Scene;
}

namespace courier::content {

// Seconds of game time the splash stays before the menu loads: past the app-open advertisement
// at 4 s and the banner set-up at 5 s.
inline constexpr double kSplashLoadTime = 6.0;
// Seconds between Play or Back on mission selection and the scene change.
inline constexpr double kMissionSelectionLoadTime = 2.0;

void buildSplash(engine::Scene& scene);
void buildGameMenu(engine::Scene& scene);
void buildSelectPlayers(engine::Scene& scene);
void buildSelectBike(engine::Scene& scene);
void buildMissionSelection(engine::Scene& scene);
// The play scene in stages (ground, riders and bikes, missions, HUD, managers), one per frame when
// loaded in the background.
std::vector<engine::SceneStage> playGameStages();

}  // namespace courier::content
