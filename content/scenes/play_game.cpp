// The play scene "ZV_PlayGame", built in stages so each can be replaced on its own: the ground,
// the riders and bikes, the missions, the HUD, then the managers that tie them together.
#include <string>

#include "content/bikes/bike_pairs.h"
#include "content/city/city_builder.h"
#include "content/city/fuel_stations.h"
#include "content/hud/boarding_controls.h"
#include "content/hud/play_hud.h"
#include "content/hud/ride_hud.h"
#include "content/missions/mission_content.h"
#include "content/missions/mission_file.h"
#include "content/missions/mission_table.h"
#include "content/models/rider.h"
#include "content/models/rider_roster.h"
#include "content/models/selection_roster.h"
#include "content/scenes/play_helpers.h"
#include "content/scenes/scene_builders.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/level/zv_game_manger.h"

namespace courier::content {

namespace {

using engine::Scene;
using engine::SceneObject;
namespace prim = engine::primitives;

const int kRiderCount = int(riderLooks().size());
// One ridable bike for every bike the selection screen offers, so a bought bike is the one ridden.
const int kBikeCount = int(bikeOffers().size());

// The manager's object comes first, so it starts first: its start activates the chosen rider
// before the boarding system looks for the on-foot player. It is configured in the last stage.
void stageGround(Scene& s) {
    s.create("GameManager").addComponent<ZV_GameManger>();
    buildCity(s);
    buildFuelStations(s);
}

// The riders on foot, the bike pairs at their parking spots and the boarding system between them.
void stageRidersAndBikes(Scene& s) {
    const CityPlan& plan = cityPlan();
    const RiderRoster riders = buildRiders(s, plan.playerSpawn, plan.playerSpawnYaw);
    const CityBikes bikes = buildBikePairs(s, kBikeCount);
    buildBoarding(s, riders, bikes);
}

void stageMissions(Scene& s) {
    buildMissions(s);
}

void stageHud(Scene& s) {
    buildPlayHud(s);
}

void stageManagers(Scene& s) {
    auto& m = *s.find("GameManager", true)->getComponent<ZV_GameManger>();
    m.GameMenu = Scenes::ZV_GameMenu;
    for (int i = 0; i < kRiderCount; ++i)
        m.players.emplace_back(s.findAnywhere("Rider" + std::to_string(i), true));
    for (int i = 0; i < kBikeCount; ++i)
        m.bikes.emplace_back(s.findAnywhere("Bike" + std::to_string(i), true));
    addMissionRecords(s, m, missionsOf(s.engine()).entries);
    wirePlayHud(s, m);
    buildMissionSystem(s, m);
    buildPlayHelpers(s);
}

}  // namespace

std::vector<engine::SceneStage> playGameStages() {
    return {stageGround, stageRidersAndBikes, stageMissions, stageHud, stageManagers};
}

}  // namespace courier::content
