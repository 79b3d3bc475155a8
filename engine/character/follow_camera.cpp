/*
 * Places the camera on an orbit round a smoothed pivot. Each step chooses the target, applies
 * orbit input, eases the yaw behind a walker, smooths the pivot, lifts the view over a close wall,
 * resolves collision and then blends from any handed-over view. yaw_, pitch and smoothed_ persist
 * as the orbit itself; the lift and the blend shape the final pose without changing yaw_ or pitch.
 * A step of zero seconds skips the smoothing of pivot and lift, which is how snapBehindTarget
 * lands at once.
 */
#include "engine/character/follow_camera.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/math/math.h"

#include <cmath>

namespace engine {

namespace {
// Positive pitch raises the camera: yaw 0, pitch 30 and distance 4 give (0, 2, -3.46), behind and
// above a target facing +z.
glm::vec3 orbitOffset(float yaw, float pitch, float distance) {
    const glm::quat q = math::angleAxis(yaw, math::worldUp()) * math::angleAxis(pitch, math::worldRight());
    return q * glm::vec3(0.0f, 0.0f, -distance);
}
}  // namespace

void FollowCamera::addOrbitInput(float yawDegrees, float pitchDegrees) {
    // yaw_ is a running sum, so a single NaN would stay in it for good.
    if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
    yaw_ += yawDegrees;
    pitch = std::clamp(pitch + pitchDegrees, minPitch, maxPitch);
    // Zero input must not restart the recentring delay.
    if (yawDegrees != 0.0f || pitchDegrees != 0.0f) sinceOrbit_ = 0.0f;
}

// An active target is kept; otherwise the first active candidate is stored in target. With no
// active candidate the inactive target, or null, is returned.
SceneObject* FollowCamera::currentTarget() {
    SceneObject* t = target.get();
    if (t && t->activeInHierarchy()) return t;
    for (const Ref<SceneObject>& c : targetCandidates)
        if (SceneObject* o = c.get(); o && o->activeInHierarchy()) {
            if (o != t) placed_ = false;  // a new target: start behind it
            target = o;
            return o;
        }
    return t;
}

glm::vec3 FollowCamera::pivot() const {
    SceneObject* t = target.get();
    return t ? t->transform().position() + glm::vec3(0.0f, pivotHeight, 0.0f) : transform().position();
}

// Uses the unsmoothed pivot and leaves out the wall lift, so it can differ from where step aims.
glm::vec3 FollowCamera::desiredPosition() const {
    return pivot() + orbitOffset(yaw_, pitch, distance);
}

void FollowCamera::snapBehindTarget() {
    // Only the yaw is taken from the target; the pitch stays as it was.
    if (SceneObject* t = currentTarget()) yaw_ = t->transform().eulerAngles().y;
    smoothed_ = pivot();
    velocity_ = glm::vec3(0.0f);
    placed_ = true;
    collision_.reset();
    lift_ = 0.0f;
    blendLength_ = 0.0f;
    step(0.0f);
}

void FollowCamera::blendFrom(const glm::vec3& position, const glm::quat& rotation, float seconds) {
    // The blend runs towards the orbit pose of each step, so it meets a moving camera. Zero or
    // negative seconds mean no blend.
    blendPosition_ = position;
    blendRotation_ = rotation;
    blendLength_ = std::max(0.0f, seconds);
    blendTime_ = 0.0f;
}

void FollowCamera::onActivate() {
    // snapBehindTarget clears the blend, so one requested before activation is saved here and
    // started again afterwards.
    const float pendingBlend = blendLength_;
    const glm::vec3 p = blendPosition_;
    const glm::quat r = blendRotation_;
    if (currentTarget()) snapBehindTarget();
    if (pendingBlend > 0.0f) blendFrom(p, r, pendingBlend);
}

void FollowCamera::onPostFrame() {
    step(engine().time().unscaledDeltaTime);
}

void FollowCamera::step(float dt) {
    SceneObject* t = currentTarget();
    if (!t) return;
    if (!placed_) {
        placed_ = true;
        yaw_ = t->transform().eulerAngles().y;
        smoothed_ = pivot();
    }
    const Input& in = engine().input();
    float turn = 0.0f, tilt = 0.0f;
    if (in.key(orbitLeftKey)) turn -= 1.0f;
    if (in.key(orbitRightKey)) turn += 1.0f;
    if (useGamepad) {
        const float rx = in.axis("RightX"), ry = in.axis("RightY");
        // The dead zone keeps a resting stick's drift from turning the view and holding off
        // recentring. Beyond it the value is used unscaled: 0.2 turns at 24 degrees per second by
        // default.
        if (std::abs(rx) > 0.15f) turn += rx;
        if (std::abs(ry) > 0.15f) tilt += ry;
    }
    if (turn != 0.0f || tilt != 0.0f) addOrbitInput(turn * orbitSpeed * dt, tilt * orbitSpeed * 0.5f * dt);
    sinceOrbit_ += dt;

    // Ease round behind a target that walks away from the camera's view.
    const glm::vec3 targetForward = t->transform().forward();
    // Measures how far the target is ahead of the previous step's smoothed pivot, so it must come
    // before smoothed_ is updated below.
    const glm::vec3 moved = t->transform().position() - (smoothed_ - glm::vec3(0.0f, pivotHeight, 0.0f));
    const bool walking = glm::length(glm::vec2(moved.x, moved.z)) > 0.002f;
    if (walking && sinceOrbit_ > recenterDelay) {
        // Only while the walker goes roughly away from the camera: walking is relative to the
        // camera, so swinging behind someone who walks sideways would steer them in a circle.
        const float behind = std::atan2(targetForward.x, targetForward.z) * math::kRad2Deg;
        const float off = std::abs(math::deltaAngle(yaw_, behind));
        // Fades recentring out near the limit: with recenterWithin 35, a difference of 20 degrees
        // or less gives full speed, 27.5 gives half and 35 gives none.
        const float weight = math::clamp01((recenterWithin - off) / 15.0f);
        yaw_ = math::moveTowardsAngle(yaw_, behind, recenterSpeed * weight * dt);
    }

    smoothed_ =
        dt > 0.0f ? math::smoothDamp(smoothed_, pivot(), velocity_, followSmoothTime, 1e6f, dt) : pivot();
    // Copied on each step so that changes to the public settings take effect while running.
    collision_.mask = collisionMask;
    collision_.radius = collisionRadius;
    collision_.easeOutTime = collisionEaseOut;
    // The least rise that leaves room behind, found by steps; it comes quickly, goes slowly.
    float lift = 0.0f;
    const float room = std::min(distance, liftBelow);
    for (float extra = 0.0f; extra <= maxLift; extra += 10.0f) {
        // The cap keeps pitch plus lift from passing 80 degrees, short of straight down: at pitch
        // 60 at most 20 is added. If no step finds enough room, the last one tried stands.
        lift = std::min(extra, std::max(0.0f, 80.0f - pitch));
        const glm::vec3 dir = orbitOffset(yaw_, pitch + lift, 1.0f);
        if (collision_.clearance(engine(), smoothed_, dir, distance) >= room) break;
    }
    // A lift of 20 degrees takes about 0.08 seconds to rise and 0.33 to fall.
    lift_ = dt > 0.0f ? math::moveTowards(lift_, lift, (lift > lift_ ? 240.0f : 60.0f) * dt) : lift;
    const glm::vec3 offset = orbitOffset(yaw_, pitch + lift_, distance);
    glm::vec3 position = collision_.resolve(engine(), smoothed_, smoothed_ + offset, dt);
    // Held all the way in, the camera keeps looking the way the orbit does.
    const glm::vec3 look = glm::length(smoothed_ - position) > 1e-3f ? smoothed_ - position : -offset;
    glm::quat rotation = math::lookRotation(look);

    if (blendLength_ > 0.0f) {
        blendTime_ += dt;
        // Clamped so that a long frame ends exactly on the orbit pose; the easing turns a quarter
        // of the time into about 0.16 of the way.
        const float u = math::clamp01(blendTime_ / blendLength_);
        const float s = u * u * (3.0f - 2.0f * u);
        position = glm::mix(blendPosition_, position, s);
        rotation = glm::slerp(blendRotation_, rotation, s);
        if (u >= 1.0f) blendLength_ = 0.0f;
    }
    transform().setPositionAndRotation(position, rotation);
}

}  // namespace engine
