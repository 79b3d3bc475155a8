/*
 * Feeds a limb and its target into the two-bone solver, then sets the tip's rotation separately.
 * bind records how the tip sits relative to the target, and apply adds that to the goal. The
 * constraint weight scales the position and rotation weights alike.
 */
#include "engine/animation/two_bone_ik_constraint.h"

#include "engine/animation/driven_pose.h"
#include "engine/animation/two_bone_ik.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {

void TwoBoneIKConstraint::bind() {
    positionOffset_ = glm::vec3(0.0f);
    rotationOffset_ = glm::quat(1, 0, 0, 0);
    Transform* t = get(tip);
    Transform* goal = get(target);
    if (!t || !goal) return;
    // Kept in world space, so it does not swing round when the target turns; the rotation offset
    // below is relative to the target.
    if (maintainTargetPositionOffset) positionOffset_ = t->position() - goal->position();
    if (maintainTargetRotationOffset)
        rotationOffset_ = glm::normalize(glm::inverse(goal->rotation()) * t->rotation());
}

void TwoBoneIKConstraint::apply(DrivenPose& pose, float w) {
    Transform* r = get(root);
    Transform* m = get(mid);
    Transform* t = get(tip);
    Transform* goal = get(target);
    if (!r || !m || !t) return warnMissing("root, mid or tip");
    if (!goal) return warnMissing("target");
    // All three must be recorded before the solver or setRotation writes to them.
    pose.touch(*r);
    pose.touch(*m);
    pose.touch(*t);
    // Taken before the solve, since turning the upper joints carries the tip round with them.
    const glm::quat tipRotation = t->rotation();
    TwoBoneIkGoal ik;
    ik.target = goal->position() + positionOffset_;
    ik.weight = w * math::clamp01(targetPositionWeight);
    if (Transform* h = get(hint)) {
        ik.hasHint = true;
        ik.hint = h->position();
        ik.hintWeight = math::clamp01(hintWeight);
    }
    if (Transform* parent = r->parent()) ik.fallbackBend = parent->forward();
    solveTwoBoneIk(*r, *m, *t, ik);
    // The tip keeps its animated rotation unless the target's rotation is blended in.
    glm::quat wanted = glm::normalize(goal->rotation() * rotationOffset_);
    // With w and targetRotationWeight both 0.5, the tip turns a quarter of the way to the wanted
    // rotation.
    t->setRotation(math::slerp(tipRotation, wanted, w * math::clamp01(targetRotationWeight)));
}

}  // namespace engine
