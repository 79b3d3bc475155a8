#pragma once
// A refuelling point: riding a bike into its trigger fills the tank. It also offers a spot beside
// the pumps where a bike that ran dry can be towed.
#include "engine/core/behaviour.h"

class BikeFuelSystem;

class FuelStation : public engine::Behaviour {
  public:
    void onTriggerBegin(engine::Collider& other) override;

    // The fuel system of the bike a collider belongs to, or null.
    static BikeFuelSystem* fuelOf(engine::Collider& collider);
};
