#pragma once
// The bone hierarchy every figure of the game shares: the humanoid bones of engine/animation,
// named as HumanoidBoneMap::standard() expects, in a rest pose standing on y = 0 and facing +Z,
// arms hanging. Clips authored against these names play on any figure built from it.
#include "engine/animation/humanoid.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace courier::content {

struct HumanoidBoneRest {
    engine::HumanBone bone;
    engine::HumanBone parent;  // LastBone: under the figure's root
    glm::vec3 localPosition;
};

// Parents come before their children.
const std::array<HumanoidBoneRest, 22>& humanoidSkeleton();

// Creates the bones under `root` and returns them indexed by HumanBone (eyes are null).
std::array<engine::SceneObject*, engine::kHumanBoneCount> buildHumanoidBones(engine::Scene& scene,
                                                                             engine::SceneObject& root);

}  // namespace courier::content
