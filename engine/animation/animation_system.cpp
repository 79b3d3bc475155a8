/*
 * Keeps the lists of registered animators and rigs and steps them once a frame. The first pass
 * runs each active animator's states and IK, then the rig constraints on the same object, all on
 * the animator's pose. The second pass evaluates active rigs that have no active animator beside
 * them, on their own pose. Components may register or leave during the walk, so slots are emptied
 * at once and erased only when it ends.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/rig_builder.h"
#include "engine/core/scene_object.h"

namespace engine {

AnimationSystem& AnimationSystem::of(Engine& engine) {
    if (auto* s = engine.system<AnimationSystem>()) return *s;
    return engine.addSystem<AnimationSystem>();
}

void AnimationSystem::add(Animator& animator) {
    for (auto& a : animators_)
        if (a.get() == &animator) return;
    animators_.emplace_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    // Erasing here during a walk would shift later slots down and make the loop skip one. An
    // animator removed and added again mid-walk gets a new slot at the end.
    for (auto& a : animators_)
        if (a.get() == &animator) a.reset();
    if (!walking_) compact();
}

void AnimationSystem::add(RigBuilder& rig) {
    for (auto& r : rigs_)
        if (r.get() == &rig) return;
    rigs_.emplace_back(&rig);
}

void AnimationSystem::remove(RigBuilder& rig) {
    for (auto& r : rigs_)
        if (r.get() == &rig) r.reset();
    if (!walking_) compact();
}

size_t AnimationSystem::animatorCount() const {
    return size_t(std::count_if(animators_.begin(), animators_.end(), [](const auto& a) { return bool(a); }));
}

size_t AnimationSystem::rigCount() const {
    return size_t(std::count_if(rigs_.begin(), rigs_.end(), [](const auto& r) { return bool(r); }));
}

void AnimationSystem::compact() {
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(), [](const auto& a) { return !a; }),
                     animators_.end());
    rigs_.erase(std::remove_if(rigs_.begin(), rigs_.end(), [](const auto& r) { return !r; }), rigs_.end());
}

void AnimationSystem::afterFrame(Engine&, float dt) {
    // Things that wake up during the walk join next frame; things that leave are skipped.
    walking_ = true;
    // The count is fixed up front, and slots are reached by index because an add during the walk
    // may reallocate the vector.
    const size_t animators = animators_.size();
    for (size_t i = 0; i < animators; ++i) {
        Animator* a = animators_[i].get();
        if (!a || !a->isActiveAndEnabled()) continue;
        DrivenPose& pose = a->drivenPose();
        pose.restore();
        a->updateStates(dt);
        a->runIkPass();
        // Checked again because the state and IK steps can run behaviours that switch the animator
        // off.
        if (a->isActiveAndEnabled())
            if (auto* rig = a->object().getComponent<RigBuilder>(); rig && rig->isActiveAndEnabled())
                rig->evaluate(pose);
        pose.finish();
    }
    const size_t rigs = rigs_.size();
    for (size_t i = 0; i < rigs; ++i) {
        RigBuilder* rig = rigs_[i].get();
        if (!rig || !rig->isActiveAndEnabled()) continue;
        // This rig was already offered its turn in the first pass, so its constraints are not
        // applied twice in a frame.
        if (auto* a = rig->object().getComponent<Animator>(); a && a->isActiveAndEnabled()) continue;
        DrivenPose& pose = rig->drivenPose();
        pose.restore();
        rig->evaluate(pose);
        pose.finish();
    }
    walking_ = false;
    compact();
}

}  // namespace engine
