#pragma once
// Shows the rectangle banner while its object is active, and hides it again when it goes.
#include "engine/core/behaviour.h"

class OnBikeSelection : public engine::Behaviour {
  public:
    void onActivate() override;
    void onDeactivate() override;
};
