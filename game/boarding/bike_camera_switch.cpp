/*
 * Finds the camera controller that belongs to a bike and moves it on to its next camera.
 * SwitchCameraOf() gets the controller from FindCameraController() and first tries its named
 * operation; if that is absent or refused, it steps the camera list itself. Finding no controller,
 * or having no cameras to step through, ends in a warning with nothing changed.
 */
#include "game/boarding/bike_camera_switch.h"

#include <string>

#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/bike/camera_controller.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/contracts/scene_names.h"

using engine::SceneObject;
namespace elog = engine::log;

namespace boarding {

// Tries the closest places first and searches the whole scene last; the first hit wins. Returns
// null when all four ways fail.
CameraController* FindCameraController(const engine::Engine& engine, SceneObject& bike) {
    CameraController* controller = bike.getComponent<CameraController>();
    if (controller) {
        elog::info("BikeEnterExitSystem: CameraController found on bike directly");
        return controller;
    }
    controller = bike.getComponentInChildren<CameraController>(true);
    elog::info("BikeEnterExitSystem: CameraController found in children: {}", controller ? "True" : "False");
    if (controller) return controller;
    // The controller names its object after the bike with a leading "VLM_Kit" dropped, so the
    // name is made the same way here.
    const std::string name =
        names::kCameraControllerPrefix + CameraController::RemovePrefix(bike.name(), names::kBikeNamePrefix);
    if (SceneObject* o = engine.findAnywhere(name)) {
        controller = o->getComponent<CameraController>();
        elog::info("BikeEnterExitSystem: Found CameraController by name: {}", name);
        // An object of the right name without the component does not end the search.
        if (controller) return controller;
    }
    for (CameraController* c : engine.findObjectsOfType<CameraController>(true)) {
        VelmoraBikeController* filmed = c->bikeController.get();
        if (!filmed) continue;
        SceneObject& o = filmed->object();
        // The reference may point at a controller on the bike's root or on an object below it, so
        // both count.
        if (&o == &bike || o.transform().isChildOf(bike.transform())) {
            elog::info("BikeEnterExitSystem: Found CameraController by bike reference");
            return c;
        }
    }
    return nullptr;
}

void SwitchCameraOf(const engine::Engine& engine, SceneObject& bike) {
    elog::info("BikeEnterExitSystem: Attempting to switch camera for bike: {}", bike.name());
    CameraController* controller = FindCameraController(engine, bike);
    if (!controller) {
        elog::warn("BikeEnterExitSystem: CameraController component not found on current bike or in scene");
        return;
    }
    const int count = int(controller->cameras.size());
    elog::info("BikeEnterExitSystem: CameraController found: {}, cameras array length: {}",
               controller->object().name(), count);

    if (const engine::OperationTable::Call* call = controller->operations().find("SwitchCamera")) {
        if ((*call)(*controller, {})) {
            elog::info(
                "BikeEnterExitSystem: Bike camera switched via button successfully (using reflection)");
            return;
        }
        // No return here: a refused call goes on to the direct switch below.
        elog::error("BikeEnterExitSystem: Error calling SwitchCamera via reflection: the call was refused");
    }

    // What SwitchCamera does, for a controller that does not offer it by name.
    if (count == 0) {
        // Must come before the modulo below, which would divide by zero.
        elog::warn("BikeEnterExitSystem: CameraController has no cameras assigned");
        return;
    }
    const int i = controller->currentCameraIndex;
    auto cameraObject = [&](int k) -> SceneObject* {
        engine::VirtualCamera* v = controller->cameras[size_t(k)].get();
        return v ? &v->object() : nullptr;
    };
    // The stored index may lie outside the list; then there is no old camera to turn off.
    if (i >= 0 && i < count) {
        if (SceneObject* o = cameraObject(i)) o->setActive(false);
    }
    // Wraps a negative index too: with 3 cameras, 2 leads to 0, and -5 gives -4 % 3 = -1, then 2.
    const int next = ((i + 1) % count + count) % count;
    // Stored even if the next slot is empty, so a later switch moves past it.
    controller->currentCameraIndex = next;
    if (SceneObject* o = cameraObject(next)) o->setActive(true);
    if (const engine::OperationTable::Call* stop = controller->operations().find("StopShake"))
        (*stop)(*controller, {});
    elog::info("BikeEnterExitSystem: Bike camera switched via direct implementation (from index {} to {})", i,
               next);
}

}  // namespace boarding
