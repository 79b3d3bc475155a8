#pragma once
// Turns a bone to the weighted rotation of its sources; its position is left alone.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/rig_constraint.h"

namespace engine {

class MultiRotationConstraint : public RigConstraint {
  public:
    Ref<SceneObject> constrainedObject;
    std::vector<WeightedTransform> sources;
    // Keeps the turn relative to each source that the bone had at the first evaluation.
    bool maintainOffset = false;

  protected:
    void bind() override;
    void apply(DrivenPose& pose, float weight) override;

  private:
    std::vector<glm::quat> offsets_;
};

}  // namespace engine
