#pragma once
// A hazard: any body touching it, or entering its trigger volume, fails the level (once, with
// triggerOnce). A touch while there is no level manager does not use up the single shot.
#include "engine/core/behaviour.h"

class CollisionLevelFail : public engine::Behaviour {
  public:
    bool triggerOnce = true;

  private:
    bool alreadyTriggered = false;

  public:
    void onContactBegin(const engine::Contact&) override { TryLevelFail(); }
    void onTriggerBegin(engine::Collider&) override { TryLevelFail(); }

    void TryLevelFail();
    bool triggered() const { return alreadyTriggered; }

    const engine::OperationTable& operations() const override;
};
