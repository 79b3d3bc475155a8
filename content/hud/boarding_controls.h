#pragma once
// The boarding system of the play scene and the controls it shows: get on and off, the riding
// controls with the riding HUD, the walking stick, and the first-run hint.
#include "content/bikes/bike_pairs.h"
#include "content/models/rider_roster.h"

class BikeEnterExitSystem;

namespace courier::content {

// The boarding system "BikeEnterExitSystem" with its HUD controls (under the canvas "HUD" when
// the scene has one): get on, get off, switch camera, and the walking stick.
BikeEnterExitSystem& buildBoarding(engine::Scene& scene, const RiderRoster& riders, const CityBikes& bikes);

}  // namespace courier::content
