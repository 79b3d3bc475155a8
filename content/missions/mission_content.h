#pragma once
// The delivery missions of the play scene.
//
// buildMissions makes the twelve mission roots "Mission1".."Mission12" under "Missions", each
// inactive until the level manager switches on the accepted one: the bike's spawn point, the
// pickup point by the shop with the parcel giver, the second destination by the customer's
// building, the customer and the door, the interaction objects the boarding system switches on,
// and the two cutscenes with their camera paths.
//
// buildMissionSystem (once the HUD and the level manager exist) adds the order interface to the
// HUD, the parcel box on every bike and the parcels in the riders' hands, the route ribbon, the
// glow controller, and MissionSystem with one flow record per mission, its interaction controls
// bound.
//
// Each also takes the missions to build, so a scene can be made with a few missions of its own
// on a small ground (tests); without them, the engine's missions (missionsOf) in the city.
#include <span>

#include "content/missions/mission_places.h"
#include "content/missions/mission_table.h"

namespace engine {
class Scene;
}
class MissionSystem;
class ZV_GameManger;

namespace courier::content {

void buildMissions(engine::Scene& scene);
// Mission roots "Mission1".. at the given places.
void buildMissions(engine::Scene& scene, std::span<const MissionPlace> places);

// Gives the level manager one record per mission (timing and reward), each with its mission root.
void addMissionRecords(engine::Scene& scene, ZV_GameManger& manager, std::span<const MissionEntry> table);

MissionSystem& buildMissionSystem(engine::Scene& scene, ZV_GameManger& manager);
// The controller with one flow record per entry of `table`, titled and described from it.
MissionSystem& buildMissionSystem(engine::Scene& scene, ZV_GameManger& manager,
                                  std::span<const MissionEntry> table);

}  // namespace courier::content
