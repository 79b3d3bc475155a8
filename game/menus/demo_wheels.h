#pragma once
// The prize wheel of the main menu: one free spin from the spin control, further spins through
// SpinReward (pays through the prize panel) and rewardDone (pays without it). Winnings go into
// Coins and the running total "CashEarned". Every payment pays only what has been won since the
// last one, so a win is never paid twice; `ammount` stays the total shown.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class SceneObject;
class SpinWheel;
class Text;
}  // namespace engine

class DemoWHEELS : public engine::Behaviour {
  public:
    engine::Ref<engine::Button> uiSpinButton;
    engine::Ref<engine::Text> uiSpinButtonText;  // may be empty
    engine::Ref<engine::SpinWheel> prizeWheel;
    engine::Ref<engine::SceneObject> claimButton;
    engine::Ref<engine::SceneObject> noThanksBtn;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::SceneObject> RewardIcon;
    engine::Ref<engine::SceneObject> RewardPanel;
    engine::Ref<engine::SceneObject> coinsParticles;
    bool oneTime = false;
    int DoubleReward = 0;

    void onStart() override;
    const engine::OperationTable& operations() const override;

    void SpinReward();
    void rewardDone();
    void claimBtn();

    int ammount() const { return ammount_; }
    // Of ammount, what has been paid into Coins so far.
    int paid() const { return paid_; }

  private:
    void freeSpin();
    bool spinStart(bool keepNoThanksState);
    void spinEnded(int amount);
    void rewardDoneEnded(int amount);
    // Pays the winnings not yet paid; returns that amount.
    int payUnpaid();
    void setCaption(const char* text);

    int ammount_ = 0;
    int paid_ = 0;
};
