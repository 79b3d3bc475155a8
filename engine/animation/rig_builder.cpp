/*
 * Runs a character's rigs in order, and is registered with the animation system while active. The
 * first evaluate builds the rig list; a later build is needed to pick up new rigs.
 */
#include "engine/animation/rig_builder.h"

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/rig.h"
#include "engine/animation/rig_constraint.h"
#include "engine/core/scene_object.h"

namespace engine {

void RigBuilder::build() {
    found_.clear();
    for (Rig* r : object().getComponentsInChildren<Rig>(true)) {
        found_.emplace_back(r);
        r->rebuild();
    }
    // Only marks them: each takes its offsets at its next evaluation.
    for (RigConstraint* c : object().getComponentsInChildren<RigConstraint>(true)) c->rebind();
    built_ = true;
}

void RigBuilder::evaluate(DrivenPose& pose) {
    if (!built_) build();
    // A non-empty layers list wins even if all its rigs are destroyed; found_ does not step in
    // then.
    const auto& rigs = layers.empty() ? found_ : layers;
    for (const Ref<Rig>& r : rigs)
        if (r && r->isActiveAndEnabled()) r->evaluate(pose);
}

DrivenPose& RigBuilder::drivenPose() {
    // Looked up on each call, so an animator added later is picked up.
    if (Animator* a = object().getComponent<Animator>()) return a->drivenPose();
    return ownPose_;
}

void RigBuilder::componentActivated() {
    AnimationSystem::of(engine()).add(*this);
}

void RigBuilder::componentDeactivated() {
    if (auto* s = engine().system<AnimationSystem>()) s->remove(*this);
}

void RigBuilder::componentDestroyed() {
    if (auto* s = engine().system<AnimationSystem>()) s->remove(*this);
}

}  // namespace engine
