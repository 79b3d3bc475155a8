/*
 * Passes the bike's activation and deactivation on to its rig, if one is set.
 */
#include "game/boarding/bike_camera_rig_link.h"

#include "engine/core/scene_object.h"

void BikeCameraRigLink::onActivate() {
    if (engine::SceneObject* r = rig.get()) r->setActive(true);
}

void BikeCameraRigLink::onDeactivate() {
    if (engine::SceneObject* r = rig.get()) r->setActive(false);
}
