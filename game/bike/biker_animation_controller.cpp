/*
 * Turns the bike's motion into a rider pose once a frame. The signed speed, the lean as a share of
 * its maximum and the grounded and burnout states pick one pose each for hip, spine and legs, and
 * moveTowards eases the rig targets there. Hands are copied outright and knees are eased from
 * their rest positions. The reversing foot poses are moved last, so the legs chase them from the
 * next frame on. onStart has to run first, because it records the rest positions that the knee and
 * foot offsets are added to.
 */
#include "game/bike/biker_animation_controller.h"

#include <cmath>

#include "engine//core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "game/bike/velmora_bike_controller.h"

namespace m = engine::math;

// Returns null after logging when the reference is empty, so callers skip just that part of the
// pose.
engine::Transform* BikerAnimationController::need(const TransformRef& ref, const char* what) {
    engine::Transform* t = ref.get();
    if (!t)
        engine::log::warnOnce(warned_, what, "{}: no {} on '{}'; that part of the pose is skipped",
                              className(), what, object().name());
    return t;
}

// Rest positions are stored once because onFrame adds its offsets to them; adding to the current
// position would make the knees and feet drift further each frame.
void BikerAnimationController::onStart() {
    if (engine::Transform* t = need(leftLegHint_rig, "leftLegHint_rig"))
        leftLegHint_InitalPos = t->localPosition();
    if (engine::Transform* t = need(rightLegHint_rig, "rightLegHint_rig"))
        rightLegHint_InitalPos = t->localPosition();
    engine::Transform* hip = hipTarget_rig.get();
    engine::Transform* hipIdle = hipIdleTarget.get();
    // Starting in the idle pose spares the rider a visible glide into it. Local values are copied
    // unchanged, so target and pose should have matching parent frames.
    if (hip && hipIdle) {
        hip->setLocalPosition(hipIdle->localPosition());
        hip->setLocalRotation(hipIdle->localRotation());
    }
    if (engine::Transform* spineIdle = spineIdleTarget.get()) {
        if (engine::Transform* t = spineRootTarget_rig.get()) t->setLocalRotation(spineIdle->localRotation());
        if (engine::Transform* t = spineTipTarget_rig.get()) t->setLocalRotation(spineIdle->localRotation());
    }
    if (rightLegTarget_rig && rightlegIdleTarget)
        rightLegTarget_rig->setLocalPosition(rightlegIdleTarget->localPosition());
    if (leftLegTarget_rig && leftlegIdleTarget)
        leftLegTarget_rig->setLocalPosition(leftlegIdleTarget->localPosition());
    if (engine::Transform* t = leftlegReverseTarget.get())
        leftlegReverseTargetInitialPos = t->localPosition();
    if (engine::Transform* t = rightlegReverseTarget.get())
        rightlegReverseTargetInitialPos = t->localPosition();
}

