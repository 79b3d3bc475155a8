#pragma once
// The play scene's interface: countdown, cash, message line, pause button, the pause, success,
// failure and loading panels, and (until the delivery flow exists) debug controls that accept an
// order, complete it or fail it. Built first, then wired to the level manager.
namespace engine {
class Scene;
}
class ZV_GameManger;

namespace courier::content {

// Creates the canvas "HUD" and everything on it; the panels start inactive.
void buildPlayHud(engine::Scene& scene);

// Hands the manager its interface objects and binds every control to the manager's operations.
// Objects the HUD lacks are reported and left unset.
void wirePlayHud(engine::Scene& scene, ZV_GameManger& manager);

}  // namespace courier::content
