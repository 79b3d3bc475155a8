/*
 * Each frame, a fresh press of the wheelie button starts a run if a charge is ready, release or
 * timeout ends it, and the cooldown then advances.
 */
#include "game/bike/wheelie_cooldown_system.h"

#include "engine//core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "game/bike/ui_button_vlm_kit.h"

void WheelieCooldownSystem::onFrame() {
    const float dt = engine().time().deltaTime;
    ChargedTimer charge = charges();
    UiButton_VLM_Kit* button = WheelieButton.get();
    // A missing button counts as released, so it also ends a run in progress.
    const bool pressed = button && button->isPressed;
    // Only the change to pressed starts a run: a button held through the cooldown must be released
    // first.
    if (pressed && !wasWheelieButtonPressed && charge.ready()) {
        charge.start(wheelieMaxDuration);
        engine::log::info("Wheelie started! Remaining wheelies: {}", wheelieCount);
    }
    if (isWheelieActive) {
        if (!pressed)
            endRun();  // letting go ends the run at once
        else if (charge.runDown(dt))
            endRun();
    }
    charge.coolDown(dt);
    // Stored after the press test above, which needs last frame's value.
    wasWheelieButtonPressed = pressed;
}

float WheelieCooldownSystem::GetWheelieFill01() const {
    return ChargedTimer::fill01(isWheelieActive, isWheelieOnCooldown, wheelieTimer, wheelieMaxDuration,
                                cooldownTimer, wheelieCooldown);
}

void WheelieCooldownSystem::endRun() {
    if (charges().end(wheelieCooldown)) engine::log::info("Wheelie Reset");
}
