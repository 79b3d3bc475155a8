#pragma once
// The riding HUD's nitro button and read-outs (nitro, wheelie, fuel), the low-fuel and crash
// panels, and the fuel stations around the city where a tank is filled again.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine
class UiButton_VLM_Kit;

namespace courier::content {

struct CityBikes;

// Adds the ride controls under `riding` (the riding-controls panel) and the panels under
// `canvas`, and wires every ridable bike of `bikes` to them. `wheelie` is the wheelie button the
// bikes' input already reads.
void buildRideHud(engine::Scene& scene, engine::SceneObject& canvas, engine::SceneObject& riding,
                  UiButton_VLM_Kit& wheelie, const CityBikes& bikes);

// Fuel stations beside some of the parking spots: a pump under a canopy with a trigger round it.
void buildFuelStations(engine::Scene& scene);
// One such station standing on `ground`, turned `yaw` degrees.
engine::SceneObject& buildFuelStation(engine::Scene& scene, engine::SceneObject* parent,
                                      const std::string& name, const glm::vec3& ground, float yaw);

}  // namespace courier::content
