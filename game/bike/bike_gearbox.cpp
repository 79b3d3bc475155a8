/*
 * Picks the gear from the bike's speed, announces changes and drives the engine's pitch and
 * volume. UpdateGearShift stores the gear on the host and passes a change to CurrntGearProperty,
 * which may launch the shiftingGear pause. That pause and releaseShiftPause share shiftPauseHeld_,
 * so a drive cut here is handed back by either of them.
 */
#include "game/bike/bike_gearbox.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "game/bike/velmora_bike_controller.h"

namespace m = engine::math;

namespace {
bool pressed(float value) {
    return value > 0.0f;
}
}  // namespace

void BikeGearbox::CurrntGearProperty(int gear) {
    currentGearTemp = gear;
    engine::AudioSource* shift = host_.bikeAudio.gearShiftSound.get();
    // The shift sound doubles as a gate: while it still plays, a further change brings no event
    // and no pause. The direction is not tested, so a downshift with the throttle held qualifies
    // too.
    if (pressed(host_.bikeInput.Accelerate) && host_.localBikeVelocity_.z > 0.0f && host_.bikeIsGrounded &&
        !(shift && shift->isPlaying())) {
        host_.bikeEvents.OnGearChange.raise();
        if (shift)
            shift->play();
        else
            host_.report("shift sound", "no gear-shift sound");
        host_.launch(shiftingGear());
    }
    if (engine::AudioSource* s = host_.bikeAudio.engineSound.get()) s->setVolume(0.5f);
}

void BikeGearbox::UpdateEngineSound(float dt) {
    engine::AudioSource* sound = host_.bikeAudio.engineSound.get();
    if (!sound) {
        host_.report("engine sound", "no engine sound");
        return;
    }
    const float s = glm::length(host_.localBikeVelocity_);
    const int count = int(host_.gearSpeeds.size());
    // gearSpeeds[currentGear] is where the next gear begins. With thresholds 10, 20, 30, gear 1 at
    // speed 15 gives 15 / 20 = 0.75; gear 3 has no next threshold, so maxSpeed stands in.
    float ratio = host_.currentGear == count
                      ? s / host_.bikeSettings.maxSpeed
                      : s / float(host_.gearSpeeds[size_t(std::clamp(host_.currentGear, 0, count - 1))]);
    ratio = m::clamp01(ratio);
    const float minPitch = host_.bikeAudio.minPitch, maxPitch = host_.bikeAudio.maxPitch;
    const float target = minPitch + (maxPitch - minPitch) * ratio;
    // In the air the pitch holds its last value.
    if (host_.bikeIsGrounded) {
        if (pressed(host_.bikeInput.Accelerate) && s < 5.0f &&
            (host_.isDoingBurnout_ || host_.isApplyingHandBrake)) {
            // Revving against the brake: climb to the top and stutter there like a limiter.
            float pitch = m::moveTowards(sound->pitch(), maxPitch, dt);
            // With maxPitch 2.0, a pitch of 1.96 falls to 1.76 and climbs again at 1.0 a second.
            if (pitch > maxPitch - 0.05f) pitch -= 0.2f;
            sound->setPitch(pitch);
        } else {
            sound->setPitch(m::moveTowards(sound->pitch(), target, 3.0f * dt));
        }
    }
    const float volumeTarget =
        pressed(host_.bikeInput.Accelerate) || pressed(host_.bikeInput.Reverse) ? 1.0f : 0.5f;
    // The step is per call, not scaled by dt: 50 calls from 0.5 to 1.0.
    sound->setVolume(m::moveTowards(sound->volume(), volumeTarget, 0.01f));
}

void BikeGearbox::UpdateGearShift() {
    const float s = glm::length(host_.localBikeVelocity_);
    int gear = host_.currentGear;
    for (size_t i = 0; i < host_.gearSpeeds.size(); ++i) {
        if (s > float(host_.gearSpeeds[i]))
            gear = int(i) + 1;
        else
            break;
    }
    // Down only as far as the margin below each threshold allows.
    for (int k = host_.currentGear; k > gear; --k)
        if (k <= int(host_.gearSpeeds.size()) &&
            s > float(host_.gearSpeeds[size_t(k - 1)]) - host_.gearDownshiftMargin) {
            // With thresholds 10, 20, 30 and margin 2, gear 3 at speed 29 stays, since 29 > 28; at
            // 27 it falls to 2.
            gear = k;
            break;
        }
    host_.currentGear = gear;
    // The host's gear is stored first, so OnGearChange listeners read the new one.
    if (host_.currentGear != currentGearTemp) CurrntGearProperty(host_.currentGear);
}

void BikeGearbox::releaseShiftPause() {
    // The flag keeps this from handing back a drive that something else has cut.
    if (shiftPauseHeld_) host_.canAccelerate = true;
    shiftPauseHeld_ = false;
}

engine::Routine BikeGearbox::shiftingGear() {
    host_.canAccelerate = false;
    shiftPauseHeld_ = true;
    co_await engine::waitGameTime(0.3);
    host_.canAccelerate = true;
    shiftPauseHeld_ = false;
}
