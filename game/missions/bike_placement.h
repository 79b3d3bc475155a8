#pragma once
// Puts the player's bike at the mission's spawn point for the mission controller. Each placement
// sets the rotation, verifies it ten times, sets and verifies it five times more, and leaves an
// enforcement running for up to three seconds; after the start cutscene the rotation is forced
// twenty times more. The bike's own alignment would otherwise turn it away in its first frames.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class SceneObject;
}
class MissionSystem;
struct MissionFlowData;

class BikePlacement {
  public:
    // The controller supplies the boarding system and the current record; the enforcement runs
    // on it.
    explicit BikePlacement(MissionSystem& host) : host_(host) {}

    // Moves the current bike to the current record's spawn point and turns it to its rotation.
    engine::Routine TeleportBikeToSpawnPointRoutine();
    engine::Routine ForceRotationAfterCutscene(MissionFlowData* flow);

  private:
    engine::Routine EnforceRotationUntilMatch(engine::Ref<engine::SceneObject> controller,
                                              engine::Ref<engine::SceneObject> bike, glm::quat target);

    MissionSystem& host_;
    // At most one enforcement runs: each new one stops the one before.
    engine::RoutineHandle rotationEnforcementRoutine;
};
