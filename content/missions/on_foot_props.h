#pragma once
// What a player meets on foot around a mission: the carrying pose on every rider, the arrows on
// the sidewalk for the two walks, cones and bins that the bike or the walker knocks over, the
// hazards of the missions that have them, and the spinning parcel over the pickup point.
#include <span>

#include "content/missions/mission_places.h"

namespace engine {
class NavMesh;
class Object;
class Scene;
class SceneObject;
}  // namespace engine

namespace courier::content {

// The engine template the sidewalk arrows are copied from.
inline constexpr char kRouteArrowTemplate[] = "RouteArrow";

// Under one mission root, once its places are built: props, hazards (for missions that have
// them), the spinning parcel, and the arrow rows (their player and mesh are set later).
void buildOnFootProps(engine::Scene& scene, engine::SceneObject& root, const MissionPlace& place, int index);

// On a rider: the carrying frame "HandParcle" (the parcel held in both hands, its first child),
// the "HandParcel" holder beside it, the grips and IKControl on the figure.
void fitCarryingPose(engine::Scene& scene, engine::SceneObject& rider);

// Gives every arrow row of the scene its player and mesh, and registers the arrow template.
void wireWalkArrows(engine::Scene& scene, engine::SceneObject* player, const engine::NavMesh* mesh,
                    const engine::Object* meshOwner);

}  // namespace courier::content
