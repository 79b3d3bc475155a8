#pragma once
// Relays the two scene event lists for getting on and off, for the scene's own reactions.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"

class Bike_EnterExitSystem : public engine::Behaviour {
  public:
    engine::Event<> OnBikeEnter;
    engine::Event<> OnBikeExit;

    void OnBikeEnterCC() { OnBikeEnter.raise(); }
    void OnBikeExitCC() { OnBikeExit.raise(); }

    const engine::OperationTable& operations() const override;
};
