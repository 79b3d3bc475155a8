#pragma once
// A limb (root, mid, tip) that reaches for a target transform, bending towards a hint.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/rig_constraint.h"

namespace engine {

class TwoBoneIKConstraint : public RigConstraint {
  public:
    Ref<SceneObject> root;
    Ref<SceneObject> mid;
    Ref<SceneObject> tip;
    Ref<SceneObject> target;
    Ref<SceneObject> hint;  // optional: the point the knee or elbow bends towards
    float targetPositionWeight = 1.0f;
    float targetRotationWeight = 1.0f;
    float hintWeight = 1.0f;
    // Keep the tip's offset from the target that it had at the first evaluation.
    bool maintainTargetPositionOffset = false;
    bool maintainTargetRotationOffset = false;

  protected:
    void bind() override;
    void apply(DrivenPose& pose, float weight) override;

  private:
    glm::vec3 positionOffset_{0.0f};
    glm::quat rotationOffset_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
