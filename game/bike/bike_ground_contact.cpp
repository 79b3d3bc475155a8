/*
 * Turns two wheel rays into wheel positions, a body frame and a suspension push.
 * PlaceWheelOnGround fills a hit and a normal per wheel, calculateSurfaceParams blends them into
 * groundNormal and the projected axes, and settleWheelsOnHits corrects the wheels once the pivots
 * have turned. In the physics step calculateSuspensionParams must run before AddSuspension, which
 * uses its compressions and snapDistance together with the axes left by the frame steps. The
 * host's per-wheel grounded flags decide which hits count.
 */
#include "game/bike/bike_ground_contact.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/math/math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/velmora_bike_controller.h"

namespace m = engine::math;

bool BikeGroundContact::PlaceWheelOnGround(const WorldPose& mount, engine::Transform& wheel, float radius,
                                           float rayLength, BikeWheelHit& hit, glm::vec3& normal, float dt) {
    const glm::vec3 up = mount.up();
    // The ray starts one radius above the mount, so ground that has pushed up past the mount is
    // still found. With radius 0.3 and rayLength 0.6, a hit at 0.5 lies 0.2 below the mount; the
    // wheel goes to 0.1 above it, and its rim just touches.
    std::optional<engine::RaycastHit> h =
        host_.world_->raycast(mount.position() + up * radius, -up, rayLength,
                              host_.bikeSettings.drivableLayerMask, engine::TriggerInteraction::Ignore);
    if (h) {
        hit = BikeWheelHit{h->point, h->normal, h->distance};
        wheel.setLocalPosition({0.0f, rayLength - h->distance, 0.0f});  // rayLength: radius + radius / cos
        normal = h->normal;
        return true;
    }
    // On a miss the wheel eases back to the mount's origin, covering 40% of the gap at dt 0.02 and
    // all of it from 0.05 up. `hit` keeps its old values, so it may be read only while the wheel
    // is grounded.
    wheel.setLocalPosition(m::lerp(wheel.localPosition(), glm::vec3(0.0f), m::clamp01(20.0f * dt)));
    normal = m::worldUp();
    return false;
}

void BikeGroundContact::settleWheelsOnHits() {
    // The heading, lean and wheelie pivots have turned since the rays were cast; slide each
    // grounded wheel along its new axis back onto the plane its ray hit, without another cast.
    if (!host_.frontWheelIsGrounded && !host_.rearWheelIsGrounded) return;
    WorldPose front, rear;
    // The mounts are read afresh because their poses changed with the pivots.
    host_.readMounts(front, rear);
    auto settle = [](const WorldPose& mount, engine::Transform& wheel, float radius, float rayLength,
                     const BikeWheelHit& hit) {
        const glm::vec3 up = mount.up();
        const float facing = glm::dot(up, hit.normal);
        if (facing < 0.2f) return;  // nearly edge-on: keep what the ray gave
        const glm::vec3 start = mount.position() + up * radius;
        // Distance from start to the hit plane, measured down the wheel's axis. If start is 0.4
        // above the plane and facing is 0.8, d is 0.5. Only the wheel moves; hit.distance stays as
        // the ray gave it, and the compressions use that.
        const float d = glm::dot(start - hit.point, hit.normal) / facing;
        wheel.setLocalPosition({0.0f, std::clamp(rayLength - d, 0.0f, rayLength), 0.0f});
    };
    if (host_.frontWheelIsGrounded)
        settle(front, *host_.live_.frontWheel, host_.bikeGeometry.FrontWheelRadius, maxFrontRaycastDistance,
               frontWheelHit);
    if (host_.rearWheelIsGrounded)
        settle(rear, *host_.live_.rearWheel, host_.bikeGeometry.RearWheelRadius, maxRearRaycastDistance,
               rearWheelHit);
}

void BikeGroundContact::calculateSurfaceParams(const glm::vec3& frontWheel, const glm::vec3& rearWheel,
                                               const glm::quat& heading) {
    host_.bikeIsGrounded = host_.frontWheelIsGrounded || host_.rearWheelIsGrounded;
    if (host_.frontWheelIsGrounded && host_.rearWheelIsGrounded)
        groundNormal = m::normalize(groundNormal_front + groundNormal_rear);
    else if (host_.frontWheelIsGrounded)
        groundNormal = groundNormal_front;
    else if (host_.rearWheelIsGrounded)
        groundNormal = groundNormal_rear;
    else
        groundNormal = m::worldUp();

    if (host_.bikeIsGrounded) {
        glm::vec3 f = m::normalize(frontWheel - rearWheel);
        const glm::vec3 right = heading * m::worldRight();
        // Takes out any sideways offset between the wheels, so the forward axis stays square to
        // the heading's right.
        f = m::normalize(m::projectOnPlane(f, right));
        glm::vec3 h = m::normalize(m::projectOnPlane(right, m::worldUp()));
        // Drops the sideways tilt of the ground, so a cross slope does not roll the body frame.
        // With h along x, a normal of (0.6, 0.8, 0) becomes (0, 1, 0).
        glm::vec3 n = m::normalize(m::projectOnPlane(groundNormal, h));
        projectedBikeForward = f;
        projectedBikeUp = m::normalize(m::projectOnPlane(n, f));
        if (host_.rearWheelIsGrounded && host_.isDoingWheelie) {
            // The body frame stays level during a wheelie; the pitch shows on the wheelie pivot.
            projectedBikeForward = m::normalize(m::projectOnPlane(heading * m::worldForward(), m::worldUp()));
            projectedBikeUp = m::worldUp();
        }
    } else {
        projectedBikeForward = m::normalize(m::projectOnPlane(heading * m::worldForward(), groundNormal));
        projectedBikeUp = groundNormal;
    }

    // Events fire on a change only. wasGrounded starts false, so a bike that begins on the ground
    // raises OnGrounded at the first call.
    if (host_.bikeIsGrounded != wasGrounded) {
        if (host_.bikeIsGrounded)
            host_.bikeEvents.OnGrounded.raise();
        else
            host_.bikeEvents.OnTakeOff.raise();
    }
    wasGrounded = host_.bikeIsGrounded;
}

