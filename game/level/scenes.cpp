/*
 * Translates between scene values and catalogue names through one table indexed by build position,
 * so kNames must keep the order of the enum. The catalogue check goes on after a mismatch, so a
 * single run logs them all.
 */
#include "game/level/scenes.h"

#include "engine/core/scene_catalogue.h"
#include "engine/log/log.h"

namespace {
constexpr std::array<std::string_view, 6> kNames{
    "ZV_Splash",  "ZV_GameMenu", "ZV_SelectPlayers", "ZV_SelectBike", "ZV_MissionSelectionData",
    "ZV_PlayGame"};
}

// A value cast from outside 0..5 gives an empty name instead of reading past the table.
std::string_view sceneName(Scenes scene) {
    int i = buildIndex(scene);
    return i >= 0 && i < int(kNames.size()) ? kNames[size_t(i)] : std::string_view{};
}

std::optional<Scenes> sceneFromName(std::string_view name) {
    for (Scenes s : kAllScenes)
        if (sceneName(s) == name) return s;
    return std::nullopt;
}

bool catalogueMatchesScenes(const engine::SceneCatalogue& catalogue) {
    bool ok = true;
    for (Scenes s : kAllScenes) {
        int at = catalogue.indexOf(sceneName(s));
        if (at != buildIndex(s)) {
            engine::log::error("Scenes: '{}' should be at build position {} but is at {}", sceneName(s),
                               buildIndex(s), at);
            ok = false;
        }
    }
    return ok;
}
