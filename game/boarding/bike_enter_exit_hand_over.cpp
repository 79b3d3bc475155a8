// BikeEnterExitSystem, second half: finding the on-foot character, its follow camera and the
// ridden bike's camera, switching them on and off, and the camera switch while riding.
#include "engine/camera/virtual_camera.h"
#include "engine/character/character_input.h"
#include "engine/character/character_mover.h"
#include "engine/character/follow_camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "game/bike/camera_controller.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/boarding/camera_hand_over_blend.h"
#include "game/contracts/scene_names.h"
#include "game/progress/jn_hidden_data.h"

using engine::Camera;
using engine::SceneObject;
namespace elog = engine::log;

// An object counts when it is a pair's ridable bike or sits anywhere below it; pairs with no
// ridable bike are skipped. FindFollowCamera uses this to keep a bike's own camera from being
// taken for the on-foot one.
bool BikeEnterExitSystem::insideRealBike(const SceneObject& o) const {
    for (const BikeData& b : bikes) {
        SceneObject* real = b.realBike.get();
        if (real && (&o == real || o.transform().isChildOf(real->transform()))) return true;
    }
    return false;
}

// Tries the stored rider first, then walks the list in order. The result goes into both the
// current and the saved reference, and the matching camera is looked up straight after. An empty
// list returns before anything is touched, so references set earlier stay as they were.
void BikeEnterExitSystem::FindActivePlayer() {
    if (onFootPlayers.empty()) return;
    const int count = int(onFootPlayers.size());
    int i = JN_HiddenData::instance.finalPlayer();
    if (i < 0 || i >= count) {
        // The stored choice is left as it is; this scene plays the first rider instead.
        elog::warn("BikeEnterExitSystem: stored rider index {} is outside the {} riders; using rider 0", i,
                   count);
        // With 3 riders, a stored 5 or -1 becomes 0 for this call.
        i = 0;
    }
    SceneObject* found = nullptr;
    // The chosen rider needs an active object and a mover, but the mover may be disabled; the
    // fallback below also demands that it is enabled.
    if (SceneObject* c = onFootPlayers[size_t(i)].get();
        c && c->activeInHierarchy() && c->getComponent<engine::CharacterMover>())
        found = c;
    if (!found) {
        for (int k = 0; k < count; ++k) {
            SceneObject* c = onFootPlayers[size_t(k)].get();
            if (!c || !c->activeInHierarchy()) continue;
            auto* mover = c->getComponent<engine::CharacterMover>();
            if (!mover || !mover->enabled()) continue;
            found = c;
            elog::info(
                "BikeEnterExitSystem: Found active player at index {} (not the one from JN_HiddenData)", k);
            break;
        }
    }
    if (found) {
        // Set before FindFollowCamera runs, because that method reads this reference and clears
        // the follow camera when it is empty.
        currentActivePlayer = found;
        savedPlayerReference = found;
        elog::info("BikeEnterExitSystem: Active player assigned: {}", found->name());
        FindFollowCamera();
        if (followCamera) savedCameraReference = followCamera;
        return;
    }
    elog::warn("BikeEnterExitSystem: No active on-foot player found in the scene");
    // All four references are dropped together, so no later step pairs a former character with a
    // camera or brings either back.
    currentActivePlayer.reset();
    savedPlayerReference.reset();
    followCamera.reset();
    savedCameraReference.reset();
}

