/*
 * Measures how much each tyre slides and drives the skid marks, rear smoke and skid sound from
 * that. CalculateWheelSlips has to run before the three update methods in a frame, because they
 * read the total slips it stores. Setup spawns the marks and smoke once; where a template or
 * component is missing, the reference stays empty and the matching update returns at once.
 */
#include "game/bike/bike_tyre_effects.h"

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

void BikeTyreEffects::setUpTyreEffects() {
    BikeReferences& r = host_.bikeReferences;
    const std::string& name = host_.object().name();
    if (r.skidmarksTemplate.empty()) {
        // Missing marks don't end the setup; the smoke below is still tried.
        engine::log::warnOnce(warned_, "skidmarks", "{}: no skid-mark template on '{}'; no marks",
                              host_.className(), name);
    } else if (engine::SceneObject* marks = host_.engine().spawn(r.skidmarksTemplate)) {
        if (SkidmarkController* builder = marks->getComponent<SkidmarkController>()) {
            // One builder draws both tyres' marks, so the front mark takes the rear tyre's width
            // too.
            builder->SkidmarkWidth = host_.bikeGeometry.RearWheelWidth;
            skidmarkController_ = builder;
        } else {
            engine::log::warnOnce(warned_, "skidmarks-component",
                                  "{}: the skid-mark template of '{}' has no SkidmarkController",
                                  host_.className(), name);
        }
    }

    if (r.tireSmokeTemplate.empty()) {
        engine::log::warnOnce(warned_, "smoke", "{}: no tyre-smoke template on '{}'; no smoke",
                              host_.className(), name);
        return;
    }
    engine::Transform* rear = r.RearWheelParent.get();
    engine::SceneObject* smoke = host_.engine().spawn(r.tireSmokeTemplate, {}, glm::quat(1, 0, 0, 0),
                                                      rear ? &rear->object() : nullptr);
    if (!smoke) return;  // spawn has logged the unknown template
    // Just above the contact patch, behind the tyre (the mount does not spin with the wheel).
    const float wheelY = r.RearWheel ? r.RearWheel->localPosition().y : host_.bikeGeometry.RearWheelRadius;
    // Uses the mount's frame, in which the wheel's own local position is given. With the wheel at
    // height 0 and a radius of 0.5, the smoke sits at height -0.4, which is 0.1 above the tyre's
    // lowest point, and 0.25 behind the axle.
    smoke->transform().setLocalPosition({0.0f, wheelY - host_.bikeGeometry.RearWheelRadius + 0.1f,
                                         -host_.bikeGeometry.RearWheelRadius * 0.5f});
    tireSmoke_ps = smoke->getComponent<engine::ParticleEmitter>();
    // Starts silent; UpdateTireSmoke plays it once the rear tyre slips enough.
    if (tireSmoke_ps)
        tireSmoke_ps->stop();
    else
        engine::log::warnOnce(warned_, "smoke-component",
                              "{}: the tyre-smoke template of '{}' has no particle effect", host_.className(),
                              name);
}

void BikeTyreEffects::CalculateWheelSlips(const WorldPose& front, const WorldPose& rear) {
    const glm::vec3& v = host_.localBikeVelocity_;
    const float speed = glm::length(v);
    // Forward slip is a switch, not a measurement: the brake marks both tyres as fully slipping,
    // while the hand brake or a burnout marks the rear one alone.
    if (host_.isApplyingBrake) {
        forwardSlip_frontWheel = 1.0f;
        forwardSlip_rearWheel = 1.0f;
    } else {
        forwardSlip_frontWheel = 0.0f;
        forwardSlip_rearWheel = host_.isApplyingHandBrake || host_.isDoingBurnout_ ? 1.0f : 0.0f;
    }
    // RigidBody::getPointVelocity for both mounts, the body's state read once.
    const engine::RigidBody& rb = *host_.live_.body;
    const glm::vec3 linear = rb.velocity(), angular = rb.angularVelocity(), centre = rb.worldCenterOfMass();
    auto side = [&](const WorldPose& mount) {
        // The mount's right axis is flattened into the plane across projectedBikeUp and brought
        // back to unit length, so a tilted mount still measures sideways speed at full scale.
        const glm::vec3 right =
            m::normalize(m::projectOnPlane(mount.rotation * m::worldRight(), host_.contact_.projectedBikeUp));
        // A body that does not spin (its rotation locked) moves every point at its linear velocity.
        const glm::vec3 at =
            angular == glm::vec3(0.0f) ? linear : linear + glm::cross(angular, mount.position() - centre);
        const float s = glm::dot(right, at);
        // Sideways speeds under 0.01 count as none. The rest become a share of top speed, so 8 at
        // a maxSpeed of 80 gives 0.1; maxSpeed must therefore not be 0.
        return std::fabs(s) < 0.01f ? 0.0f : s / host_.bikeSettings.maxSpeed;
    };
    sideSlip_frontWheel = side(front);
    sideSlip_rearWheel = side(rear);
    // Averages the two slips: a forward slip of 1 with 0.1 sideways gives 0.55.
    auto total = [](float forward, float sideways) { return std::fabs((forward + sideways) * 0.5f); };
    // Below a speed of 1 a held brake would otherwise still count as slip on a parked bike. The
    // rear tyre is exempt in a burnout, when it slips with the bike standing still.
    TotalSlip_frontWheel = speed < 1.0f ? 0.0f : total(forwardSlip_frontWheel, sideSlip_frontWheel);
    TotalSlip_rearWheel =
        speed < 1.0f && !host_.isDoingBurnout_ ? 0.0f : total(forwardSlip_rearWheel, sideSlip_rearWheel);
    // Comes last so that it overrides the totals above, since a brake held in the air still sets
    // forward slip.
    if (!host_.bikeIsGrounded) {
        TotalSlip_frontWheel = 0.0f;
        TotalSlip_rearWheel = 0.0f;
    }
}

void BikeTyreEffects::UpdateSkidmarks() {
    SkidmarkController* marks = skidmarkController_.get();
    if (!marks) return;
    // The index returned for one frame is handed back in the next. A wheel off the ground resets
    // its own to -1, the starting value, so a landing doesn't carry on from the index held before
    // take-off.
    skidmarkIndexFront =
        host_.frontWheelIsGrounded
            ? marks->AddSkidMark(host_.contact_.frontWheelHit.point, host_.contact_.groundNormal_front,
                                 TotalSlip_frontWheel, skidmarkIndexFront)
            : -1;
    skidmarkIndexRear = host_.rearWheelIsGrounded ? marks->AddSkidMark(host_.contact_.rearWheelHit.point,
                                                                       host_.contact_.groundNormal_rear,
                                                                       TotalSlip_rearWheel, skidmarkIndexRear)
                                                  : -1;
}

void BikeTyreEffects::UpdateTireSmoke() {
    engine::ParticleEmitter* smoke = tireSmoke_ps.get();
    if (!smoke) return;
    if (TotalSlip_rearWheel > 0.5f) {
        // Checking the state first means play and stop are called only on a change, not on every
        // frame of a long slide.
        if (!smoke->isPlaying()) smoke->play();
    } else if (smoke->isPlaying()) {
        smoke->stop();
    }
}

void BikeTyreEffects::UpdateSkidSound() {
    engine::AudioSource* skid = host_.bikeAudio.SkidSound.get();
    if (!skid) return;
    // The tyre that slips more sets the loudness: 0.55 plays at volume 0.55, while 0.05 is muted.
    const float s = std::max(TotalSlip_frontWheel, TotalSlip_rearWheel);
    skid->mute = s < 0.1f;
    skid->setVolume(s);
}
