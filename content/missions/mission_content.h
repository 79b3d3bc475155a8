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
namespace engine {
class Scene;
}
class MissionSystem;
class ZV_GameManger;

namespace courier::content {

void buildMissions(engine::Scene& scene);
MissionSystem& buildMissionSystem(engine::Scene& scene, ZV_GameManger& manager);

}  // namespace courier::content
