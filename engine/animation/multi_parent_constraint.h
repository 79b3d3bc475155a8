#pragma once
// Moves and turns a bone as if it were parented to the weighted sources.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/rig_constraint.h"

namespace engine {

class MultiParentConstraint : public RigConstraint {
  public:
    Ref<SceneObject> constrainedObject;
    std::vector<WeightedTransform> sources;
    // Keeps the pose relative to each source that the bone had at the first evaluation.
    bool maintainOffset = false;
    bool constrainPosition = true;
    bool constrainRotation = true;

  protected:
    void bind() override;
    void apply(DrivenPose& pose, float weight) override;

  private:
    struct Offset {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<Offset> offsets_;
};

}  // namespace engine
