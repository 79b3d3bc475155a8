/*
 * Runs a delivery as one chain of coroutines: StartMissionFlow awaits the opening, then
 * PickupSteps, then DeliverySteps, which suspend until a distance is short enough or a flag is
 * set. The button handlers set those flags from outside the chain. step_ and currentState tell
 * other code where the chain stands, so they change before the wait they describe. Completion runs
 * as a routine of its own on the host and clears the flags for the next order.
 */
#include "game/missions/mission_flow.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/level/zv_game_manger.h"
#include "game/missions/bike_placement.h"
#include "game/missions/mission_cutscenes.h"
#include "game/missions/mission_system.h"
#include "game/missions/order_offer.h"
#include "game/missions/parcel_handling.h"
#include "game/progress/jn_hidden_data.h"

namespace elog = engine::log;
using engine::SceneObject;

// ---- the opening -----------------------------------------------------------------------------

engine::Routine MissionFlow::StartMissionFlow() {
    elog::info("MissionSystem: StartMissionFlow() called - useTestMission: {0}, testMissionIndex: {1}",
               host_.useTestMission ? "True" : "False", host_.testMissionIndex);
    elog::info("MissionSystem: JN_HiddenData.instance.CurrentMission: {0}",
               JN_HiddenData::instance.CurrentMission);
    // Looked up once and held across the suspensions up to the finish cutscene, so the record must
    // stay where it is for the whole mission.
    MissionFlowData* flow = host_.GetCurrentMissionData();
    if (!flow) {
        elog::error("MissionSystem: No mission flow data found for current mission!");
        co_return;
    }
    const int index = host_.missionIndex();
    // The index counts from 0: index 2 is logged as Mission 3.
    elog::info("MissionSystem: Starting mission flow for Mission {0} (Index: {1})", index + 1, index);
    co_await parts_.cutscenes.FakeLoadingAndTeleport(flow);
    progress_.currentState = MissionState::CutscenePlaying;
    co_await parts_.cutscenes.PlayStartCutsceneRoutine(flow);
    // The fake loading already placed the bike once; this second placement and the forced rotation
    // both finish before the state tells the player to drive.
    co_await parts_.placement.TeleportBikeToSpawnPointRoutine();
    co_await parts_.placement.ForceRotationAfterCutscene(flow);
    progress_.currentState = MissionState::DrivingToPickup;
    co_await PickupSteps(flow);
    co_await DeliverySteps(flow);
}

void MissionFlow::OnPlayerEnteredBike() {
    if (BikeEnterExitSystem* bikes = host_.bikeSystem.get())
        if (SceneObject* bike = bikes->GetCurrentBike()) lastRiddenBike_ = bike;
    // Getting off short of the second destination put it away; riding on shows it again, so the
    // player sees where to stop.
    if (SceneObject* second = secondStop_.get(); second && !second->activeSelf()) second->setActive(true);
}

// ---- pickup and stowing ----------------------------------------------------------------------

engine::Routine MissionFlow::PickupSteps(MissionFlowData* flow) {
    if (SceneObject* pickup = flow->pickupPoint.get()) {
        step_ = ParcelStep::BikeToPickup;
        pickupPoint_ = pickup->transform().position();
        co_await BikeProximityWait(pickupPoint_, kPickupReach);
        pickupBike_.reset();
    }
    // Cleared just before the wait, so a press made during the ride does not count as taking the
    // parcel.
    hasPickedUpParcelFromNPC = false;
    step_ = ParcelStep::TakeParcel;
    co_await engine::waitFor([this] { return hasPickedUpParcelFromNPC; });
    step_ = ParcelStep::None;
    progress_.currentState = MissionState::PickedUpParcel;
    if (SceneObject* bag = parts_.parcels.FindOpenBagOfCurrentBike())
        co_await BikeProximityWait(bag->transform().position(), 2.0f);
    hasBagOpenAnimationPlayed = false;
    hasPlacedParcelOnBike = false;
    step_ = ParcelStep::StowParcel;
    co_await engine::waitFor([this] { return hasPlacedParcelOnBike; });
    // Closed before the wait for the opening animation, so the stow control is no longer offered
    // while the bag opens.
    step_ = ParcelStep::None;
    if (!hasBagOpenAnimationPlayed) {
        co_await parts_.parcels.WaitForBagOpenAnimationComplete();
        hasBagOpenAnimationPlayed = true;
    }
}

engine::Routine MissionFlow::BikeProximityWait(glm::vec3 point, float distance) {
    // The real bike is taken once: the one ridden now, or on foot the one last ridden, parked
    // where the player got off. A wait that begins on foot (the second destination, right after
    // stowing) thus ends when the player has ridden there, not at once.
    engine::Ref<SceneObject> bike = host_.bikeSystem ? host_.bikeSystem->GetCurrentBike() : nullptr;
    if (!bike && host_.bikeSystem) bike = lastRiddenBike_;
    if (!bike) co_return;
    if (step_ == ParcelStep::BikeToPickup) pickupBike_ = bike;
    // Tested every half second of game time, so the wait can end that much after arrival. A bike
    // that no longer exists ends it too, rather than holding up the mission.
    while (bike && glm::distance(bike->transform().position(), point) > distance)
        co_await engine::waitGameTime(0.5);
}

