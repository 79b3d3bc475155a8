#pragma once
// The arcade motorbike. One rigid body floats on two ray-cast springs; the wheels are only
// meshes placed where the rays meet the ground. Heading and tilt live in the Rotator child:
// steering yaws it, and every frame it turns towards the line between the wheels, upright to the
// ground. Forces are accelerations (mass plays no part) added in the fixed step; contact is
// sampled once per frame and reused by every fixed step until the next frame.
//
// The controller is the front the scene, the other bike systems and autoplay use, and it does the
// drive and handling itself (throttle, brakes, friction, steering, lean, wheelie, burnout); its
// parts, each a plain class it owns, do the rest:
//   bike_ground_contact.*  the wheel rays, the surface frame, the suspension and the snap
//   bike_gearbox.*         the gears, the shift pause and the engine's sound
//   bike_tyre_effects.*    the tyres' slip, skid marks, smoke and the skid sound
#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "game/bike/bike_gearbox.h"
#include "game/bike/bike_ground_contact.h"
#include "game/bike/bike_input.h"
#include "game/bike/bike_records.h"
#include "game/bike/bike_tyre_effects.h"
#include "game/bike/body_relative_pose.h"

namespace engine {
class PhysicsWorld;
}  // namespace engine

class VelmoraBikeController : public engine::Behaviour {
  public:
    // ---- configuration, set by the scene ----
    BikeInput bikeInput;
    BikeReferences bikeReferences;
    BikeGeometry bikeGeometry;
    BikeSuspension bikeSuspension;
    BikeSettings bikeSettings;
    BikeCurves bikeCurves;
    BikeAudio bikeAudio;
    std::array<int, 5> gearSpeeds{40, 80, 120, 160, 220};
    int currentGear = 1;
    // A gear is kept until the speed falls this far below its threshold, so the 0.3 s pause of
    // an upshift on a climb does not drop straight back and hunt between two gears.
    float gearDownshiftMargin = 1.5f;
    BikeEvents bikeEvents;

    float projectedForwardOffsetAngle = 0.0f;
    bool bikeIsGrounded = false;
    bool frontWheelIsGrounded = false;
    bool rearWheelIsGrounded = false;
    bool isDoingWheelie = false;
    bool canAccelerate = true;

  private:
    // Drive and handling.
    float wheelbase = 0.0f;
    glm::vec3 localBikeVelocity_{0.0f};
    int CurrentSteerInput_ = 0;
    bool isApplyingBrake = false;
    bool isApplyingHandBrake = false;
    float currentSteerAngle = 0.0f;
    float steerSmoother = 0.0f;
    bool isDoingBurnout_ = false;
    bool isBournoutRotating = false;
    float burnoutLerp = 0.0f;
    float rotationAmount = 0.0f;
    float rotationDirection = 0.0f;
    float leanSmoother = 0.0f;
    float currentLeanAngle_ = 0.0f;

  public:
    // ---- read-only state for other parts ----
    // The body's velocity in the Rotator's axes: z is the signed forward speed.
    const glm::vec3& localBikeVelocity() const { return localBikeVelocity_; }
    int CurrentSteerInput() const { return CurrentSteerInput_; }
    SkidmarkController* skidmarkController() const { return effects_.skidmarkController(); }
    bool isDoingBurnout() const { return isDoingBurnout_; }
    float currentLeanAngle() const { return currentLeanAngle_; }
    int CurrntGearProperty() const { return gearbox_.CurrntGearProperty(); }
    // Announces a gear: dips the engine, and while riding forward under power plays the shift.
    void CurrntGearProperty(int gear);

    // ---- lifecycle, in engine order ----
    void onCreate() override;
    void onStart() override;
    void onFixedStep() override;
    void onFrame() override;
    // Getting off mid-shift must not leave the drive cut for the next ride.
    void onDeactivate() override;

    // ---- operations ----
    // Takes the frame's command into bikeInput. NaN or infinite values count as 0.
    void provideInput(const BikeInput& input);
    // The six controls in this order, as a command without nitro.
    void provideInput(float accelerate, float reverse, float handBrake, float steerLeft, float steerRight,
                      float wheelie);
    void StartBike();
    void StopBike();
    // Between StopBike and StartBike: the engine is off (the HUD offers to start it).
    bool engineStopped() const { return engineStopped_; }
    const engine::OperationTable& operations() const override;

