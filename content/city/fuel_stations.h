#pragma once
// The fuel stations around the city, where a bike's tank is filled again.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace courier::content {

// Fuel stations beside some of the parking spots: a pump under a canopy with a trigger round it.
void buildFuelStations(engine::Scene& scene);
// One such station standing on `ground`, turned `yaw` degrees.
engine::SceneObject& buildFuelStation(engine::Scene& scene, engine::SceneObject* parent,
                                      const std::string& name, const glm::vec3& ground, float yaw);

}  // namespace courier::content
