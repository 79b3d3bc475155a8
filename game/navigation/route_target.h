#pragma once
// Makes its object the route's target while it is active: the scene switches mission points on
// and off, and the route follows whichever was switched on last. Switched off while it is the
// target, it takes the route away.
#include "engine/core/behaviour.h"

class BikeNavigationSystem;

class RouteTarget : public engine::Behaviour {
  public:
    // The route to steer; when unset, the first active BikeNavigationSystem in the scene.
    engine::Ref<BikeNavigationSystem> navigation;

    void onActivate() override;
    void onDeactivate() override;

  private:
    BikeNavigationSystem* findNavigation();
};
