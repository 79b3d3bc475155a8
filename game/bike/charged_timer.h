#pragma once
// Runs limited in number and length, each followed by a cooldown: ready, active, cooling down,
// ready again; the charges come back when the run that used the last one ends. It works on its
// owner's fields, so the nitro and the wheelie allowances keep their own names and their own
// rules for when a run starts and stops.
#include "engine/math/math.h"

struct ChargedTimer {
    bool& active;
    bool& onCooldown;
    float& timer;          // seconds left of the run
    float& cooldownTimer;  // seconds left of the cooldown
    int& count;            // charges left
    int maxCount;

    bool ready() const { return !active && !onCooldown && count > 0; }
    // Starts a run of `duration` seconds on one charge.
    void start(float duration) {
        timer = duration;
        active = true;
        --count;
    }
    // Counts the run down; true once it has run out.
    bool runDown(float dt) {
        timer -= dt;
        return timer <= 0.0f;
    }
    // Ends the run and starts a cooldown of `cooldown` seconds; true when that refilled the charges.
    bool end(float cooldown) {
        active = false;
        onCooldown = true;
        cooldownTimer = cooldown;
        if (count > 0) return false;
        count = maxCount;
        return true;
    }
    void coolDown(float dt) {
        if (!onCooldown) return;
        cooldownTimer -= dt;
        if (cooldownTimer <= 0.0f) onCooldown = false;
    }

    // The gauge: the share of the run left while active, the share of the cooldown done while
    // cooling down, else full.
    static float fill01(bool active, bool onCooldown, float timer, float duration, float cooldownTimer,
                        float cooldown) {
        float fill = 1.0f;
        if (active && duration > 0.0f)
            fill = timer / duration;
        else if (onCooldown && cooldown > 0.0f)
            fill = 1.0f - cooldownTimer / cooldown;
        return engine::math::clamp01(fill);
    }
};
