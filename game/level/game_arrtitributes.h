#pragma once
// The play scene's interface objects that the level manager drives. Any of them may be left
// unset by a scene; the manager checks each at every use.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Text;
}

struct Game_Arrtitributes {
    engine::Ref<engine::SceneObject> gameCompleteRewardCoinsObj;  // reward display, success panel
    engine::Ref<engine::Text> MissionAccomplishReward;            // shows coinReward
    engine::Ref<engine::Text> TimerR;                             // shows TimerReward
    engine::Ref<engine::SceneObject> MissionLoseText;             // short failure banner
    engine::Ref<engine::SceneObject> MissionLose;                 // failure panel
    engine::Ref<engine::SceneObject> MissionAccomplishText;       // short success banner
    engine::Ref<engine::SceneObject> MissionAccomplish;           // success panel
    engine::Ref<engine::SceneObject> DoubleYourReward;            // offer to double the reward
    engine::Ref<engine::SceneObject> PauseMenu;
    engine::Ref<engine::SceneObject> LoadingScreen;
    engine::Ref<engine::SceneObject> Timer;  // countdown display
    engine::Ref<engine::Text> Timer_txt;     // countdown text
};
