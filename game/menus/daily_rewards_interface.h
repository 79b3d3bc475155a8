#pragma once
// The reward calendar's window: the seven tiles, the claim and close controls, the countdown in
// the window and on the menu's calendar button, the panel that announces a claimed reward, and
// the debug controls (advance a day, reset). It pops up by itself when a reward is waiting.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/menus/daily_rewards.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace engine

class DailyRewardUI;

class DailyRewardsInterface : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> canvas;
    engine::Ref<engine::SceneObject> panelReward;
    engine::Ref<engine::Text> textReward;
    engine::Ref<engine::Button> buttonCloseReward;
    engine::Ref<engine::Image> imageReward;
    engine::Ref<engine::Button> buttonClaim;
    engine::Ref<engine::Button> buttonClose;
    engine::Ref<engine::Button> buttonCloseWindow;
    engine::Ref<engine::Text> textTimeDue;
    engine::Ref<engine::Text> textTimeDueBtn;
    engine::Ref<engine::SceneObject> dailyRewardsGroup;
    std::vector<engine::Ref<engine::SceneObject>> DailyRewardTiles;
    int DoubleReward = 0;
    bool isDebug = false;
    engine::Ref<engine::SceneObject> panelDebug;
    engine::Ref<engine::Button> buttonAdvanceDay;
    engine::Ref<engine::Button> buttonReset;
    engine::Ref<engine::Button> DailyRewardMainMenuBtn;

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    void onStart() override;
    void onFrame() override;
    const engine::OperationTable& operations() const override;

    void UpdateUI();
    void OnClaimPrize(int day);
    void OnInitialize(bool error, std::string errorMessage);
    void HandleCustomReward(int day, const Reward* reward);
    void Reward_Day7();

    // The controls' actions, for scenes that bind them by name.
    void Claim();
    void DebugAdvanceDay();
    void DebugReset();

    const std::vector<engine::Ref<DailyRewardUI>>& tiles() const { return tiles_; }
    bool readyToClaim() const { return readyToClaim_; }

  private:
    void countdownStep();
    void setTimeTexts(const std::string& text);
    bool readyToClaim_ = false;
    std::vector<engine::Ref<DailyRewardUI>> tiles_;
    engine::Ref<DailyRewards> dailyRewards_;
    bool subscribed_ = false;
};
