#pragma once
// The play scene's on-foot riders and their follow camera: one character per rider look, each
// with the on-foot mover and input, a kinematic capsule (so trigger zones see the "Player"), and
// its figure. All start inactive at the spawn; the level manager switches on the chosen one.
#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace courier::content {

struct RiderRoster {
    std::vector<engine::SceneObject*> riders;     // "Rider0", "Rider1", ...
    engine::SceneObject* followCamera = nullptr;  // "FollowCameraRoot"
};

// Riders stand at `spawn` facing `yawDegrees`; the follow camera is tagged "MainCamera".
RiderRoster buildRiders(engine::Scene& scene, const glm::vec3& spawn, float yawDegrees);

}  // namespace courier::content