// Searches from the most specific place to the broadest: the character's own hierarchy, the named
// camera root, the main camera by name and then by tag, and last the first active camera outside
// the bikes. A later step runs only when the earlier ones gave nothing.
void BikeEnterExitSystem::FindFollowCamera() {
    SceneObject* player = currentActivePlayer.get();
    if (!player) {
        followCamera.reset();
        return;
    }
    Camera* found = nullptr;
    if (Camera* c = player->getComponentInChildren<Camera>(true)) {
        found = c;
        // The search above takes inactive cameras too, so one that was switched off for a ride can
        // be found again and is turned back on here.
        if (!c->object().activeInHierarchy()) {
            c->object().setActive(true);
            elog::info("BikeEnterExitSystem: Found and activated camera in player hierarchy: {}",
                       c->object().name());
        }
    }
    if (!found) {
        if (SceneObject* root = engine().findAnywhere(names::kFollowCameraRoot)) {
            if (Camera* c = root->getComponent<Camera>()) {
                found = c;
                elog::info("BikeEnterExitSystem: Found follow camera root: {}", root->name());
            }
        }
    }
    if (!found) {
        // The tag is tried only when no object has the name. FindBikeCamera looks for the same
        // name and tag under a bike, so a match inside a ridable bike is refused here; otherwise
        // the ride's camera would be handled as the follow camera.
        SceneObject* main = engine().findAnywhere(names::kMainCamera);
        if (!main) main = engine().findWithTag(tags::kMainCamera);
        if (main && !insideRealBike(*main)) {
            if (Camera* c = main->getComponent<Camera>()) {
                found = c;
                elog::info("BikeEnterExitSystem: Found Main Camera: {}", main->name());
            }
        }
    }
    if (!found) {
        for (Camera* c : engine().findObjectsOfType<Camera>(true)) {
            // Inactive cameras are passed over here, unlike in the character's hierarchy, since
            // nothing ties them to this character.
            if (insideRealBike(c->object()) || !c->object().activeInHierarchy()) continue;
            found = c;
            elog::info("BikeEnterExitSystem: Found active camera: {}", c->object().name());
            break;
        }
    }
    if (!found) {
        elog::warn("BikeEnterExitSystem: No follow camera found for player {}", player->name());
        // Leaves followCamera as it was: a failed search does not discard an earlier camera while
        // there is still a character.
        return;
    }
    followCamera = found;
    savedCameraReference = found;
    elog::info("BikeEnterExitSystem: Follow camera assigned: {}", found->object().name());
}

// Movement and input are disabled as well as the object, so activating the object alone does not
// give control back; EnableFootPlayer undoes all three. Either component may be absent.
void BikeEnterExitSystem::DisableFootPlayer(SceneObject* player) {
    if (!player) return;
    if (auto* mover = player->getComponent<engine::CharacterMover>()) mover->setEnabled(false);
    if (auto* input = player->getComponent<engine::CharacterInput>()) input->setEnabled(false);
    player->setActive(false);
}

void BikeEnterExitSystem::EnableFootPlayer(SceneObject* player) {
    if (!player) return;
    // Reverses DisableFootPlayer, object first and components after.
    player->setActive(true);
    if (auto* mover = player->getComponent<engine::CharacterMover>()) mover->setEnabled(true);
    if (auto* input = player->getComponent<engine::CharacterInput>()) input->setEnabled(true);
}

void BikeEnterExitSystem::DisableFollowCamera() {
    // Searches only when the reference is empty. That search may itself activate the camera it
    // finds, which the next line then switches off.
    if (!followCamera) FindFollowCamera();
    if (Camera* c = followCamera.get()) c->object().setActive(false);
}

void BikeEnterExitSystem::EnableFollowCamera() {
    // When the search finds nothing either, no camera is switched and the call ends quietly.
    if (!followCamera) FindFollowCamera();
    if (Camera* c = followCamera.get()) c->object().setActive(true);
}

