#pragma once
// The configuration records of VelmoraBikeController, set by the scene. Defaults are what a
// new bike starts with; a scene's bike (content/bikes) overrides what it needs.
#include <cstdint>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/curve.h"
#include "game/bike/transform_ref.h"

namespace engine {
class RigidBody;
class CapsuleCollider;
class AudioSource;
}  // namespace engine
class CameraController;
class RagdollActivator;

struct BikeReferences {
    TransformRef Rotator;           // carries the visible bike; its axes are the heading frame
    TransformRef WheelieTransform;  // pitched for wheelies
    TransformRef LeanTransform;     // rolled for leaning; its roll also weakens the springs
    TransformRef FrontWheelParent;  // wheel mounts: the rays start here
    TransformRef RearWheelParent;
    TransformRef FrontWheel;  // wheel meshes, children of their mounts
    TransformRef RearWheel;
    TransformRef BikeSteering;  // handlebar pivot
    engine::Ref<engine::RigidBody> BikeRb;
    engine::Ref<engine::CapsuleCollider> collider;
    std::string skidmarksTemplate;  // engine template names; empty when not assigned
    std::string tireSmokeTemplate;
    engine::Ref<CameraController> cameraController;
    engine::Ref<RagdollActivator> ragdollActivator;
};

struct BikeGeometry {
    float FrontWheelRadius = 0.5f;
    float FrontWheelWidth = 0.5f;
    float RearWheelRadius = 0.5f;
    float RearWheelWidth = 0.5f;    // also the skid-mark width
    float FrontWheelAngle = 15.0f;  // degrees; lengthens the wheel's ray, keep well below 90
    float RearWheelAngle = 0.0f;
};

struct BikeSuspension {
    float SpringForce = 100.0f;
    float DamperForce = 10.0f;
    float groundStickFactor = 0.2f;
    float MaxCompression = 0.5f;
};

struct BikeSettings {
    std::uint32_t drivableLayerMask = 0xFFFFFFFFu;
    float maxSpeed = 80.0f;
    float reverseMaxSpeed = 3.0f;
    float acceleration = 10.0f;
    float reverseAcceleration = 5.0f;
    float deceleration = 40.0f;
    float handBrakeDeceleration = 10.0f;
    float maxTurnAngle = 20.0f;
    bool useLerpTurning = false;
    float turnLerpSpeed = 5.0f;
    float steeringAnimationSpeed = 5.0f;
    bool canSteerInAir = false;
    bool canLeanInAir = false;
    float turnSpeedInAir = 50.0f;
    float maxLeanAngle = 40.0f;
    float leaningAnimationSpeed = 5.0f;
    float frictionCoefficient = 0.5f;
    float driftFrictionFactor = 0.5f;
    float driftTurnFactor = 2.0f;
    float rollingResistance = 1.0f;
    float gravity = 9.81f;
    float burnoutRotationSpeed = 10.0f;
    float burnoutSmoothness = 1.0f;
    float maxWheelieAngle = 30.0f;
    float wheelieAnimationSpeed = 3.0f;
    float alignRotatorSpeed_Ground = 10.0f;
    float alignRotatorSpeed_Air = 5.0f;
};

struct BikeCurves {
    engine::math::Curve AccelerationCurve{{0.0f, 1.0f}, {0.5f, 0.8f}, {1.0f, 0.5f}};
    engine::math::Curve ReverseAccelerationCurve{{0.0f, 1.0f}, {1.0f, 0.2f}};
    engine::math::Curve SteeringCurve{{0.0f, 1.0f}, {1.0f, 0.3f}};
    engine::math::Curve FrictionCurve{{0.0f, 1.0f}, {0.1f, 0.5f}, {1.0f, 0.1f}};
    engine::math::Curve LeanCurve{{0.0f, 0.2f}, {1.0f, 1.0f}};
};

struct BikeAudio {
    engine::Ref<engine::AudioSource> engineSound;
    engine::Ref<engine::AudioSource> gearShiftSound;
    float minPitch = 0.5f;
    float maxPitch = 2.0f;
    engine::Ref<engine::AudioSource> SkidSound;
};

struct BikeEvents {
    engine::Event<> OnTakeOff;   // the last wheel left the ground
    engine::Event<> OnGrounded;  // the first wheel touched it
    engine::Event<> OnGearChange;
};