void BikerAnimationController::onFrame() {
    VelmoraBikeController* bike = bikeController.get();
    if (!bike) {
        engine::log::warnOnce(warned_, "bike", "{}: no bike controller on '{}'; rider not posed", className(),
                              object().name());
        return;
    }
    const float dt = engine().time().deltaTime;
    const glm::vec3& v = bike->localBikeVelocity();
    // The size is the whole velocity, sideways and vertical parts included, and only the sign
    // comes from the forward axis: (3, 0, -4) gives -5.
    currentSpeed = v.z < 0.0f ? -glm::length(v) : glm::length(v);
    currentLeanAngle = bike->currentLeanAngle();
    // A maximum of zero would divide by zero below, so the lean share is then taken as 0.
    const float maxLean = bike->bikeSettings.maxLeanAngle;

    // Leaning.
    const float q = maxLean != 0.0f ? currentLeanAngle / maxLean : 0.0f;
    // Eases to 1 while steering and back to 0 otherwise. At 60 frames a second the default speed
    // covers about a third of the gap per frame; the clamp stops a long frame from overshooting.
    leanLerp += ((bike->CurrentSteerInput() != 0 ? 1.0f : 0.0f) - leanLerp) * m::clamp01(dt * leanSpeed);
    // With the defaults, a lean of 20 out of 40 degrees gives q = 0.5: the hip shifts 0.1 sideways
    // and drops 0.05. The absolute value makes it drop for either side.
    leanPosOffsetForHip = {-q * maxHipPosOffset, -std::fabs(q * maxHipPosOffset * 0.5f), 0.0f};
    // Only the hip's roll is scaled by leanLerp, so it fades when steering is released even if the
    // bike is still leaning; the spine follows the lean directly.
    leanRotOffsetForHip = {0.0f, 0.0f, q * maxHipRotOffset * leanLerp};
    leanRotOffsetForSpine = {0.0f, 0.0f, q * maxSpineRotOffset};

    const bool burnout = bike->isDoingBurnout();
    // The margin of 0.5 keeps a slight roll backwards from starting the paddling pose.
    const bool reversing = currentSpeed < -0.5f && !burnout && useReverseLegAnimation;
    // The speed is signed, so reversing counts as slow however quick it is, which is what lets the
    // reverse poses be chosen below.
    const bool slow = currentSpeed < normalSpeedThreshold;
    const bool fast = currentSpeed >= highSpeedThreshold;

    // Hip.
    const TransformRef& hipPose = !bike->bikeIsGrounded ? hipInAirTarget
                                  : slow                ? (reversing ? hipReverseTarget : hipIdleTarget)
                                  : fast                ? hipHighSpeedTarget
                                                        : hipNormalSpeedTarget;
    // Being airborne outranks the speed bands for the hip.
    moveTowards(hipTarget_rig, hipPose, leanPosOffsetForHip, leanRotOffsetForHip, dt, "hip pose");

    // Spine: the speed band alone.
    const TransformRef& spinePose = slow   ? (reversing ? spineReverseTarget : spineIdleTarget)
                                    : fast ? spineHighSpeedTarget
                                           : spineNormalSpeedTarget;
    moveTowards(spineRootTarget_rig, spinePose, glm::vec3(0.0f), leanRotOffsetForSpine, dt, "spine pose");
    moveTowards(spineTipTarget_rig, spinePose, glm::vec3(0.0f),
                leanRotOffsetForSpine + glm::vec3(spineTipOffset, 0, 0), dt, "spine pose");

    // Legs.
    const bool standing = slow && bike->bikeIsGrounded;
    // A slow bike in the air keeps its feet in the riding pose, since the idle and reverse poses
    // need the ground.
    const TransformRef& rightLeg =
        standing ? (reversing ? rightlegReverseTarget : rightlegIdleTarget) : rightlegInMotionTarget;
    const TransformRef& leftLeg =
        standing ? (reversing ? leftlegReverseTarget : leftlegIdleTarget) : leftlegInMotionTarget;
    moveTowards(rightLegTarget_rig, rightLeg, glm::vec3(0.0f), glm::vec3(0.0f), dt, "right leg pose");
    moveTowards(leftLegTarget_rig, leftLeg, glm::vec3(0.0f), glm::vec3(0.0f), dt, "left leg pose");

    // Hands jump straight to the grips, so they stay on them however the bike moves.
    const bool handsBack = currentSpeed < -0.5f && !burnout;
    // Unlike the legs, the hands take their reverse poses even when useReverseLegAnimation is off.
    auto grip = [&](const TransformRef& target, const TransformRef& pose, const char* what) {
        engine::Transform* t = need(target, what);
        engine::Transform* p = pose.get();
        if (!t) return;
        if (!p) {
            // Called just for its warning; the hand target then stays where it was.
            need(pose, handsBack ? "hand reverse pose" : "hand pose");
            return;
        }
        t->setPositionAndRotation(p->position(), p->rotation());
    };
    grip(rightHandTarget_rig, handsBack ? rightHandReverseTarget : rightHandTarget, "rightHandTarget_rig");
    grip(leftHandTarget_rig, handsBack ? leftHandReverseTarget : leftHandTarget, "leftHandTarget_rig");

    // Knees open outwards in a lean, whichever way.
    const float t = std::fabs(q), w = std::min(t, 1.0f);
    const float k = m::clamp01(dt * leanSpeed);
    if (engine::Transform* h = leftLegHint_rig.get()) {
        // The opening grows with the square of the lean up to the maximum, then linearly: with the
        // default offset, half lean gives 0.05, full lean 0.2 and one and a half times the maximum
        // 0.3.
        const glm::vec3 goal = leftLegHint_InitalPos + glm::vec3(-maxKneeOffset * t * w, 0.0f, 0.0f);
        h->setLocalPosition(h->localPosition() + (goal - h->localPosition()) * k);
    }
    if (engine::Transform* h = rightLegHint_rig.get()) {
        const glm::vec3 goal = rightLegHint_InitalPos + glm::vec3(maxKneeOffset * t * w, 0.0f, 0.0f);
        h->setLocalPosition(h->localPosition() + (goal - h->localPosition()) * k);
    }

    // The reversing step: the feet paddle alternately, lifting on the upper half of the cycle.
    const float phase = float(engine().time().time) * reverseStepSpeed;
    // The clamped sine lifts the foot for half a cycle while the cosine carries it from front to
    // back; it returns forward at base height. Each position is built from the base, so nothing
    // accumulates.
    auto step = [&](engine::Transform* foot, const glm::vec3& base, float ph) {
        if (foot)
            foot->setLocalPosition(base + glm::vec3(0.0f, reverseStepHeight * m::clamp01(std::sin(ph)),
                                                    std::cos(ph) * reverseStepDistance));
    };
    step(leftlegReverseTarget.get(), leftlegReverseTargetInitialPos, phase);
    // Half a cycle apart, one foot is lifted while the other is down.
    step(rightlegReverseTarget.get(), rightlegReverseTargetInitialPos, phase + m::kPi);
}

void BikerAnimationController::moveTowards(const TransformRef& target, const TransformRef& pose,
                                           const glm::vec3& o, const glm::vec3& r, float dt,
                                           const char* what) {
    engine::Transform* t = target.get();
    engine::Transform* p = pose.get();
    if (!t || !p) {
        engine::log::warnOnce(warned_, what, "{}: no {} (or its rig target) on '{}'; skipped", className(),
                              what, object().name());
        return;
    }
    // Limits the position's share of the gap to 1: a frame of 0.25 s at the default speed would
    // give 1.25 and carry the target past its goal.
    const float k = m::clamp01(dt * transitionSpeed);
    // The offset goes through the pose's own transform, and the extra rotation is multiplied on
    // the right, so both follow the bike's heading and lean instead of the world axes.
    const glm::vec3 goal = p->transformPoint(o);
    const glm::quat goalRotation = p->rotation() * m::quatFromEuler(r);
    t->setPositionAndRotation(m::lerp(t->position(), goal, k),
                              m::slerp(t->rotation(), goalRotation, dt * transitionSpeed));
}