float MissionFlow::bikeDistanceToPickup() const {
    const SceneObject* bike = step_ == ParcelStep::BikeToPickup ? pickupBike_.get() : nullptr;
    // -1 cannot be mistaken for a real distance, which is 0 or more.
    return bike ? glm::distance(bike->transform().position(), pickupPoint_) : -1.0f;
}

engine::Routine MissionFlow::SecondDestinationWait(glm::vec3 point, float distance) {
    // As the bike wait, but taking the parcel out on foot (which blocks getting back on) ends it
    // too: a player who parked too far away can then still walk the parcel to the door.
    engine::Ref<SceneObject> bike = host_.bikeSystem ? host_.bikeSystem->GetCurrentBike() : nullptr;
    if (!bike && host_.bikeSystem) bike = lastRiddenBike_;
    if (!bike) co_return;
    auto carriedOnFoot = [this] {
        BikeEnterExitSystem* bikes = host_.bikeSystem.get();
        return bikes && bikes->blockEnterButtonUntilMissionComplete;
    };
    while (bike && glm::distance(bike->transform().position(), point) > distance && !carriedOnFoot()) {
        // Keeps the half-second pace for the distance but reacts to the parcel sooner: from time
        // 10.0 the next distance test is due at 10.5, while a parcel taken out at 10.2 ends the
        // pause without waiting for that. The lambda may refer to these locals because they live
        // in the coroutine's frame while it is suspended.
        const double until = host_.engine().time().time + 0.5;
        co_await engine::waitFor([&] { return carriedOnFoot() || host_.engine().time().time >= until; });
    }
}

engine::Routine MissionFlow::PlayerProximityWait(glm::vec3 point, float distance) {
    if (!host_.bikeSystem) co_return;
    engine::Transform* player = host_.bikeSystem->GetPlayerTransform();
    if (!player) co_return;
    // Held as a reference to the object and tested on each pass, since the character may go away
    // between two checks.
    engine::Ref<SceneObject> character = &player->object();
    while (character && glm::distance(character->transform().position(), point) > distance)
        co_await engine::waitGameTime(0.5);
}

// PickupSteps clears the animation flag before its stow wait and sets it once the bag has opened,
// so the press that ends that wait passes false.
void MissionFlow::UI_PutParcelOnBox() {
    hasPlacedParcelOnBike = true;
    parts_.parcels.putParcelInBox(hasBagOpenAnimationPlayed);
}

// ---- delivery and completion -----------------------------------------------------------------

engine::Routine MissionFlow::DeliverySteps(MissionFlowData* flow) {
    progress_.currentState = MissionState::DrivingToDelivery;
    if (SceneObject* second = parts_.parcels.secondDestinationOf(flow)) {
        // Set only around this wait: OnPlayerEnteredBike shows the marker again through it, and
        // must not do so once the bike has arrived.
        secondStop_ = second;
        co_await SecondDestinationWait(second->transform().position(), 3.0f);
        secondStop_.reset();
        // Touch screens have no key to get off with: the get-off control appears here, also on a
        // ride that began with the second destination showing (which hid it).
        if (BikeEnterExitSystem* bikes = host_.bikeSystem.get(); bikes && bikes->IsPlayerOnBike())
            showObject(bikes->exitButtonUI, true);
    }
    // Not cleared first, unlike the pickup flags: taking the parcel out may be what ended the wait
    // above, and that press has to count here.
    co_await engine::waitFor([this] { return hasPickedParcelForCustomer; });
    if (SceneObject* door = flow->finalDestinationPoint.get())
        co_await PlayerProximityWait(door->transform().position(), 2.5f);
    progress_.currentState = MissionState::MissionComplete;
    co_await parts_.cutscenes.PlayFinishCutsceneRoutine(flow);
    host_.launch(CompleteMissionWithCutscene());
}

// The reset comes first, so the level manager is told of the success when the mission is already
// inactive and its state None. With nothing to await, the co_return is what makes this function a
// coroutine.
engine::Routine MissionFlow::CompleteMissionWithCutscene() {
    resetAfterMission();
    if (ZV_GameManger* m = host_.gameManager.get()) m->MissionAccomplishd();
    co_return;
}

void MissionFlow::PlayFinishCutsceneBeforeMissionComplete(ZV_GameManger& gameManger) {
    host_.launch(PlayFinishCutsceneBeforeMissionCompleteRoutine(&gameManger));
}

engine::Routine MissionFlow::PlayFinishCutsceneBeforeMissionCompleteRoutine(
    engine::Ref<ZV_GameManger> manager) {
    // The manager may be gone by the time this runs; the reset below happens either way.
    if (ZV_GameManger* m = manager.get()) m->ShowMissionAccomplishUI();
    resetAfterMission();
    co_return;
}

// lastRiddenBike_ is left alone, so a wait of the next mission that begins on foot still has a
// bike to measure.
void MissionFlow::resetAfterMission() {
    step_ = ParcelStep::None;
    pickupBike_.reset();
    hasPickedUpParcelFromNPC = false;
    hasPlacedParcelOnBike = false;
    hasBagOpenAnimationPlayed = false;
    hasPickedParcelForCustomer = false;
    progress_.isMissionActive = false;
    progress_.currentState = MissionState::None;
    parts_.offer.allowOffers();
    if (BikeEnterExitSystem* bikes = host_.bikeSystem.get()) bikes->UnblockEnterButton();
}
