#pragma once
// Picks which of two route displays the player sees: the wide ribbon of the route finder, or the
// lighter line of a NavMeshPathVisualizer drawn between the same bike and target. The route finder
// keeps planning either way (the HUD and the marker read it); only its ribbon is hidden while the
// line is chosen. The line's object is switched on only while it has both of its points, so it
// never starts without them.
#include "engine/core/behaviour.h"

class BikeNavigationSystem;
class NavMeshPathVisualizer;

class RouteDisplayChoice : public engine::Behaviour {
  public:
    engine::Ref<BikeNavigationSystem> ribbon;
    engine::Ref<NavMeshPathVisualizer> lightRoute;
    bool useLightRoute = false;

    void onFrame() override;

    const engine::OperationTable& operations() const override;

  private:
    void ShowRibbon() { useLightRoute = false; }
    void ShowLightRoute() { useLightRoute = true; }
};
