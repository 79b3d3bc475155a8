#pragma once
// The riders: humanoid figures built from primitives on the shared bone hierarchy, with idle,
// walk and run clips, a seated pose for the bike, and the state machine that picks between them
// from the parameters "Speed" (metres per second) and "Seated".
#include "engine/animation/animator_controller.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace courier::content {

struct RiderLook {
    std::string name;
    glm::vec3 jacket, trousers, skin, helmet, shoes;
};

// The roster, in the order of the rider selection.
const std::vector<RiderLook>& riderLooks();

// A figure under `parent`: a root named "RiderModel" (the rig root, with an Animator playing
// riderController()) holding the bones and their body parts. Returns the root.
engine::SceneObject& buildRiderFigure(engine::Scene& scene, engine::SceneObject* parent,
                                      const RiderLook& look);

std::shared_ptr<const engine::AnimationClip> riderIdleClip();
std::shared_ptr<const engine::AnimationClip> riderWalkClip();  // one stride pair at kRiderWalkSpeed
std::shared_ptr<const engine::AnimationClip> riderRunClip();   // at kRiderRunSpeed
std::shared_ptr<const engine::AnimationClip> riderSeatedClip();

inline constexpr float kRiderWalkSpeed = 1.8f;
inline constexpr float kRiderRunSpeed = 5.5f;

// States "Idle", "Walk", "Run" and "Seated".
std::shared_ptr<const engine::AnimatorController> riderController();

}  // namespace courier::content
