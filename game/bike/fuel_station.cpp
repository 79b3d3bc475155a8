/*
 * Contact by any collider counts for the root object of its hierarchy, where alone the fuel system
 * is looked for; a tank at 1.0 or more is left as it is, without a log line.
 */
#include "game/bike/fuel_station.h"

#include "engine//log/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/bike/bike_fuel_system.h"

BikeFuelSystem* FuelStation::fuelOf(engine::Collider& collider) {
    engine::SceneObject& root = collider.object().transform().root().object();
    return root.getComponent<BikeFuelSystem>();
}

void FuelStation::onTriggerBegin(engine::Collider& other) {
    BikeFuelSystem* fuel = fuelOf(other);
    if (!fuel || fuel->fuel() >= 1.0f) return;
    fuel->Refuel();
    engine::log::info("FuelStation: '{}' refuelled at '{}'",
                      other.object().transform().root().object().name(), object().name());
}
