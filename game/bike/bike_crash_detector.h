#pragma once
// Ends a ride in a crash on a hard hit: the bike's body striking an obstacle (a building, a post,
// a bench) faster than minCrashSpeed along the contact normal. Glancing scrapes along a wall at
// speed do not count; only the part of the speed that goes into the obstacle.
#include "engine/core/behaviour.h"
#include "engine/physics/physics_types.h"

class RagdollActivator;

class BikeCrashDetector : public engine::Behaviour {
  public:
    engine::Ref<RagdollActivator> ragdollActivator;
    engine::LayerMask crashLayers = 0;  // what counts as an obstacle
    float minCrashSpeed = 8.0f;         // m/s into the obstacle, about 29 km/h

    void onContactBegin(const engine::Contact& contact) override;

    // The speed of a contact into the obstacle (0 when there are no points).
    static float impactSpeed(const engine::Contact& contact);
};