void BikeGroundContact::calculateSuspensionParams() {
    // 0 with the ground at the ray's full reach, rising to 1 as the distance shrinks to 0: reach
    // 0.6 and distance 0.45 give 0.25.
    compression_f =
        host_.frontWheelIsGrounded
            ? m::clamp01((maxFrontRaycastDistance - frontWheelHit.distance) / maxFrontRaycastDistance)
            : 0.0f;
    compression_r =
        host_.rearWheelIsGrounded
            ? m::clamp01((maxRearRaycastDistance - rearWheelHit.distance) / maxRearRaycastDistance)
            : 0.0f;
    // An airborne wheel counts as 0, so one wheel at 0.25 gives a total of 0.125.
    compression_Total = m::clamp01((compression_f + compression_r) * 0.5f);
    const float cf = frontAngleCos_;
    const float cr = rearAngleCos_;
    compressionForSnap = (cr * compression_r + cf * compression_f) * 0.5f;
    // The travel beyond MaxCompression, as a length. With both reaches 0.6, cosines 1, both
    // compressions 0.5 and a maximum of 0.4, it is 0.06. Below the maximum it is negative, and
    // AddSuspension does not use it.
    snapDistance = ((cr * maxRearRaycastDistance + cf * maxFrontRaycastDistance) * 0.5f) *
                   (compressionForSnap - host_.bikeSuspension.MaxCompression);
}

void BikeGroundContact::AddSuspension(float dtp) {
    engine::RigidBody& rb = *host_.live_.body;
    glm::vec3 n = host_.frontWheelIsGrounded && host_.rearWheelIsGrounded ? groundNormal
                  : host_.rearWheelIsGrounded                             ? rearWheelHit.normal
                                                                          : m::worldUp();
    glm::vec3 frontMount, rearMount;
    host_.mountPoses_.positions(*host_.live_.frontMount, *host_.live_.rearMount, host_.transform(),
                                frontMount, rearMount);
    glm::vec3 a = m::normalize(frontMount - rearMount);
    // World up, turned over when the heading is upside down against the body (0 when edge-on).
    const float facing = glm::dot(host_.stepHeading_ * m::worldUp(), host_.transform().up());
    glm::vec3 s = std::fabs(facing) > m::kNormalizeEpsilon ? m::worldUp() * (facing > 0.0f ? 1.0f : -1.0f)
                                                           : glm::vec3(0.0f);
    glm::vec3 c = m::normalize(glm::cross(a, s));
    // Removes the part of the normal across the bike, so the push does not shove it sideways on a
    // cross slope.
    glm::vec3 d = m::normalize(m::projectOnPlane(n, c));
    float v = glm::dot(d, rb.velocity());
    float spring = host_.bikeSuspension.SpringForce * compression_Total *
                   (1.0f - host_.bikeSuspension.groundStickFactor);
    float damping = 0.0f;
    // The clamp lets damping stop the motion along d within one step but not reverse it: at v = -2
    // and dtp 0.02 the limit is 100, which restores exactly 2. Under 0.05 compression there is no
    // damping, so a wheel barely touching does not hold the bike back.
    if (compression_Total >= 0.05f)
        damping = std::clamp(v * host_.bikeSuspension.DamperForce, -std::fabs(v) / dtp, std::fabs(v) / dtp);
    glm::vec3 force = d * (spring - damping);
    if (!host_.bikeIsGrounded) return;

    // bikeSnappedToGround allows one lift per deep compression; without it the body would be moved
    // again at each step until the compression eased. The spring force below is still added in the
    // same step.
    if (compressionForSnap > host_.bikeSuspension.MaxCompression && !bikeSnappedToGround) {
        // Out of a deep compression (a hard landing) in one move, so the body never sinks through.
        rb.movePosition(rb.position() + projectedBikeUp * snapDistance);
        reduceSurfaceNormalDownVelocity(0.8f);
        bikeSnappedToGround = true;
    }
    if (compressionForSnap <= host_.bikeSuspension.MaxCompression) bikeSnappedToGround = false;

    // The push fades with lean: upright it is whole, at 60 degrees of roll it is half.
    const float roll = host_.leanRoll_.of(host_.live_.lean->localRotation());
    host_.addAcceleration(force * std::cos(std::fabs(roll) * m::kDeg2Rad));
}

void BikeGroundContact::reduceSurfaceNormalDownVelocity(float factor) {
    engine::RigidBody& rb = *host_.live_.body;
    glm::vec3 v = rb.velocity();
    // Works on either sign despite the name: with factor 0.8, a speed of -5 along projectedBikeUp
    // becomes -1, and +5 becomes +1. Motion along the ground is untouched.
    rb.setVelocity(v - factor * m::projectOnVector(v, projectedBikeUp));
}

glm::vec3 BikeGroundContact::forwardOnGround() const {
    // Not normalised: the result shortens as the forward axis tips away from the ground plane, so
    // callers needing a direction must normalise it.
    return m::projectOnPlane(projectedBikeForward, groundNormal);
}
