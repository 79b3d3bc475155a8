#pragma once
// The bikes of the play scene and the boarding system that swaps them with the riders.
//
// Every bike is a pair: a parked look-alike (the dummy, with its "Glow-Bike" markers) and the
// ridable bike with its camera, inactive until boarded. The selectable bikes ("Bike0".. roots,
// one switched on by the level manager) park beside the spawn; more pairs park around the city.
#include "content/models/rider_roster.h"
#include "game/boarding/bike_data.h"

#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine
class BikeEnterExitSystem;

namespace courier::content {

struct CityBikes {
    std::vector<engine::SceneObject*> selectable;  // roots "Bike0".., for the level manager's list
    std::vector<BikeData> pairs;                   // the selectable ones first
};

CityBikes buildBikePairs(engine::Scene& scene, int selectableCount);

// The boarding system "BikeEnterExitSystem" with its HUD controls (under the canvas "HUD" when
// the scene has one): get on, get off, switch camera, and the walking stick.
BikeEnterExitSystem& buildBoarding(engine::Scene& scene, const RiderRoster& riders, const CityBikes& bikes);

}  // namespace courier::content
