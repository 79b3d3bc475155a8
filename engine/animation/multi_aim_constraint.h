#pragma once
// Turns a bone so that one of its local axes points at the weighted position of its sources.
// The smallest turn from the animated pose is used, so the bone keeps its animated roll.
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/rig_constraint.h"

namespace engine {

class MultiAimConstraint : public RigConstraint {
  public:
    Ref<SceneObject> constrainedObject;
    std::vector<WeightedTransform> sources;
    glm::vec3 aimAxis{0.0f, 0.0f, 1.0f};  // local
    // Aims along the direction the sources had at the first evaluation instead of aimAxis.
    bool maintainOffset = false;
    // Largest turn away from the animated pose, degrees.
    float maxAngle = 180.0f;

  protected:
    void bind() override;
    void apply(DrivenPose& pose, float weight) override;

  private:
    bool sourcePoint(glm::vec3& out) const;
    glm::vec3 axis_{0.0f, 0.0f, 1.0f};
};

}  // namespace engine
