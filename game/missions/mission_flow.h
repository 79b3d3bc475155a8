#pragma once
// The mission sequence of the mission controller: one long routine from acceptance to
// completion. The opening (fake loading, placements, start cutscene) leads to DrivingToPickup;
// then the ride to the pickup point, the parcel from the giver and into the bike's box, the ride
// to the second destination, the walk to the customer, the finish cutscene and the hand-over of
// the success to the level manager, which resets the controller for the next order. The finish
// cutscene plays once, when the player reaches the door; the completion and the success hand-over
// that follow it skip their showings, so a success reported any other way shows no cutscene.
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/missions/mission_parts.h"

class BikePlacement;
class MissionCutscenes;
class MissionSystem;
class OrderOffer;
class ParcelHandling;
class ZV_GameManger;
struct MissionFlowData;

// Where the pickup and stowing steps stand: a parcel control counts only while its own step
// waits for it, so the scene offers it only then.
enum class ParcelStep { None, BikeToPickup, TakeParcel, StowParcel };

class MissionFlow {
  public:
    // The parts the sequence runs in turn; the offer is opened again at completion.
    struct Parts {
        OrderOffer& offer;
        MissionCutscenes& cutscenes;
        BikePlacement& placement;
        ParcelHandling& parcels;
    };
    MissionFlow(MissionSystem& host, MissionProgress& progress, Parts parts)
        : host_(host), progress_(progress), parts_(parts) {}

    engine::Routine StartMissionFlow();
    void PlayFinishCutsceneBeforeMissionComplete(ZV_GameManger& gameManger);
    // Remembers the bike the player rides, for the waits that begin on foot.
    void OnPlayerEnteredBike();

    void UI_PickParcelFromNPC() { hasPickedUpParcelFromNPC = true; }
    void UI_PutParcelOnBox();
    void UI_PickParcelForCustomer() { hasPickedParcelForCustomer = true; }

    bool parcelPickedFromGiver() const { return hasPickedUpParcelFromNPC; }
    bool parcelOnBike() const { return hasPlacedParcelOnBike; }
    bool parcelForCustomer() const { return hasPickedParcelForCustomer; }
    ParcelStep parcelStep() const { return step_; }
    // While the sequence waits for the bike at the pickup point: how far the bike it measures is
    // from that point, and the distance that ends the wait; a negative distance otherwise.
    float bikeDistanceToPickup() const;
    static constexpr float kPickupReach = 3.0f;

  private:
    engine::Routine PickupSteps(MissionFlowData* flow);
    engine::Routine DeliverySteps(MissionFlowData* flow);
    engine::Routine BikeProximityWait(glm::vec3 point, float distance);
    engine::Routine SecondDestinationWait(glm::vec3 point, float distance);
    engine::Routine PlayerProximityWait(glm::vec3 point, float distance);
    engine::Routine CompleteMissionWithCutscene();
    engine::Routine PlayFinishCutsceneBeforeMissionCompleteRoutine(engine::Ref<ZV_GameManger> manager);
    void resetAfterMission();

    MissionSystem& host_;
    MissionProgress& progress_;
    Parts parts_;

    bool hasPickedUpParcelFromNPC = false;
    bool hasPlacedParcelOnBike = false;
    bool hasPickedParcelForCustomer = false;
    bool hasBagOpenAnimationPlayed = false;
    engine::Ref<engine::SceneObject> lastRiddenBike_;
    ParcelStep step_ = ParcelStep::None;
    // The bike and point of the pickup wait, while it runs.
    engine::Ref<engine::SceneObject> pickupBike_;
    glm::vec3 pickupPoint_{0.0f};
    // The second destination while the sequence waits for the bike there.
    engine::Ref<engine::SceneObject> secondStop_;
};
