/*
 * Runs the tank as two states, fuelled and empty, told apart by isOutOfFuel. While fuelled, each
 * frame burns fuel if the bike is moving and goes to runEmpty when none is left. While empty, each
 * frame only holds the body still, until Refuel returns to the fuelled state. Starting and
 * stopping go through EnableBikeMovement, which switches the controller and the input provider
 * together.
 */
#include "game/bike/bike_fuel_system.h"

#include <algorithm>

#include "engine//core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/bike/bike_input_provider.h"
#include "game/bike/velmora_bike_controller.h"

void BikeFuelSystem::onStart() {
    isOutOfFuel = false;
    currentFuel = 1.0f;
    updateGauge();
    showPanel(false);
    // The button subscribed to earlier is released first, because raceButton may point to another
    // one by now.
    if (engine::Button* b = subscribedRace_.get())
        b->onClick.unsubscribe(this, &BikeFuelSystem::OnRaceButtonClicked);
    if (engine::Button* b = raceButton.get()) {
        // Removing before adding keeps a single subscription, so one press gives one call.
        b->onClick.unsubscribe(this, &BikeFuelSystem::OnRaceButtonClicked);
        b->onClick.subscribe(this, &BikeFuelSystem::OnRaceButtonClicked);
        subscribedRace_ = b;
    }
    EnableBikeMovement(true);
}

void BikeFuelSystem::onDestroy() {
    if (engine::Button* b = subscribedRace_.get())
        b->onClick.unsubscribe(this, &BikeFuelSystem::OnRaceButtonClicked);
}

void BikeFuelSystem::onFrame() {
    if (isOutOfFuel) {
        // Repeated each frame, since forces such as gravity could set the body moving again after
        // a single reset.
        holdStill();
        return;
    }
    VelmoraBikeController* bike = bikeController.get();
    if (!bike) {
        engine::log::warnOnce(warned_, "bike", "{}: no bike controller on '{}'; fuel not used", className(),
                              object().name());
        return;
    }
    if (!bike->isActiveAndEnabled()) return;  // a parked or crashed bike burns nothing
    if (glm::length(bike->localBikeVelocity()) > movingSpeedThreshold) {
        // Fuel is a fraction from 0 to 1. With 120 s of duration, a 0.02 s frame burns about
        // 0.00017, and 60 s of movement uses half the tank. The floor of 1 s prevents a division
        // by zero.
        currentFuel = std::clamp(
            currentFuel - engine().time().deltaTime / std::max(fuelDurationSeconds, 1.0f), 0.0f, 1.0f);
        updateGauge();
    }
    // Tested even when the bike is slow, but fuel drops only in the branch above.
    if (currentFuel <= 0.0f) runEmpty();
}

void BikeFuelSystem::OnRaceButtonClicked() {
    // Every bike's tank listens to the one button; only the ridden (active) bike answers.
    if (!isActiveAndEnabled()) return;
    // A press never adds fuel: with an empty tank it stops the bike again and brings back the
    // panel, even after the player closed it.
    if (!isOutOfFuel) {
        EnableBikeMovement(true);
        return;
    }
    showPanel(true);
    EnableBikeMovement(false);
    holdStill();
}

void BikeFuelSystem::Refuel() {
    isOutOfFuel = false;
    currentFuel = 1.0f;
    updateGauge();
    showPanel(false);
    EnableBikeMovement(true);
}

void BikeFuelSystem::CloseLowFuelPanel() {
    // Closing leaves isOutOfFuel set, so the bike stays held until Refuel.
    showPanel(false);
}

void BikeFuelSystem::EnableBikeMovement(bool enable) {
    if (VelmoraBikeController* bike = bikeController.get()) {
        if (enable)
            bike->StartBike();
        else
            bike->StopBike();
    }
    // Handled apart from the controller, so either reference may be empty and the other still gets
    // switched.
    if (BikeInputProvider* in = bikeInputProvider.get()) in->setEnabled(enable);
}

const engine::OperationTable& BikeFuelSystem::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<BikeFuelSystem>()
            .add("OnRaceButtonClicked", &BikeFuelSystem::OnRaceButtonClicked)
            .add("Refuel", &BikeFuelSystem::Refuel)
            .add("CloseLowFuelPanel", &BikeFuelSystem::CloseLowFuelPanel);
    return t;
}

void BikeFuelSystem::runEmpty() {
    currentFuel = 0.0f;
    // From the next frame on, this flag sends onFrame to holdStill and away from the burning code,
    // so this method runs once per empty tank.
    isOutOfFuel = true;
    updateGauge();
    EnableBikeMovement(false);
    holdStill();
    showPanel(true);
}

void BikeFuelSystem::holdStill() {
    VelmoraBikeController* bike = bikeController.get();
    engine::RigidBody* rb = bike ? bike->bikeReferences.BikeRb.get() : nullptr;
    if (!rb) return;
    rb->setVelocity(glm::vec3(0.0f));
    rb->setAngularVelocity(glm::vec3(0.0f));
}

void BikeFuelSystem::updateGauge() {
    if (engine::Image* img = fuelFillImage.get()) img->fillAmount = currentFuel;
}

void BikeFuelSystem::showPanel(bool show) {
    if (engine::SceneObject* p = lowFuelPanel.get()) p->setActive(show);
}
