#pragma once
// A crash: the ridden bike and its rider are swapped for a crashed-bike body and a rider ragdoll,
// spawned at the lean pivot in the rider's pose and thrown with the bike's motion, while the bike
// cameras follow the ragdoll's hips. Re-enabling removes both and brings the bike back where it
// was, upright and at rest. Sits on the bike's root object.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/log/log.h"

namespace engine {
class Animator;
class RigidBody;
class SceneObject;
}  // namespace engine
class VelmoraBikeController;
class CameraController;

class RagdollActivator : public engine::Behaviour {
  public:
    engine::Ref<VelmoraBikeController> bikeController;
    engine::Ref<CameraController> cameraController;
    std::string dummyBikeTemplate;  // engine template names
    std::string characterRagdollTemplate;
    engine::Ref<engine::Animator> characterAnimator;
    engine::Event<> onRagdollActivated;
    engine::Event<> onBikeReEnabled;

  private:
    engine::Ref<engine::RigidBody> bikeRigidbody;
    bool isRagdollActivated = false;
    engine::Ref<engine::SceneObject> bikeRagdollInstance;
    engine::Ref<engine::SceneObject> characterRagdollInstance_;

  public:
    void onStart() override;
    void onDestroy() override;

    // Starts a crash; ignored while one is active (it would lose the first pair).
    void ActivateRagdoll();
    // Ends a crash; nothing without one.
    void ReEnableBike();
    void ResetBike();

    engine::SceneObject* characterRagdollInstance() const { return characterRagdollInstance_.get(); }
    engine::SceneObject* bikeRagdoll() const { return bikeRagdollInstance.get(); }
    bool crashed() const { return isRagdollActivated; }
    const engine::OperationTable& operations() const override;

  private:
    void setCameraTargetToRagdoll();
    void resetCameratoBike();
    void launchBodies(engine::SceneObject& o);
    engine::log::Once warned_;
    int activatedToken_ = 0, reEnabledToken_ = 0;
};

// Names the fifteen bodies of a ragdoll template. Nothing reads it at run time.
class RagdollReference : public engine::Behaviour {
  public:
    engine::Ref<engine::RigidBody> hips, leftUpperLeg, leftLowerLeg, leftFoot, rightUpperLeg, rightLowerLeg,
        rightFoot, chest, leftUpperArm, leftLowerArm, leftHand, rightUpperArm, rightLowerArm, rightHand, head;
};
