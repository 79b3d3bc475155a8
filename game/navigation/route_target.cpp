/*
 * Sets its object as the navigation target on activation and clears it on deactivation. The
 * navigation found on activation is kept in the public reference for later use.
 */
#include "game/navigation/route_target.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/navigation/bike_navigation_system.h"

BikeNavigationSystem* RouteTarget::findNavigation() {
    if (!navigation) navigation = engine().findObjectOfType<BikeNavigationSystem>();
    return navigation.get();
}

void RouteTarget::onActivate() {
    BikeNavigationSystem* nav = findNavigation();
    if (!nav) {
        engine::log::warn("RouteTarget: no BikeNavigationSystem for '{}'", object().name());
        return;
    }
    nav->SetTarget(&object());
}

void RouteTarget::onDeactivate() {
    // Only the current target takes the route away; an older one going off changes nothing.
    BikeNavigationSystem* nav = navigation.get();
    // Uses only the reference already held, so switching off never starts a scene search.
    if (nav && nav->targetTransform.get() == &object()) nav->ClearTarget();
}
