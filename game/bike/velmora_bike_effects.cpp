// The bike's tyre effects: how much each tyre slides, and what that shows and sounds like (skid
// marks, rear-tyre smoke, the skid loop). Kept apart from the ride itself, which never reads them.
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_emitter.h"
#include "game/bike/skidmark_controller.h"
#include "game/bike/velmora_bike_controller.h"

namespace m = engine::math;

// Spawns the two effect objects from their templates and keeps handles to the components the frame
// steps use. Both are optional: when a template or its component is missing, the handle stays
// empty and the matching update returns at once.
void VelmoraBikeController::setUpTyreEffects() {
    BikeReferences& r = bikeReferences;
    const std::string& name = object().name();
    if (r.skidmarksTemplate.empty()) {
        engine::log::warnOnce(effectsWarned_, "skidmarks", "{}: no skid-mark template on '{}'; no marks",
                              className(), name);
    } else if (engine::SceneObject* marks = engine().spawn(r.skidmarksTemplate)) {
        if (SkidmarkController* builder = marks->getComponent<SkidmarkController>()) {
            // Both tyres draw through this one builder, so this single width serves the front and
            // the rear marks.
            builder->SkidmarkWidth = bikeGeometry.RearWheelWidth;
            skidmarkController_ = builder;
        } else {
            engine::log::warnOnce(effectsWarned_, "skidmarks-component",
                                  "{}: the skid-mark template of '{}' has no SkidmarkController", className(),
                                  name);
        }
    }

    if (r.tireSmokeTemplate.empty()) {
        engine::log::warnOnce(effectsWarned_, "smoke", "{}: no tyre-smoke template on '{}'; no smoke",
                              className(), name);
        // Returning here works only while smoke is the last effect set up; a step added below
        // would be skipped.
        return;
    }
    engine::Transform* rear = r.RearWheelParent.get();
    engine::SceneObject* smoke =
        engine().spawn(r.tireSmokeTemplate, {}, glm::quat(1, 0, 0, 0), rear ? &rear->object() : nullptr);
    if (!smoke) return;  // spawn has logged the unknown template
    // Just above the contact patch, behind the tyre (the mount does not spin with the wheel).
    const float wheelY = r.RearWheel ? r.RearWheel->localPosition().y : bikeGeometry.RearWheelRadius;
    // With the wheel at local height 0.05 and a radius of 0.3, y is 0.05 - 0.3 + 0.1 = -0.15 and z
    // is -0.15. Without a wheel reference wheelY equals the radius, which leaves y at 0.1.
    smoke->transform().setLocalPosition(
        {0.0f, wheelY - bikeGeometry.RearWheelRadius + 0.1f, -bikeGeometry.RearWheelRadius * 0.5f});
    tireSmoke_ps = smoke->getComponent<engine::ParticleEmitter>();
    if (tireSmoke_ps)
        tireSmoke_ps->stop();
    else
        engine::log::warnOnce(effectsWarned_, "smoke-component",
                              "{}: the tyre-smoke template of '{}' has no particle effect", className(),
                              name);
}

// Forward slip is not measured: it is 1 or 0 by brake and burnout state. Side slip is the mount's
// sideways speed as a signed share of maxSpeed. The marks, smoke and skid sound read the totals,
// so this has to run before them in a frame.
void VelmoraBikeController::CalculateWheelSlips(const WorldPose& front, const WorldPose& rear) {
    const glm::vec3& v = localBikeVelocity_;
    const float speed = glm::length(v);
    if (isApplyingBrake) {
        forwardSlip_frontWheel = 1.0f;
        forwardSlip_rearWheel = 1.0f;
    } else {
        forwardSlip_frontWheel = 0.0f;
        forwardSlip_rearWheel = isApplyingHandBrake || isDoingBurnout_ ? 1.0f : 0.0f;
    }
    // RigidBody::getPointVelocity for both mounts, the body's state read once.
    const engine::RigidBody& rb = *live_.body;
    const glm::vec3 linear = rb.velocity(), angular = rb.angularVelocity(), centre = rb.worldCenterOfMass();
    auto side = [&](const WorldPose& mount) {
        // Flattening the mount's right axis against projectedBikeUp and normalizing it again keeps
        // a leaning bike from changing how much sideways speed is counted.
        const glm::vec3 right =
            m::normalize(m::projectOnPlane(mount.rotation * m::worldRight(), projectedBikeUp));
        // A body that does not spin (its rotation locked) moves every point at its linear velocity.
        const glm::vec3 at =
            angular == glm::vec3(0.0f) ? linear : linear + glm::cross(angular, mount.position() - centre);
        const float s = glm::dot(right, at);
        // Sideways speeds under 0.01 count as standing still. Above that, 10 at a maxSpeed of 40
        // gives 0.25.
        return std::fabs(s) < 0.01f ? 0.0f : s / bikeSettings.maxSpeed;
    };
    sideSlip_frontWheel = side(front);
    sideSlip_rearWheel = side(rear);
    // Half the sum: a locked wheel (1) with a side slip of 0.25 totals 0.625.
    auto total = [](float forward, float sideways) { return std::fabs((forward + sideways) * 0.5f); };
    TotalSlip_frontWheel = speed < 1.0f ? 0.0f : total(forwardSlip_frontWheel, sideSlip_frontWheel);
    // A burnout spins the tyre while the bike hardly moves, so the low-speed cut-off must not
    // clear the rear slip then.
    TotalSlip_rearWheel =
        speed < 1.0f && !isDoingBurnout_ ? 0.0f : total(forwardSlip_rearWheel, sideSlip_rearWheel);
    // The smoke and sound steps do not test for ground themselves; zeroing the totals is what
    // stops both in the air.
    if (!bikeIsGrounded) {
        TotalSlip_frontWheel = 0.0f;
        TotalSlip_rearWheel = 0.0f;
    }
}

void VelmoraBikeController::UpdateSkidmarks() {
    SkidmarkController* marks = skidmarkController_.get();
    if (!marks) return;
    // Each call passes back the index the previous one returned. Losing contact resets it to -1,
    // so an index from before a jump is not handed on after landing.
    skidmarkIndexFront = frontWheelIsGrounded ? marks->AddSkidMark(frontWheelHit.point, groundNormal_front,
                                                                   TotalSlip_frontWheel, skidmarkIndexFront)
                                              : -1;
    skidmarkIndexRear = rearWheelIsGrounded ? marks->AddSkidMark(rearWheelHit.point, groundNormal_rear,
                                                                 TotalSlip_rearWheel, skidmarkIndexRear)
                                            : -1;
}

void VelmoraBikeController::UpdateTireSmoke() {
    engine::ParticleEmitter* smoke = tireSmoke_ps.get();
    if (!smoke) return;
    // The comparison is strict: a locked wheel with no side slip totals exactly 0.5 and makes no
    // smoke.
    if (TotalSlip_rearWheel > 0.5f) {
        if (!smoke->isPlaying()) smoke->play();
    } else if (smoke->isPlaying()) {
        smoke->stop();
    }
}

void VelmoraBikeController::UpdateSkidSound() {
    engine::AudioSource* skid = bikeAudio.SkidSound.get();
    if (!skid) return;
    // The tyre that slides more sets the volume. Side slip alone is halved in the total, so it
    // must reach 0.2 before the loop is heard.
    const float s = std::max(TotalSlip_frontWheel, TotalSlip_rearWheel);
    skid->mute = s < 0.1f;
    skid->setVolume(s);
}
