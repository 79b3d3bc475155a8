#pragma once
// The riding HUD: the nitro button and read-outs (speed and gear, nitro, wheelie, fuel), and the
// low-fuel and crash panels.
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

}  // namespace courier::content
