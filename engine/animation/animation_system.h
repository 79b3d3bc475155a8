#pragma once
// Frame step 5: drives every live Animator (state machine, clips, onIkPass, IK) and then the rig
// constraints under each RigBuilder. Created on first use by the first animator or rig that goes
// live; a run that adds it at start-up avoids creating it in the middle of another system's hook.
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class Animator;
class RigBuilder;

class AnimationSystem : public EngineSystem {
  public:
    static AnimationSystem& of(Engine& engine);

    // After the tween step (so tweened rig targets are seen) and before rendering.
    SystemOrder order() const override { return SystemOrder::Animation; }
    void afterFrame(Engine& engine, float dt) override;

    void add(Animator& animator);
    void remove(Animator& animator);
    void add(RigBuilder& rig);
    void remove(RigBuilder& rig);
    size_t animatorCount() const;
    size_t rigCount() const;

  private:
    void compact();

    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<RigBuilder>> rigs_;
    bool walking_ = false;
};

}  // namespace engine
