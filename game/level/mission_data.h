#pragma once
// Timing and reward of one mission of the play scene, configured by the scene.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

struct Mission_Data {
    // Root of the mission's content; may be empty.
    engine::Ref<engine::SceneObject> MissionObject;
    bool isTimeBased = false;
    int Minutes = 0;
    int Seconds = 0;
    bool isRewardBase = false;
    // Cash paid on success; doubled in place by ZV_GameManger::doubleTheReward.
    int coinReward = 0;
    // A fixed bonus paid with coinReward; it does not depend on the time left.
    int TimerReward = 0;
};
