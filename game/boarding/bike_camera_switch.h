#pragma once
// The camera-switch control while riding: finds the ridden bike's camera controller (on the bike,
// under it, by the name the controller gives itself, or by the bike it films) and moves it to its
// next camera, by its own SwitchCamera when it offers one by name and directly otherwise.
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine
class CameraController;

namespace boarding {

// The controller filming `bike`, or null; each way it was found is logged.
CameraController* FindCameraController(const engine::Engine& engine, engine::SceneObject& bike);
// Switches the camera of the ridden `bike`; every outcome is logged.
void SwitchCameraOf(const engine::Engine& engine, engine::SceneObject& bike);

}  // namespace boarding
