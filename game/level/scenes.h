#pragma once
// The game's six scenes: each member's name is a scene's name, its value the build position.
#include <array>
#include <optional>
#include <string_view>

namespace engine {
class SceneCatalogue;
}

enum class Scenes : int {
    ZV_Splash = 0,
    ZV_GameMenu = 1,
    ZV_SelectPlayers = 2,
    ZV_SelectBike = 3,
    ZV_MissionSelectionData = 4,
    ZV_PlayGame = 5,
};

inline constexpr std::array<Scenes, 6> kAllScenes{Scenes::ZV_Splash,
                                                  Scenes::ZV_GameMenu,
                                                  Scenes::ZV_SelectPlayers,
                                                  Scenes::ZV_SelectBike,
                                                  Scenes::ZV_MissionSelectionData,
                                                  Scenes::ZV_PlayGame};

// The member's name, which is the scene's name in the catalogue.
std::string_view sceneName(Scenes scene);
std::optional<Scenes> sceneFromName(std::string_view name);
inline constexpr int buildIndex(Scenes scene) {
    return static_cast<int>(scene);
}

// True when every member names a scene of the catalogue at its own build position; each mismatch
// is logged as an error (a configured Scenes value would otherwise load the wrong screen).
bool catalogueMatchesScenes(const engine::SceneCatalogue& catalogue);
