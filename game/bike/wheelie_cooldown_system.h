#pragma once
// Counts and times wheelie runs on the wheelie hold button: up to three runs of limited length,
// each followed by a cooldown, refilled when the run that used the last one ends. The bike's own
// wheelie follows the button directly; this only paces and reports it.
#include "engine/core/behaviour.h"
#include "game/bike/charged_timer.h"

class UiButton_VLM_Kit;

class WheelieCooldownSystem : public engine::Behaviour {
  public:
    engine::Ref<UiButton_VLM_Kit> WheelieButton;
    float wheelieMaxDuration = 5.0f;
    float wheelieCooldown = 3.0f;

  private:
    bool isWheelieActive = false;
    bool isWheelieOnCooldown = false;
    float wheelieTimer = 0.0f;
    float cooldownTimer = 0.0f;
    int wheelieCount = 3;

  public:
    static constexpr int MAX_WHEELIE_COUNT = 3;

  private:
    bool wasWheelieButtonPressed = false;

  public:
    void onFrame() override;

    bool CanPerformWheelie() const { return !isWheelieOnCooldown && (isWheelieActive || wheelieCount > 0); }
    bool IsWheelieOnCooldown() const { return isWheelieOnCooldown; }
    int GetWheelieCount() const { return wheelieCount; }
    bool IsWheelieActive() const { return isWheelieActive; }
    float GetWheelieFill01() const;

  private:
    ChargedTimer charges() {
        return {isWheelieActive, isWheelieOnCooldown, wheelieTimer,
                cooldownTimer,   wheelieCount,        MAX_WHEELIE_COUNT};
    }
    void endRun();
};