    // Returns v turned about axis by degrees.
    static glm::vec3 RotateVector(const glm::vec3& v, const glm::vec3& axis, float degrees);

  private:
    friend struct VelmoraBikeControllerProbe;  // tests read the run-time state
    friend class BikeTyreEffects;
    friend class BikeGearbox;
    friend class BikeGroundContact;

    // Frame steps.
    // The heading steps take and return the Rotator's world rotation; onFrame writes it once.
    glm::quat AlignRotator(const glm::quat& heading, const glm::vec3& forward, const glm::vec3& up, float dt);
    void steeringAnimation(float d, float dt);
    void AddTurning(float d, float dt, glm::quat& heading);
    void leaningAnimation(float d, float dt);
    void ApplyBurnoutRotation(float dt, glm::quat& heading);
    void wheelieAnimation(float dt);
    void tireAnimation(float dt);

    // Physics steps.
    void AddGravity();
    void AddFriction(float dtp);
    void HandleAccelerationAndReverse(float dtp);
    void ApplyBrake();
    void AddRollingResistance();
    // Against the forward speed along the ground at c m/s², never more than c times that speed.
    void slowAlongGround(float c);
    void HandleBurnoutAndRotation(float dtp);

    // Both wheel mounts' world poses.
    void readMounts(WorldPose& front, WorldPose& rear);
    // World position of a wheel from its mount's pose (its parent, as the model builds it).
    static glm::vec3 wheelPosition(const WorldPose& mount, const engine::Transform& mountTransform,
                                   const engine::Transform& wheel);
    void addAcceleration(const glm::vec3& a);
    // Wheelbase from the wheel references as they stand; false (logged once) while it is 0.
    bool updateWheelbase(bool warn);
    bool pressed(float value) const { return value > 0.0f; }
    // False (after logging once) when a reference every step needs is missing.
    bool referencesPresent();
    // Logs a missing scene reference once per bike; the caller skips the step that needed it.
    void report(std::string_view key, const char* what);

    engine::PhysicsWorld* world_ = nullptr;
    // The references every step needs, resolved by referencesPresent() once a frame, by the
    // frame's first hook: objects are destroyed only between frames, so the handles are checked once.
    struct LiveParts {
        engine::Transform* rotator = nullptr;
        engine::Transform* wheelie = nullptr;
        engine::Transform* lean = nullptr;
        engine::Transform* frontMount = nullptr;
        engine::Transform* rearMount = nullptr;
        engine::Transform* frontWheel = nullptr;
        engine::Transform* rearWheel = nullptr;
        engine::Transform* steering = nullptr;
        engine::RigidBody* body = nullptr;
    };
    LiveParts live_;
    long liveFrame_ = -1;                            // the frame live_ was resolved for
    glm::vec3 stepAcceleration_{0.0f};               // what this fixed step has added so far
    glm::quat stepHeading_{1.0f, 0.0f, 0.0f, 0.0f};  // the Rotator's world rotation in this fixed step
    // One Euler angle of a pivot's local rotation, worked out again only when the rotation changed.
    struct EulerMemo {
        float (*angle)(const glm::quat&);
        glm::quat rotation{0.0f, 0.0f, 0.0f, 0.0f};
        float degrees = 0.0f;
        float of(const glm::quat& q);
    };
    EulerMemo wheeliePitch_{&engine::math::eulerXFromQuat};
    EulerMemo leanRoll_{&engine::math::eulerZFromQuat};
    // The wheel mounts' poses: read through the body between frames, when only the body moves.
    WheelMountPoses mountPoses_;
    engine::log::Once warnings_;  // missing references already logged, by kind
    engine::log::Once wheelbaseWarned_;
    BikeGroundContact contact_{*this};
    BikeTyreEffects effects_{*this};
    BikeGearbox gearbox_{*this};
    bool engineStopped_ = false;
};
