#pragma once
// Base of the rig constraints: components that pose a bone from target transforms after the
// animation and IK of the frame, each with its own weight under its Rig's weight.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/log/log.h"

namespace engine {

class DrivenPose;
class SceneObject;
class Transform;

// A source of a multi-source constraint.
struct WeightedTransform {
    Ref<SceneObject> object;
    float weight = 1.0f;

    WeightedTransform() = default;
    WeightedTransform(SceneObject* o, float w = 1.0f) : object(o), weight(w) {}
    WeightedTransform(Transform* t, float w = 1.0f);
    Transform* transform() const;
};

class RigConstraint : public Component {
  public:
    float weight = 1.0f;

    // Applies the constraint at weight × rigWeight. Offsets are taken on the first call.
    void evaluate(DrivenPose& pose, float rigWeight);
    // Takes the offsets again, from the pose at the next evaluation.
    void rebind() { bound_ = false; }

  protected:
    virtual void bind() {}
    virtual void apply(DrivenPose& pose, float weight) = 0;
    // Logs "ClassName: what is missing" once per constraint.
    void warnMissing(std::string_view what);
    static Transform* get(const Ref<SceneObject>& ref);

  private:
    bool bound_ = false;
    log::Once warnings_;
};

}  // namespace engine
