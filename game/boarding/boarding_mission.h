#pragma once
// What the boarding system asks of the delivery-mission controller. The controller provides it
// while it exists (Boarding::provide(this, *this)); without one, boarding and leaving work all
// the same and the mission steps are skipped.
#include "engine/core/object.h"
#include "game/contracts/level_services.h"
#include "game/contracts/mission_state.h"

namespace engine {
class SceneObject;
}

// The parts of the current mission's record that getting off switches.
struct BoardingMissionFlow {
    engine::Ref<engine::SceneObject> parcelInteract;
    engine::Ref<engine::SceneObject> secondParcelInteract;
    engine::Ref<engine::SceneObject> secondDestinationPoint;
};

class BoardingMissionRequests {
  public:
    virtual ~BoardingMissionRequests() = default;
    virtual void OnPlayerEnteredBike() = 0;
    virtual void OnPlayerExitedBike() = 0;
    // Null without a current mission record.
    virtual const BoardingMissionFlow* GetCurrentMissionData() const = 0;
    virtual bool IsMissionActive() const = 0;
    virtual MissionState GetCurrentState() const = 0;
    virtual void DisableSecondDestinationOnly() = 0;
};

using BoardingMission = ServiceSlot<BoardingMissionRequests>;
