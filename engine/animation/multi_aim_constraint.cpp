/*
 * Aims a bone by taking the shortest turn from its current axis direction to the blended source
 * point, limiting that turn, then scaling it by the weight. bind fixes the local axis that apply
 * later uses, so a changed aimAxis counts only after a rebind.
 */
#include "engine/animation/multi_aim_constraint.h"

#include "engine/animation/driven_pose.h"
#include "engine/animation/source_blend.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {

bool MultiAimConstraint::sourcePoint(glm::vec3& out) const {
    SourceBlend blend;
    // Only positions matter here; the identity rotation just fills the argument.
    for (const WeightedTransform& s : sources)
        if (Transform* t = s.transform()) blend.add(t->position(), glm::quat(1, 0, 0, 0), s.weight);
    if (!blend.any()) return false;
    out = blend.position();
    return true;
}

void MultiAimConstraint::bind() {
    axis_ = math::normalize(aimAxis);
    Transform* self = get(constrainedObject);
    glm::vec3 point;
    if (!maintainOffset || !self || !sourcePoint(point)) return;
    glm::vec3 local = math::normalize(self->inverseTransformDirection(point - self->position()));
    // A source sitting on the bone gives no direction, so aimAxis stays in use.
    if (local != glm::vec3(0.0f)) axis_ = local;
}

void MultiAimConstraint::apply(DrivenPose& pose, float w) {
    Transform* self = get(constrainedObject);
    if (!self) return warnMissing("constrainedObject");
    glm::vec3 point;
    if (!sourcePoint(point)) return warnMissing("a source");
    glm::vec3 axis = axis_ == glm::vec3(0.0f) ? glm::vec3(0, 0, 1) : axis_;
    glm::quat turn = math::fromToRotation(self->rotation() * axis, point - self->position());
    float angle = math::quatAngle(glm::quat(1, 0, 0, 0), turn);
    // The limit comes before the weight: a 90 degree turn with maxAngle 30 is cut to a third, and
    // w 0.5 then turns the bone 15 degrees.
    if (angle > maxAngle && angle > 0.0f) turn = math::slerp(glm::quat(1, 0, 0, 0), turn, maxAngle / angle);
    pose.touch(*self);
    self->setRotation(glm::normalize(math::slerp(glm::quat(1, 0, 0, 0), turn, w) * self->rotation()));
}

}  // namespace engine
