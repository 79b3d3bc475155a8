#pragma once
// Switches the glow markers of the bikes and of the bag: each holder (found by tag) carries its
// marker as its first child.
#include "engine/core/behaviour.h"

class GlowController : public engine::Behaviour {
  public:
    void GlowEnableBike();
    void GlowDisableBike();
    void GlowEnableBag();
    void GlowDisableBag();

    const engine::OperationTable& operations() const override;
};
