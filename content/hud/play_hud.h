#pragma once
// The play scene's interface: countdown, cash, message line, pause button, the pause, success,
// failure and loading panels, and debug controls that accept an order, complete it or fail it
// by hand. Built first, then wired to the level manager.
namespace engine {
class Engine;
class Scene;
}  // namespace engine
class ZV_GameManger;

namespace courier::content {

// True when the stored setting "debug.levelControls" is 1: the HUD then offers accept, deliver
// and fail by hand (buttons and F1-F3), for developers and scene tests.
bool levelDebugControls(engine::Engine& engine);

// Creates the canvas "HUD" and everything on it; the panels start inactive.
void buildPlayHud(engine::Scene& scene);

// Hands the manager its interface objects and binds every control to the manager's operations.
// Objects the HUD lacks are reported and left unset.
void wirePlayHud(engine::Scene& scene, ZV_GameManger& manager);

}  // namespace courier::content
