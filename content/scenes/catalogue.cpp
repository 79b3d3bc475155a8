#include "content/scenes/catalogue.h"

#include "content/scenes/scene_builders.h"
#include "content/scenes/showroom.h"
#include "content/scenes/test_track.h"
#include "engine/core/engine.h"
#include "game/level/level_random.h"
#include "game/level/scenes.h"

namespace courier::content {

void registerScenes(engine::Engine& engine, unsigned seed) {
    {
        engine::EngineScope scope(engine);
        LevelRandom::seed(seed);
    }
    auto& c = engine.catalogue();
    // Build order: the value of each Scenes member is its position here.
    c.add(std::string(sceneName(Scenes::ZV_Splash)), buildSplash);
    c.add(std::string(sceneName(Scenes::ZV_GameMenu)), buildGameMenu);
    c.add(std::string(sceneName(Scenes::ZV_SelectPlayers)), buildSelectPlayers);
    c.add(std::string(sceneName(Scenes::ZV_SelectBike)), buildSelectBike);
    c.add(std::string(sceneName(Scenes::ZV_MissionSelectionData)), buildMissionSelection);
    c.add(std::string(sceneName(Scenes::ZV_PlayGame)), playGameStages());
    catalogueMatchesScenes(c);
    // Scenes outside the game's path (tools and showcases) are added after these.
    c.add(kShowroomScene, buildShowroom);
    c.add("TestTrack", buildTestTrack);
}

}  // namespace courier::content
