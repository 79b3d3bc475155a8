/*
 * Derives the riding state from the boarding system every frame and shows one control set or the
 * other; without a boarding system the player counts as walking.
 */
#include "game/boarding/boarding_hud.h"

#include "engine/core/scene_object.h"
#include "game/boarding/bike_enter_exit_system.h"

void BoardingHud::onFrame() {
    BikeEnterExitSystem* boarding = BikeEnterExitSystem::instance.get();
    const bool riding = boarding && boarding->IsPlayerOnBike();
    // Each object is switched only when its own state disagrees, so setActive is not called every
    // frame.
    if (engine::SceneObject* o = onFootControls.get(); o && o->activeSelf() == riding) o->setActive(!riding);
    if (engine::SceneObject* o = ridingControls.get(); o && o->activeSelf() != riding) o->setActive(riding);
}
