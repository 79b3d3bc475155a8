#pragma once
// The bikes of the play scene, in pairs the boarding system swaps with the riders.
//
// Every bike is a pair: a parked look-alike (the dummy, with its "Glow-Bike" markers) and the
// ridable bike with its camera, inactive until boarded. The selectable bikes ("Bike0".. roots,
// one switched on by the level manager) park beside the spawn; more pairs park around the city.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

#include "game/boarding/bike_data.h"

namespace engine {
class Camera;
class Scene;
class SceneObject;
}  // namespace engine

namespace courier::content {

struct RiderLook;

struct CityBikes {
    std::vector<engine::SceneObject*> selectable;  // roots "Bike0".., for the level manager's list
    std::vector<BikeData> pairs;                   // the selectable ones first
};

// The parked look-alike: the courier bike's model without its rider and two "Glow-Bike" markers
// (off), standing on the ground point facing `yaw` degrees about world up.
engine::SceneObject& buildDummyBike(engine::Scene& scene, engine::SceneObject* parent,
                                    const std::string& name, glm::vec3 ground, float yaw,
                                    const std::optional<glm::vec3>& paint = {});
// The ridable bike's own camera: "Main Camera" under the bike, tagged as the main camera and
// showing the bike's live virtual camera.
engine::Camera& buildBikeCamera(engine::Scene& scene, engine::SceneObject& realBike);
// One pair: the dummy "DummyBike" + suffix and the inactive courier bike "VLM_Kit_CourierBike" +
// suffix with its camera, its rig switched with it and the pose the boarding system swaps it at.
// `rider` sits on the ridable bike (the bike model's own figure when null); `paint` colours both.
BikeData buildBikePair(engine::Scene& scene, engine::SceneObject* parent, const std::string& suffix,
                       glm::vec3 ground, float yaw, const RiderLook* rider = nullptr,
                       const std::optional<glm::vec3>& paint = {});

CityBikes buildBikePairs(engine::Scene& scene, int selectableCount);

}  // namespace courier::content
