/*
 * Decides whether the get-off control may show and which parcel interaction opens once the rider
 * is off. Both decisions start from the same scene search for a second destination, repeated on
 * each call, and then consult the mission controller if one is provided. Nothing is cached here,
 * so the outcome depends on the scene and mission state at the moment of the call.
 */
#include "game/boarding/leaving_rules.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/boarding/boarding_mission.h"
#include "game/contracts/scene_names.h"

using engine::SceneObject;
namespace elog = engine::log;

namespace {
// Before the pickup control has been pressed; from PickedUpParcel on the parcel is on its way.
bool parcelStillWithGiver(MissionState state) {
    // Relies on the numeric order of MissionState: DrivingToPickup (4) gives true, PickedUpParcel
    // (5) and later give false, and None (0) counts as true.
    return int(state) < int(MissionState::PickedUpParcel);
}
}  // namespace

SceneObject* LeavingRules::findSecondDestination() const {
    for (const char* name : names::kSecondDestinationNames)
        if (SceneObject* o = host_.engine().findAnywhere(name)) return o;
    return nullptr;
}

bool LeavingRules::ShouldBlockExitButton() const {
    if (SceneObject* second = findSecondDestination()) {
        elog::info("BikeEnterExitSystem: '{}' is active, exit button blocked", second->name());
        return true;
    }
    elog::info("BikeEnterExitSystem: No second destination object in the scene");
    BoardingMissionRequests* mission = BoardingMission::get();
    if (!mission) return false;
    const BoardingMissionFlow* data = mission->GetCurrentMissionData();
    SceneObject* point = data ? data->secondDestinationPoint.get() : nullptr;
    // Both conditions must hold: an active point in another state, say DrivingToPickup, leaves the
    // control available.
    if (point && point->activeInHierarchy() &&
        mission->GetCurrentState() == MissionState::DrivingToDelivery) {
        elog::info("Mission state is DrivingToDelivery, blocking exit button");
        return true;
    }
    return false;
}

void LeavingRules::ShowExitButton() {
    // The rule is evaluated once per call, so a later mission change shows only when this is
    // called again.
    if (SceneObject* ui = exitButtonUI_.get()) ui->setActive(!ShouldBlockExitButton());
}

void LeavingRules::HideExitButton() {
    if (SceneObject* ui = exitButtonUI_.get()) ui->setActive(false);
}

void LeavingRules::HandleParcelInteractOnExit() {
    BoardingMissionRequests* mission = BoardingMission::get();
    if (!mission || !mission->IsMissionActive()) return;
    const BoardingMissionFlow* data = mission->GetCurrentMissionData();
    if (!data) {
        elog::warn("BikeEnterExitSystem: Cannot get current mission data for parcel interact");
        return;
    }
    // Each branch switches the other interaction off, even when its own is unassigned, so the two
    // are not left on together.
    if (findSecondDestination()) {
        if (SceneObject* o = data->secondParcelInteract.get()) {
            o->setActive(true);
            elog::info("SecondDestination found and active: Enabled secondParcelInteract");
        } else {
            elog::warn("BikeEnterExitSystem: secondParcelInteract is not assigned in MissionFlowData");
        }
        if (SceneObject* o = data->parcelInteract.get()) o->setActive(false);
    } else {
        SceneObject* interact = data->parcelInteract.get();
        if (interact && !parcelStillWithGiver(mission->GetCurrentState())) {
            // Taken already: an active interaction would hide the get-on control for good.
            interact->setActive(false);
        } else if (interact) {
            interact->setActive(true);
            elog::info("Normal exit: Enabled parcelInteract");
        } else {
            elog::warn("BikeEnterExitSystem: parcelInteract is not assigned in MissionFlowData");
        }
        if (SceneObject* o = data->secondParcelInteract.get()) o->setActive(false);
    }
}

void LeavingRules::HandleSecondDestinationOnExit() {
    BoardingMissionRequests* mission = BoardingMission::get();
    // HandleParcelInteractOnExit repeats this search, so if the object is deactivated here first,
    // that method takes its normal-exit branch.
    if (findSecondDestination() && mission) {
        mission->DisableSecondDestinationOnly();
        elog::info("SecondDestination found on exit: Disabled second destination");
    }
}
