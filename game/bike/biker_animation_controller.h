#pragma once
// Poses the rider on the bike without touching a bone: every frame the rig's target transforms
// move towards pose transforms placed on the bike model (idle, normal speed, high speed, in the
// air, reversing), with lean offsets, knees opening in a lean, hands held on the grips and a
// paddling step when reversing. The rig's constraints then bend the skeleton to the targets.
#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/log/log.h"
#include "game/bike/transform_ref.h"

class VelmoraBikeController;

class BikerAnimationController : public engine::Behaviour {
  public:
    engine::Ref<VelmoraBikeController> bikeController;
    float maxHipPosOffset = 0.2f;
    float maxHipRotOffset = 20.0f;
    float maxSpineRotOffset = 10.0f;
    float maxKneeOffset = 0.2f;
    float spineTipOffset = 10.0f;
    float normalSpeedThreshold = 1.0f;
    float highSpeedThreshold = 10.0f;
    float leanSpeed = 20.0f;
    float transitionSpeed = 5.0f;
    bool useReverseLegAnimation = true;
    float reverseStepHeight = 0.25f;
    float reverseStepDistance = 0.5f;
    float reverseStepSpeed = 5.0f;

    // Rig targets, moved here; the rig's constraints follow them.
    TransformRef hipTarget_rig, spineRootTarget_rig, spineTipTarget_rig;
    TransformRef rightLegTarget_rig, rightLegHint_rig, leftLegTarget_rig, leftLegHint_rig;
    TransformRef rightHandTarget_rig, leftHandTarget_rig, headLookAtTarget_rig;

    // Pose targets on the bike model.
    TransformRef hipIdleTarget, hipNormalSpeedTarget, hipHighSpeedTarget, hipInAirTarget, hipReverseTarget;
    TransformRef spineIdleTarget, spineNormalSpeedTarget, spineHighSpeedTarget, spineReverseTarget;
    TransformRef leftlegIdleTarget, leftlegInMotionTarget, leftlegReverseTarget;
    TransformRef rightlegIdleTarget, rightlegInMotionTarget, rightlegReverseTarget;
    TransformRef leftHandTarget, rightHandTarget, leftHandReverseTarget, rightHandReverseTarget;

    float currentSpeed = 0.0f;
    float currentLeanAngle = 0.0f;

  private:
    glm::vec3 leanPosOffsetForHip{0.0f};
    glm::vec3 leanRotOffsetForHip{0.0f};
    glm::vec3 leanRotOffsetForSpine{0.0f};
    glm::vec3 leftLegHint_InitalPos{0.0f};
    glm::vec3 rightLegHint_InitalPos{0.0f};
    glm::vec3 leftlegReverseTargetInitialPos{0.0f};
    glm::vec3 rightlegReverseTargetInitialPos{0.0f};
    float leanLerp = 0.0f;

  public:
    void onStart() override;
    void onFrame() override;

    float hipLeanBlend() const { return leanLerp; }

  private:
    // Moves rig target t towards pose p, offset by o (p's local point) and r (Euler degrees in p's frame).
    void moveTowards(const TransformRef& t, const TransformRef& p, const glm::vec3& o, const glm::vec3& r,
                     float dt, const char* what);
    engine::Transform* need(const TransformRef& ref, const char* what);
    engine::log::Once warned_;
};

// The nineteen pose targets of one bike model, in the controller's order, so an author can find
// them on the bike. Nothing reads them at run time.
class BikerAnimationTargets : public engine::Behaviour {
  public:
    TransformRef hipIdleTarget, hipNormalSpeedTarget, hipHighSpeedTarget, hipInAirTarget, hipReverseTarget;
    TransformRef spineIdleTarget, spineNormalSpeedTarget, spineHighSpeedTarget, spineReverseTarget;
    TransformRef leftlegIdleTarget, leftlegInMotionTarget, leftlegReverseTarget;
    TransformRef rightlegIdleTarget, rightlegInMotionTarget, rightlegReverseTarget;
    TransformRef leftHandTarget, rightHandTarget, leftHandReverseTarget, rightHandReverseTarget;
};

namespace engine {
class MultiParentConstraint;
class MultiRotationConstraint;
class TwoBoneIKConstraint;
class MultiAimConstraint;
}  // namespace engine

// The rider's rig: its constraints and their targets. Nothing reads it at run time.
class BikerRigReferences : public engine::Behaviour {
  public:
    engine::Ref<engine::MultiParentConstraint> hipRig;
    engine::Ref<engine::MultiRotationConstraint> spineRootRig, spineTipRig;
    engine::Ref<engine::TwoBoneIKConstraint> RightLegRig, LeftLegRig, RightHandRig, LeftHandRig;
    engine::Ref<engine::MultiAimConstraint> headRig;
    TransformRef hipTarget, spineRootTarget, spineTipTarget, rightLegTarget, rightLegHint, leftLegTarget,
        leftLegHint, rightHandTarget, rightHandHint, leftHandTarget, leftHandHint, headLookAtTarget;
};
