/*
 * Keeps one entry of the bike list active together with its camera rig. Start-up switches the
 * listed bikes off and then enables the one at currentBikeIndex; a step disables that one, moves
 * the index with wrap-around and enables the new one. The index is the only record of which bike
 * is live, and ResetBike asks for it through GetCurrentBike at each press, so its buttons follow
 * every switch.
 */
#include "game/bike/bike_switcher.h"

#include "engine//core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "game/bike/camera_controller.h"
#include "game/bike/ragdoll_activator.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/contracts/scene_names.h"

// An index outside the list and an empty entry both come back as null, so callers need a single
// test.
VelmoraBikeController* BikeSwitcher::at(int index) const {
    if (index < 0 || size_t(index) >= bikes.size()) return nullptr;
    return bikes[size_t(index)].get();
}

void BikeSwitcher::onCreate() {
    // This pass finishes before any bike is enabled, so a camera rig shared by two bikes still
    // ends up on when the current one uses it.
    for (const auto& b : bikes) {
        VelmoraBikeController* bike = b.get();
        if (!bike) continue;
        bike->object().setActive(false);
        if (CameraController* cams = bike->bikeReferences.cameraController.get())
            cams->object().setActive(false);
    }
    if (!bikes.empty()) EnableBike(currentBikeIndex);
    if (engine::Button* b = nextBikeButton.get()) b->onClick.subscribe(this, &BikeSwitcher::SwitchToNextBike);
    if (engine::Button* b = previousBikeButton.get())
        b->onClick.subscribe(this, &BikeSwitcher::SwitchToPreviousBike);
}

void BikeSwitcher::SwitchToNextBike() {
    if (bikes.empty()) return;  // nothing to step through
    DisableBike(currentBikeIndex);
    // The remainder wraps the last bike to the first: with three bikes, index 2 gives 3 % 3 = 0.
    currentBikeIndex = (currentBikeIndex + 1) % int(bikes.size());
    EnableBike(currentBikeIndex);
}

void BikeSwitcher::SwitchToPreviousBike() {
    if (bikes.empty()) return;
    DisableBike(currentBikeIndex);
    const int n = int(bikes.size());
    // Adding n keeps the value from going negative: with three bikes, index 0 gives 2 % 3 = 2,
    // while -1 % 3 stays -1 in C++ and at() would return null.
    currentBikeIndex = (currentBikeIndex + n - 1) % n;
    EnableBike(currentBikeIndex);
}

VelmoraBikeController* BikeSwitcher::GetCurrentBike() const {
    return at(currentBikeIndex);
}

void BikeSwitcher::EnableBike(int index) {
    VelmoraBikeController* bike = at(index);
    if (!bike) return;
    bike->object().setActive(true);
    // The bike may have been switched away from during a crash, so enabling it also ends the
    // crash. Without a handler the camera rig still comes on.
    if (RagdollActivator* crash = bike->bikeReferences.ragdollActivator.get())
        crash->ReEnableBike();
    else
        engine::log::warn("BikeSwitcher: '{}' has no crash handler", bike->object().name());
    if (CameraController* cams = bike->bikeReferences.cameraController.get()) {
        cams->object().setActive(true);
        cams->object().setName(names::kCameraControllerPrefix +
                               RemovePrefix(bike->object().name(), names::kBikeNamePrefix));
    }
}

void BikeSwitcher::DisableBike(int index) {
    VelmoraBikeController* bike = at(index);
    if (!bike) return;
    bike->object().setActive(false);
    if (CameraController* cams = bike->bikeReferences.cameraController.get()) cams->object().setActive(false);
}

std::string BikeSwitcher::RemovePrefix(std::string_view name, std::string_view prefix) {
    return CameraController::RemovePrefix(name, prefix);
}

const engine::OperationTable& BikeSwitcher::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<BikeSwitcher>()
            .add("SwitchToNextBike", &BikeSwitcher::SwitchToNextBike)
            .add("SwitchToPreviousBike", &BikeSwitcher::SwitchToPreviousBike);
    return t;
}

void ResetBike::onStart() {
    if (engine::Button* b = UnRagdollBikeButton.get()) b->onClick.subscribe(this, &ResetBike::UnRagdollBike);
    if (engine::Button* b = resetBikeButton.get()) b->onClick.subscribe(this, &ResetBike::ResetCurrentBike);
}

void ResetBike::UnRagdollBike() {
    BikeSwitcher* s = bikeSwitcher.get();
    VelmoraBikeController* bike = s ? s->GetCurrentBike() : nullptr;
    if (RagdollActivator* crash = bike ? bike->bikeReferences.ragdollActivator.get() : nullptr)
        crash->ReEnableBike();
}

void ResetBike::ResetCurrentBike() {
    BikeSwitcher* s = bikeSwitcher.get();
    VelmoraBikeController* bike = s ? s->GetCurrentBike() : nullptr;
    if (!bike) return;
    if (engine::RigidBody* rb = bike->bikeReferences.BikeRb.get()) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
    // glm takes w first, so this is the identity rotation; the heading is cleared on the pivot
    // that carries it.
    if (engine::Transform* r = bike->bikeReferences.Rotator.get()) r->setLocalRotation(glm::quat(1, 0, 0, 0));
    // The position is local, so home is the origin of the bike's parent.
    bike->transform().setLocalPosition(glm::vec3(0.0f));
    if (RagdollActivator* crash = bike->bikeReferences.ragdollActivator.get()) crash->ReEnableBike();
}

const engine::OperationTable& ResetBike::operations() const {
    static const engine::OperationTable t = engine::OperationTable::of<ResetBike>()
                                                .add("UnRagdollBike", &ResetBike::UnRagdollBike)
                                                .add("ResetCurrentBike", &ResetBike::ResetCurrentBike);
    return t;
}