// Tries the cameras under the bike, then a child with one of two names, then the tagged main
// camera. A null bike leaves the current reference alone; otherwise the first assignment replaces
// it, so a search that fails throughout ends with an empty reference.
void BikeEnterExitSystem::FindBikeCamera(SceneObject* bike) {
    if (!bike) return;
    bikeCamera = bike->getComponentInChildren<Camera>(false);
    if (!bikeCamera) {
        SceneObject* child = bike->child(names::kMainCamera);
        if (!child) child = bike->child("Camera");
        if (child) bikeCamera = child->getComponent<Camera>();
    }
    if (!bikeCamera) {
        SceneObject* main = engine().findWithTag(tags::kMainCamera);
        // The tag search covers the whole scene, so the result counts only if it is the bike or
        // sits below it. Without this test the on-foot camera could be taken for the bike's.
        if (main && (main == bike || main->transform().isChildOf(bike->transform())))
            bikeCamera = main->getComponent<Camera>();
    }
}

// Goes by which ridable bike is active, not by currentBikeIndex, so the bike must be switched on
// before this is called. The first active bike that yields a camera wins.
void BikeEnterExitSystem::FindAndEnableBikeCamera() {
    for (const BikeData& b : bikes) {
        SceneObject* real = b.realBike.get();
        if (!real || !real->activeInHierarchy()) continue;
        FindBikeCamera(real);
        // FindBikeCamera has just replaced the reference, so this tells whether this bike has a
        // camera, not whether an earlier one had.
        if (bikeCamera) {
            EnableBikeCamera();
            return;
        }
    }
}

void BikeEnterExitSystem::EnableBikeCamera() {
    if (Camera* c = bikeCamera.get()) c->object().setActive(true);
}

// Forgets the camera as well as switching it off, so the next ride searches again and cannot reuse
// another bike's camera. A second call finds an empty reference and does nothing.
void BikeEnterExitSystem::DisableBikeCamera() {
    if (Camera* c = bikeCamera.get()) {
        c->object().setActive(false);
        bikeCamera.reset();
    }
}

// ---- easing the view across a hand-over ----

bool BikeEnterExitSystem::liveView(glm::vec3& position, glm::quat& rotation) const {
    // A blend time of 0 or less reports no view, and callers then skip the easing, which gives a
    // plain cut. On false the two outputs are left unwritten.
    if (cameraBlendTime <= 0.0f) return false;
    // Reads isOnBike to choose the camera, so this has to be called before that flag changes and
    // before the old camera is switched off. If the expected camera is missing or inactive, the
    // engine's main camera stands in.
    Camera* c = isOnBike ? bikeCamera.get() : followCamera.get();
    if (!c || !c->object().activeInHierarchy()) c = Camera::main(engine());
    if (!c) return false;
    position = c->transform().position();
    rotation = c->transform().rotation();
    return true;
}

void BikeEnterExitSystem::easeFollowCameraFrom(const glm::vec3& position, const glm::quat& rotation) {
    Camera* c = followCamera.get();
    if (!c) return;
    // Only a camera with a FollowCamera component can ease; any other cuts to its own pose.
    if (auto* follow = c->getComponent<engine::FollowCamera>())
        follow->blendFrom(position, rotation, cameraBlendTime);
}

void BikeEnterExitSystem::easeBikeCameraFrom(const glm::vec3& position, const glm::quat& rotation) {
    Camera* c = bikeCamera.get();
    if (!c) return;
    auto* blend = c->getComponent<CameraHandOverBlend>();
    // The blend component is added on the first ride with this camera and reused afterwards, so
    // repeated boardings do not stack several on one object.
    if (!blend) blend = &c->object().addComponent<CameraHandOverBlend>();
    blend->start(position, rotation, cameraBlendTime);
}

// ---- the camera switch while riding ----

