/*
 * Shared flow of the constraints: evaluate binds once, combines the two weights and hands the
 * result to the subclass's apply.
 */
#include "engine/animation/rig_constraint.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"

namespace engine {

WeightedTransform::WeightedTransform(Transform* t, float w) : object(t ? &t->object() : nullptr), weight(w) {}

Transform* WeightedTransform::transform() const {
    SceneObject* o = object.get();
    return o ? &o->transform() : nullptr;
}

void RigConstraint::evaluate(DrivenPose& pose, float rigWeight) {
    // Binding happens even at weight 0, so the offsets come from the first evaluated pose, not
    // from the moment the weight is raised.
    if (!bound_) {
        bound_ = true;
        bind();
    }
    // Each weight is clamped before multiplying: 2.0 and 0.5 give 0.5, not 1.0.
    float w = math::clamp01(weight) * math::clamp01(rigWeight);
    if (w > 0.0f) apply(pose, w);
}

void RigConstraint::warnMissing(std::string_view what) {
    // Only the first missing reference: a constraint missing one is usually missing more.
    log::warnOnce(warnings_, "missing", "{}: {} missing on '{}'", className(), what, object().name());
}

Transform* RigConstraint::get(const Ref<SceneObject>& ref) {
    SceneObject* o = ref.get();
    return o ? &o->transform() : nullptr;
}

}  // namespace engine
