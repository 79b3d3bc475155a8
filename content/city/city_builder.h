#pragma once
// Puts the city into a scene: tiles of merged geometry with their materials, the sun and the
// sky, the static colliders, and the baked navigation mesh.
#include "content/city/city_plan.h"

namespace engine {
class Engine;
class Scene;
class SceneObject;
}  // namespace engine

namespace courier::content {

// The game's one city, generated on first use (the same plan the navigation mesh was baked from).
const CityPlan& cityPlan();

// Builds the city under a root object named "City" and returns it.
engine::SceneObject& buildCity(engine::Scene& scene);

// Builds the city colliders' trees ahead of the first ride and keeps them for every later one.
void keepCityColliders(engine::Engine& engine);

// Makes the drawn city's tiles now for the next build of the city, which takes them instead of
// making its own: a scene before the ride pays for them (about 25 ms) in its own switch, so the
// switch to the ride does not. Nothing happens where nothing draws, or while a set is waiting.
void prepareCityTiles(engine::Engine& engine);
// Whether a prepared set waits for the next city.
bool cityTilesWaiting(engine::Engine& engine);

}  // namespace courier::content
