/*
 * A run starts on a fresh press and ends when the button is released or the time runs out;
 * endRun() then starts the cooldown that blocks the next start. All timing advances in onFrame(),
 * so the getters report the state of its last call.
 */
#include "game/bike/wheelie_cooldown_system.h"

#include "engine//core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "game/bike/ui_button_vlm_kit.h"

void WheelieCooldownSystem::onFrame() {
    const float dt = engine().time().deltaTime;
    UiButton_VLM_Kit* button = WheelieButton.get();
    const bool pressed = button && button->isPressed;
    // Holding the button through a cooldown starts nothing: it must be seen released first, which
    // is why the previous state is stored last.
    if (pressed && !wasWheelieButtonPressed && !isWheelieActive && !isWheelieOnCooldown &&
        wheelieCount >= 1) {
        wheelieTimer = wheelieMaxDuration;
        --wheelieCount;
        isWheelieActive = true;
        engine::log::info("Wheelie started! Remaining wheelies: {}", wheelieCount);
    }
    if (isWheelieActive) {
        if (!pressed) {
            endRun();  // letting go ends the run at once
        } else {
            wheelieTimer -= dt;
            if (wheelieTimer <= 0.0f) endRun();
        }
    }
    if (isWheelieOnCooldown) {
        cooldownTimer -= dt;
        if (cooldownTimer <= 0.0f) isWheelieOnCooldown = false;
    }
    wasWheelieButtonPressed = pressed;
}

// Falls during a run and climbs during a cooldown: 1 s left of 5 gives 0.2, 1 s left of 3 gives
// 0.67.
float WheelieCooldownSystem::GetWheelieFill01() const {
    float fill = 1.0f;
    if (isWheelieActive && wheelieMaxDuration > 0.0f)
        fill = wheelieTimer / wheelieMaxDuration;
    else if (isWheelieOnCooldown && wheelieCooldown > 0.0f)
        fill = 1.0f - cooldownTimer / wheelieCooldown;
    return engine::math::clamp01(fill);
}

void WheelieCooldownSystem::endRun() {
    isWheelieActive = false;
    isWheelieOnCooldown = true;
    cooldownTimer = wheelieCooldown;
    if (wheelieCount <= 0) {
        engine::log::info("Wheelie Reset");
        wheelieCount = MAX_WHEELIE_COUNT;
    }
}