void BikeEnterExitSystem::SwitchBikeCamera() {
    if (!isOnBike || currentBikeIndex < 0) {
        elog::warn("BikeEnterExitSystem: Cannot switch camera - player is not on bike");
        return;
    }
    SceneObject* bike = GetCurrentBike();
    if (!bike) {
        elog::warn("BikeEnterExitSystem: Cannot switch camera - current bike is null");
        return;
    }
    elog::info("BikeEnterExitSystem: Attempting to switch camera for bike: {}", bike->name());

    // The controller is looked for in four places, each tried only when the one before gave
    // nothing: the bike, its descendants, the object named after the bike, and the controllers in
    // the scene.
    CameraController* controller = bike->getComponent<CameraController>();
    if (controller) {
        elog::info("BikeEnterExitSystem: CameraController found on bike directly");
    } else {
        controller = bike->getComponentInChildren<CameraController>(true);
        elog::info("BikeEnterExitSystem: CameraController found in children: {}",
                   controller ? "True" : "False");
    }
    if (!controller) {
        // The controller names its object after the bike with a leading "VLM_Kit" dropped, so the
        // name is made the same way here.
        const std::string name = names::kCameraControllerPrefix +
                                 CameraController::RemovePrefix(bike->name(), names::kBikeNamePrefix);
        if (SceneObject* o = engine().findAnywhere(name)) {
            // The named object may lack the component; the controller then stays null and the
            // search by filmed bike still runs.
            controller = o->getComponent<CameraController>();
            elog::info("BikeEnterExitSystem: Found CameraController by name: {}", name);
        }
    }
    if (!controller) {
        // Inactive controllers are included. A controller matches when the bike it films is this
        // object or a part below it; those filming nothing are skipped.
        for (CameraController* c : engine().findObjectsOfType<CameraController>(true)) {
            VelmoraBikeController* filmed = c->bikeController.get();
            if (!filmed) continue;
            SceneObject& o = filmed->object();
            if (&o == bike || o.transform().isChildOf(bike->transform())) {
                controller = c;
                elog::info("BikeEnterExitSystem: Found CameraController by bike reference");
                break;
            }
        }
    }
    if (!controller) {
        elog::warn("BikeEnterExitSystem: CameraController component not found on current bike or in scene");
        return;
    }
    const int count = int(controller->cameras.size());
    elog::info("BikeEnterExitSystem: CameraController found: {}, cameras array length: {}",
               controller->object().name(), count);

    // The lookup gives null when the name is not offered. A call that is accepted ends the work
    // here; one that is refused falls through to the direct steps below.
    if (const engine::OperationTable::Call* call = controller->operations().find("SwitchCamera")) {
        if ((*call)(*controller, {})) {
            elog::info(
                "BikeEnterExitSystem: Bike camera switched via button successfully (using reflection)");
            return;
        }
        elog::error("BikeEnterExitSystem: Error calling SwitchCamera via reflection: the call was refused");
    }

    // What SwitchCamera does, for a controller that does not offer it by name.
    if (count == 0) {
        elog::warn("BikeEnterExitSystem: CameraController has no cameras assigned");
        return;
    }
    // There is at least one camera from here on, so the remainder taken with count below is
    // defined.
    const int i = controller->currentCameraIndex;
    auto cameraObject = [&](int k) -> SceneObject* {
        engine::VirtualCamera* v = controller->cameras[size_t(k)].get();
        return v ? &v->object() : nullptr;
    };
    // The index may lie outside the list, and cameraObject does not check its argument, so an
    // outside index simply has no camera to switch off.
    if (i >= 0 && i < count) {
        if (SceneObject* o = cameraObject(i)) o->setActive(false);
    }
    // Wraps round and also brings a negative index into range, since C++ remainders keep the sign.
    // With 3 cameras, 2 gives 0 and -1 gives 0; for -5, -4 % 3 is -1, plus 3 is 2, so camera 2
    // comes next.
    const int next = ((i + 1) % count + count) % count;
    controller->currentCameraIndex = next;
    // Comes after the old camera is switched off: with a single camera both steps hit the same
    // object, and this order leaves it on.
    if (SceneObject* o = cameraObject(next)) o->setActive(true);
    if (const engine::OperationTable::Call* stop = controller->operations().find("StopShake"))
        (*stop)(*controller, {});
    elog::info("BikeEnterExitSystem: Bike camera switched via direct implementation (from index {} to {})", i,
               next);
}
