#pragma once
// One tile of the reward calendar: its day, its reward, and a look for claimed and available.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/menus/daily_rewards.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

class DailyRewardUI : public engine::Behaviour {
  public:
    bool showRewardName = true;
    engine::Ref<engine::Text> textDay;
    engine::Ref<engine::Text> textReward;
    engine::Ref<engine::Image> imageReward;
    engine::Ref<engine::SceneObject> colorClaim;
    engine::Ref<engine::SceneObject> colorUnclaimed;
    int day = 0;
    Reward reward;
    DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

    void Initialize();
    void Refresh();
};
