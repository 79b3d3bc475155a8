#pragma once
// The scene side of the parcel for the mission controller: the bag on the current bike, the
// parcel flying from the hand into it, the second and final destinations, and the parcels held
// in the hands. The interaction controls reach these through the controller's operations; the
// sequence waits on the bag's opening here.
#include "engine/core/routine.h"

namespace engine {
class SceneObject;
}
class MissionSystem;
struct MissionFlowData;

class ParcelHandling {
  public:
    // The controller supplies the boarding system and the current record.
    explicit ParcelHandling(MissionSystem& host) : host_(host) {}

    // The parcel goes into the box: the bag opens (and with it the second destination, unless
    // its opening has already played), the glow goes out, the parcel flies into the bag.
    void putParcelInBox(bool bagOpenAnimationPlayed);
    void OpenBagAndEnableBikeEnter();
    void SecondOpenBagAndEnableBikeEnter();
    void DisableAllHandParcelFirstChild();
    void DisableSecondDestinationOnly();
    engine::Routine WaitForBagOpenAnimationComplete();

    // The "Bag_Open" object of the current bike: a direct child, else the first one below it.
    engine::SceneObject* FindOpenBagOfCurrentBike() const;
    // The record's second destination, or the scene's object of that name when it has none.
    engine::SceneObject* secondDestinationOf(MissionFlowData* flow) const;

  private:
    engine::Routine OpenBagAndEnableBikeEnterRoutine();
    void EnableSecondDestination();
    void MoveParcelFromHandToBag();
    void triggerBagOpenBox();

    MissionSystem& host_;
};
