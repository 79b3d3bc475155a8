#pragma once
// Two seconds of game time after its object is activated, switches the character's carrying pose
// on (the first active IKControl of the scene) and shows the parcel held in the hands: the first
// child of "HandParcle". Activating the object again schedules the step again.
#include "engine/core/behaviour.h"

class ActivateIK_ : public engine::Behaviour {
  public:
    void onActivate() override;

    void ss();

    const engine::OperationTable& operations() const override;
};
