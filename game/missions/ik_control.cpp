/*
 * Each IK pass writes goal weights, positions and rotations to the Animator found at start.
 * Targets are read anew every pass, so the limbs follow moving objects; without an Animator the
 * pass does nothing.
 */
#include "game/missions/ik_control.h"

#include "engine/animation/animator.h"
#include "engine/core/scene_object.h"

void IKControl::onStart() {
    animator = getComponent<engine::Animator>();
}

void IKControl::onIkPass(int /*layer*/) {
    engine::Animator* a = animator.get();
    if (!a) return;
    using engine::IKGoal;
    // Switching off has to write zero weights, which hands the limbs and the gaze back to the
    // plain animation.
    if (!ikActive) {
        for (IKGoal g : {IKGoal::LeftHand, IKGoal::LeftFoot, IKGoal::RightHand, IKGoal::RightFoot}) {
            a->setIKPositionWeight(g, 0.0f);
            a->setIKRotationWeight(g, 0.0f);
        }
        a->setLookAtWeight(0.0f);
        return;
    }
    if (engine::SceneObject* look = lookObj.get()) {
        a->setLookAtWeight(1.0f);
        a->setLookAtPosition(look->transform().position());
    }
    const std::pair<IKGoal, engine::SceneObject*> limbs[] = {{IKGoal::RightHand, rightHandObj.get()},
                                                             {IKGoal::RightFoot, RightFootObj.get()},
                                                             {IKGoal::LeftHand, leftHandObj.get()},
                                                             {IKGoal::LeftFoot, leftFootObj.get()}};
    // A limb without a target is skipped with its weights untouched; the others are pinned fully,
    // in position and rotation alike.
    for (auto [goal, target] : limbs) {
        if (!target) continue;
        a->setIKPositionWeight(goal, 1.0f);
        a->setIKRotationWeight(goal, 1.0f);
        a->setIKPosition(goal, target->transform().position());
        a->setIKRotation(goal, target->transform().rotation());
    }
}

const engine::OperationTable& IKControl::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<IKControl>().add("IKActive", &IKControl::IKActive);
    return t;
}
