/*
 * Turns the rider's input into motion in two loops. The fixed step takes the heading and the
 * velocity in the bike's frame, then gathers gravity, friction, drive and braking into one
 * acceleration that the body receives at the end. The frame step places the wheels on the ground,
 * aligns and turns the heading, and poses handlebar, lean, wheelie and tyres before sound and
 * marks. The loops share state: localBikeVelocity_ and the burnout flags come from the fixed step,
 * the two wheels' grounded flags from the frame. Both must pass referencesPresent() first, because
 * it fills the raw pointers in live_ that the steps use unchecked.
 */
#include "game/bike/velmora_bike_controller.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace m = engine::math;

namespace {

bool finite(float v) {
    return std::isfinite(v);
}

// Turns the heading about a world axis through the Rotator's own origin: only its rotation
// changes, so rotateAround's round trip of the position through the parent's inverse is not needed.
void turnRotator(glm::quat& heading, const glm::vec3& axis, float degrees) {
    // Multiplying from the left applies the turn after the heading, which makes the axis a world
    // axis; from the right it would be read in the bike's own frame.
    heading = m::angleAxis(degrees, axis) * heading;
}

// math::angleAxis about a unit world axis: the same rotation without normalising the axis again.
glm::quat turnAbout(float degrees, const glm::vec3& unitAxis) {
    // The axis must have length 1: any other length would give a quaternion that is not a unit
    // rotation.
    return glm::angleAxis(degrees * m::kDeg2Rad, unitAxis);
}

// math::angle(worldUp(), n) > degrees, decided on the cosine: the same double sums, no arc cosine.
bool tiltedBeyond(const glm::vec3& n, double degrees) {
    const double denom = std::sqrt(static_cast<double>(glm::dot(n, n)));
    // A normal of no length has no direction and counts as not tilted; it also must not reach the
    // division below.
    if (denom < 1e-15) return false;
    const double c = std::clamp(static_cast<double>(glm::dot(m::worldUp(), n)) / denom, -1.0, 1.0);
    // The cosine falls as the angle grows, so the comparison is reversed: for 20 degrees the limit
    // is about 0.94, and a normal 30 degrees off gives 0.87, which is beyond it.
    return c < std::cos(degrees * (3.14159265358979323846 / 180.0));
}

// Settled pivots are left alone: every write re-dirties the whole model below them.
void setLocalRotationIfChanged(engine::Transform& t, const glm::quat& q) {
    // Compared exactly, without a tolerance, so that a slow ease made of tiny steps is still
    // written until it stops changing.
    const glm::quat& now = t.localRotation();
    if (now.w == q.w && now.x == q.x && now.y == q.y && now.z == q.z) return;
    t.setLocalRotation(q);
}

}  // namespace

// ---- lifecycle ---------------------------------------------------------------------------------

void VelmoraBikeController::onCreate() {
    effects_.setUpTyreEffects();
}

void VelmoraBikeController::onStart() {
    if (engine::RigidBody* rb = bikeReferences.BikeRb.get()) rb->setUseGravity(false);  // we add our own
    contact_.wasGrounded = bikeIsGrounded;
    const BikeGeometry& g = bikeGeometry;
    // The cosines are taken once here, so later changes to the wheel angles or radii have no
    // effect on the ray lengths below.
    contact_.frontAngleCos_ = std::cos(g.FrontWheelAngle * m::kDeg2Rad);
    contact_.rearAngleCos_ = std::cos(g.RearWheelAngle * m::kDeg2Rad);
    // One radius plus the radius stretched by the ray's slant. A wheel of radius 0.3 at 60 degrees
    // gives 0.3 + 0.3 / 0.5 = 0.9; at 0 degrees it is 0.6, twice the radius. An angle of 90
    // degrees would make the length blow up.
    contact_.maxFrontRaycastDistance = g.FrontWheelRadius + g.FrontWheelRadius / contact_.frontAngleCos_;
    contact_.maxRearRaycastDistance = g.RearWheelRadius + g.RearWheelRadius / contact_.rearAngleCos_;
    BikeReferences& r = bikeReferences;
    if (r.FrontWheel && r.RearWheel) updateWheelbase(false);  // a 0 here is looked at again when steering
    if (r.Rotator) {
        contact_.projectedBikeForward = r.Rotator->forward();
        contact_.projectedBikeUp = r.Rotator->up();
        // Taken from the pose at start: the angle between the heading and the line from the rear
        // mount to the front one. AlignRotator turns the ground direction by it, so a bike whose
        // mounts differ in height is not pitched by that difference.
        if (r.FrontWheelParent && r.RearWheelParent)
            projectedForwardOffsetAngle =
                m::angle(r.Rotator->forward(),
                         m::normalize(r.FrontWheelParent->position() - r.RearWheelParent->position()));
    }
}

// The sum, the heading and the local velocity are set first because the steps below read or add to
// them. AddFriction and HandleAccelerationAndReverse run before HandleBurnoutAndRotation, so the
// burnout flags they test are those of the step before.
void VelmoraBikeController::onFixedStep() {
    if (!referencesPresent()) return;
    const float dtp = engine().time().fixedDeltaTime;
    stepAcceleration_ = glm::vec3(0.0f);
    stepHeading_ = live_.rotator->rotation();
    localBikeVelocity_ = glm::inverse(stepHeading_) * live_.body->velocity();
    AddGravity();
    contact_.calculateSuspensionParams();
    contact_.AddSuspension(dtp);
    AddFriction(dtp);
    HandleAccelerationAndReverse(dtp);
    HandleBurnoutAndRotation(dtp);
    gearbox_.UpdateGearShift();
    // The step's accelerations summed in the order they were added, as the body would sum them.
    live_.body->addForce(stepAcceleration_, engine::ForceMode::Acceleration);
}

void VelmoraBikeController::onFrame() {
    if (!referencesPresent()) return;
    const float dt = engine().time().deltaTime;
    const BikeGeometry& g = bikeGeometry;
    WorldPose front, rear;
    // Read before anything moves: the wheel placement and the surface fit below both start from
    // these poses.
    readMounts(front, rear);
    frontWheelIsGrounded = contact_.PlaceWheelOnGround(
        front, *live_.frontWheel, g.FrontWheelRadius, contact_.maxFrontRaycastDistance,
        contact_.frontWheelHit, contact_.groundNormal_front, dt);
    rearWheelIsGrounded = contact_.PlaceWheelOnGround(rear, *live_.rearWheel, g.RearWheelRadius,
                                                      contact_.maxRearRaycastDistance, contact_.rearWheelHit,
                                                      contact_.groundNormal_rear, dt);
    // The heading is carried as a local value through alignment, steering and burnout and written
    // once further down, so the model below it is dirtied at most once for the three.
    const glm::quat headingBefore = live_.rotator->rotation();
    contact_.calculateSurfaceParams(wheelPosition(front, *live_.frontMount, *live_.frontWheel),
                                    wheelPosition(rear, *live_.rearMount, *live_.rearWheel), headingBefore);
    glm::quat heading =
        AlignRotator(headingBefore, contact_.projectedBikeForward, contact_.projectedBikeUp, dt);

    CurrentSteerInput_ =
        (pressed(bikeInput.SteeringLeft) ? -1 : 0) + (pressed(bikeInput.SteeringRight) ? 1 : 0);
    // Must come before AddTurning, which turns by the currentSteerAngle worked out here.
    steeringAnimation(float(CurrentSteerInput_), dt);
    AddTurning(float(CurrentSteerInput_), dt, heading);
    // Without steering the lean eases back upright, even in the air. With steering in the air and
    // canLeanInAir off, neither call is made and the lean stays as it was at take-off.
    if (CurrentSteerInput_ == 0)
        leaningAnimation(0.0f, dt);
    else if (bikeIsGrounded || bikeSettings.canLeanInAir)
        leaningAnimation(float(CurrentSteerInput_), dt);
    ApplyBurnoutRotation(dt, heading);
    if (heading != headingBefore) live_.rotator->setRotation(heading);  // settled headings are not rewritten
    wheelieAnimation(dt);
    contact_.settleWheelsOnHits();
    tireAnimation(dt);
    gearbox_.UpdateEngineSound(dt);
    effects_.CalculateWheelSlips(front, rear);
    effects_.UpdateSkidmarks();
    effects_.UpdateTireSmoke();
    effects_.UpdateSkidSound();
}

void VelmoraBikeController::onDeactivate() {
    // The object's routines stop with it, so the pause would never hand the drive back.
    gearbox_.releaseShiftPause();
}

// ---- operations --------------------------------------------------------------------------------

void VelmoraBikeController::provideInput(const BikeInput& in) {
    // A NaN or an infinity in one control becomes 0 and the other controls are kept; let through,
    // it could spread into the body's velocity, from which it would not recover.
    auto clean = [](float v) { return finite(v) ? v : 0.0f; };
    bikeInput =
        BikeInput{clean(in.Accelerate),    clean(in.Reverse), clean(in.HandBrake), clean(in.SteeringLeft),
                  clean(in.SteeringRight), clean(in.Wheelie), clean(in.Nitro)};
}

void VelmoraBikeController::provideInput(float accelerate, float reverse, float handBrake, float steerLeft,
                                         float steerRight, float wheelie) {
    // Nitro is not among the arguments and takes its default value.
    provideInput(BikeInput{accelerate, reverse, handBrake, steerLeft, steerRight, wheelie});
}

void VelmoraBikeController::StartBike() {
    canAccelerate = true;
    engineStopped_ = false;
    if (engine::AudioSource* s = bikeAudio.engineSound.get()) s->mute = false;
}

void VelmoraBikeController::StopBike() {
    // Stops the drive but not the bike: HandleAccelerationAndReverse returns early, so it coasts
    // on under gravity and sideways friction.
    canAccelerate = false;
    engineStopped_ = true;
    if (engine::AudioSource* s = bikeAudio.engineSound.get()) s->mute = true;
}

const engine::OperationTable& VelmoraBikeController::operations() const {
    // Built on the first call and shared by every bike, since it holds member functions and no
    // object.
    static const engine::OperationTable t = engine::OperationTable::of<VelmoraBikeController>()
                                                .add("StartBike", &VelmoraBikeController::StartBike)
                                                .add("StopBike", &VelmoraBikeController::StopBike);
    return t;
}

void VelmoraBikeController::CurrntGearProperty(int gear) {
    gearbox_.CurrntGearProperty(gear);
}

glm::vec3 VelmoraBikeController::RotateVector(const glm::vec3& v, const glm::vec3& axis, float degrees) {
    return m::angleAxis(degrees, axis) * v;
}

// ---- frame steps -------------------------------------------------------------------------------

glm::quat VelmoraBikeController::AlignRotator(const glm::quat& heading, const glm::vec3& forward,
                                              const glm::vec3& up, float dt) {
    // Wheels in line with the heading (the usual model) need no turn: skip the rotation by 0.
    glm::vec3 f = projectedForwardOffsetAngle == 0.0f
                      ? forward
                      : RotateVector(forward, -(heading * m::worldRight()), projectedForwardOffsetAngle);
    glm::quat target = m::lookRotation(f, up);
    // Past the compression limit the rate jumps to 50, so at dt 0.02 the weight is 1 and the
    // heading takes the surface's direction within one frame instead of easing towards it.
    float rate =
        contact_.compression_Total > bikeSuspension.MaxCompression
            ? 50.0f
            : (bikeIsGrounded ? bikeSettings.alignRotatorSpeed_Ground : bikeSettings.alignRotatorSpeed_Air);
    return m::slerp(heading, target, rate * dt);
}

void VelmoraBikeController::steeringAnimation(float d, float dt) {
    const BikeSettings& s = bikeSettings;
    // The lock shrinks or grows with speed through the curve: with a maximum of 30 degrees and a
    // curve value of 0.5, the bike steers by 15.
    currentSteerAngle =
        s.maxTurnAngle * bikeCurves.SteeringCurve(std::fabs(localBikeVelocity_.z) / s.maxSpeed);
    // Under the handbrake the bar is shown at full lock the other way, as in a slide. Only the
    // picture changes: currentSteerAngle, which sets the real turn, keeps its sign.
    float shown = pressed(bikeInput.HandBrake) ? -s.maxTurnAngle : currentSteerAngle;
    engine::Transform& bar = *live_.steering;
    glm::quat target = turnAbout(shown * d, m::worldUp());
    setLocalRotationIfChanged(bar, m::slerp(bar.localRotation(), target, dt * s.steeringAnimationSpeed));
}

void VelmoraBikeController::AddTurning(float d, float dt, glm::quat& heading) {
    const BikeSettings& s = bikeSettings;
    // Eases the input from its last value instead of jumping. The result is stored even in the
    // air, so the turn carries on from there after landing.
    if (s.useLerpTurning) d = m::moveTowards(steerSmoother, d, dt * s.turnLerpSpeed);
    steerSmoother = d;
    if (bikeIsGrounded) {
        float factor = pressed(bikeInput.HandBrake) ? s.driftTurnFactor : 1.0f;
        float a = d * currentSteerAngle * m::kDeg2Rad;
        // Below 0.01 rad, about 0.57 degrees, the ride counts as straight. It also keeps tan(a)
        // away from 0, where the radius would become infinite.
        if (std::fabs(a) < 0.01f) return;
        // A wheelbase of 0 means it could not be measured yet, so it is tried again here, this
        // time with a warning on failure.
        if (wheelbase <= 0.0f && !updateWheelbase(true)) return;
        // The turn circle of a two-wheeler: wheelbase over the tangent of the steer angle. With a
        // wheelbase of 1.5 and 0.1 rad the radius is about 14.95; at speed 10 and dt 0.02 the yaw
        // is about 0.77 degrees. A negative speed flips the yaw, so reversing turns the other way.
        float radius = wheelbase / std::tan(a);
        float yaw = factor * localBikeVelocity_.z / radius * dt * m::kRad2Deg;
        turnRotator(heading, contact_.projectedBikeUp, yaw);
    } else if (s.canSteerInAir) {
        // In the air there is no turn circle: the yaw depends on the input and turnSpeedInAir
        // alone, not on the speed.
        turnRotator(heading, m::worldUp(), dt * s.turnSpeedInAir * steerSmoother);
    }
}

void VelmoraBikeController::leaningAnimation(float d, float dt) {
    const BikeSettings& s = bikeSettings;
    // Ten units a second: from upright to full input takes a tenth of a second, and from one side
    // to the other twice that.
    leanSmoother = m::moveTowards(leanSmoother, d, dt * 10.0f);
    float k = bikeCurves.LeanCurve(glm::length(localBikeVelocity_) / s.maxSpeed);
    // The side is carried by the sign of target and the amount by the absolute value of
    // leanSmoother. With a maximum of 40 and k of 1, an input of 0.5 gives 0.5 * -40 = -20
    // degrees, and -0.5 gives 20.
    float target = leanSmoother >= 0.0f ? -s.maxLeanAngle * k : s.maxLeanAngle * k;
    engine::Transform& lean = *live_.lean;
    glm::quat roll = turnAbout(std::fabs(leanSmoother) * target, m::worldForward());
    setLocalRotationIfChanged(lean, m::slerp(lean.localRotation(), roll, dt * s.leaningAnimationSpeed));
    // Holds the angle aimed at, not the eased one the pivot shows at this moment.
    currentLeanAngle_ = target * std::fabs(leanSmoother);
}

void VelmoraBikeController::ApplyBurnoutRotation(float dt, glm::quat& heading) {
    if (!isBournoutRotating) return;
    const float dtp = engine().time().fixedDeltaTime;
    // rotationAmount is the turn of one fixed step, so dt / dtp scales it to this frame. At 100
    // degrees a second and a step of 0.02 it is 2; a frame of 0.01 then turns 1 degree, times the
    // ramp in burnoutLerp.
    turnRotator(heading, m::worldUp(), (dt / dtp) * rotationAmount * rotationDirection * burnoutLerp);
}

void VelmoraBikeController::wheelieAnimation(float dt) {
    const BikeSettings& s = bikeSettings;
    engine::Transform& pivot = *live_.wheelie;
    float p = wheeliePitch_.of(pivot.localRotation());
    // Starting needs the rear wheel on the ground, ending needs the control released and the front
    // wheel down. Between release and touchdown the flag stays set while the pitch eases back.
    if (pressed(bikeInput.Wheelie) && rearWheelIsGrounded) isDoingWheelie = true;
    if (!pressed(bikeInput.Wheelie) && frontWheelIsGrounded) isDoingWheelie = false;
    // Level, unturned and staying level: every branch below would set the identity again.
    const glm::quat& now = pivot.localRotation();
    if (p == 0.0f && !isDoingWheelie && now.w == 1.0f && now.x == 0.0f && now.y == 0.0f && now.z == 0.0f)
        return;
    const float ease = m::clamp01(dt * s.wheelieAnimationSpeed);
    // Any of the three normals more than 20 degrees off level ends the wheelie and brings the
    // pivot down.
    if (tiltedBeyond(contact_.groundNormal_rear, 20.0) || tiltedBeyond(contact_.groundNormal_front, 20.0) ||
        tiltedBeyond(contact_.groundNormal, 20.0)) {
        // Remembered before the flag is cleared, because a wheelie cut short comes down at the
        // ground alignment rate and an ordinary return at the wheelie rate.
        bool wasWheelie = isDoingWheelie;
        isDoingWheelie = false;
        p = m::lerpAngle(p, 0.0f, wasWheelie ? m::clamp01(dt * s.alignRotatorSpeed_Ground) : ease);
    } else if (isDoingWheelie) {
        // A negative pitch about the right axis lifts the front. If the control is released before
        // the front wheel lands, the target is level.
        p = m::lerpAngle(p, pressed(bikeInput.Wheelie) ? -s.maxWheelieAngle : 0.0f, ease);
    } else {
        p = m::lerpAngle(p, 0.0f, ease);
    }
    // At exactly 0 the plain identity is written, which is what the early return above compares
    // against.
    setLocalRotationIfChanged(pivot,
                              p == 0.0f ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : turnAbout(p, m::worldRight()));
}

void VelmoraBikeController::tireAnimation(float dt) {
    const BikeGeometry& g = bikeGeometry;
    const float vz = localBikeVelocity_.z;
    // Rolling without slip: speed over radius is the turn rate. At speed 10, radius 0.3 and dt
    // 0.02 the wheel turns about 0.67 rad, or 38 degrees. A braked wheel is shown locked.
    float front = isApplyingBrake ? 0.0f : vz / g.FrontWheelRadius * dt * m::kRad2Deg;
    float rear = (isApplyingHandBrake || isApplyingBrake) ? 0.0f : vz / g.RearWheelRadius * dt * m::kRad2Deg;
    // A burnout also sets isApplyingBrake, so this must follow the line above to overrule the
    // lock: the rear wheel spins as if at top speed while the bike stands.
    if (isDoingBurnout_ && std::fabs(vz) < 1.0f)
        rear = bikeSettings.maxSpeed / g.RearWheelRadius * dt * m::kRad2Deg;
    // The axle is the mount's right, which is the wheel's local X: a turn about its own centre
    // needs no world pose at all. The product with a turn about X written out for the two
    // components it keeps (about the axle only); a wheel held still is left as it is.
    auto spin = [](engine::Transform& wheel, float degrees) {
        if (degrees == 0.0f) return;
        const float half = degrees * m::kDeg2Rad * 0.5f;
        const float c = std::cos(half), s = std::sin(half);
        const glm::quat& q = wheel.localRotation();
        // Correct only while the wheel's local rotation is a turn about X alone; a Y or Z part set
        // elsewhere would be dropped here.
        wheel.setLocalRotation(glm::quat(c * q.w - s * q.x, c * q.x + s * q.w, 0.0f, 0.0f));
    };
    spin(*live_.frontWheel, front);
    spin(*live_.rearWheel, rear);
}

// ---- physics steps -----------------------------------------------------------------------------

void VelmoraBikeController::AddGravity() {
    addAcceleration(-m::worldUp() * bikeSettings.gravity);
}

void VelmoraBikeController::AddFriction(float dtp) {
    if (!bikeIsGrounded || isBournoutRotating) return;
    const BikeSettings& s = bikeSettings;
    float factor = pressed(bikeInput.HandBrake) ? s.driftFrictionFactor : 1.0f;
    float k = bikeCurves.FrictionCurve(std::fabs(localBikeVelocity_.x / s.maxSpeed));
    // Dividing by the step length makes this the acceleration that removes a share of the sideways
    // speed in one step. With a coefficient and curve value of 1, a slide of 2 and a step of 0.02
    // it is -100, which takes off exactly 2.
    float a = -(localBikeVelocity_.x * s.frictionCoefficient) / dtp * k;
    addAcceleration(stepHeading_ * m::worldRight() * a * factor);
}

void VelmoraBikeController::HandleAccelerationAndReverse(float dtp) {
    // In a burnout the throttle and reverse are both held, so the drive is left out and the brake
    // in HandleBurnoutAndRotation acts instead.
    if (!bikeIsGrounded || !canAccelerate || isDoingBurnout_) return;
    const BikeSettings& s = bikeSettings;
    const BikeInput& in = bikeInput;
    const float z = localBikeVelocity_.z;
    const float speed = glm::length(localBikeVelocity_);
    float force = 0.0f;
    if (pressed(in.HandBrake)) {
        isApplyingHandBrake = true;
        // Pushes against the direction of travel; the clamp at the end keeps it from pushing past
        // standstill.
        force = z >= 0.0f ? -s.handBrakeDeceleration : s.handBrakeDeceleration;
    } else {
        isApplyingHandBrake = false;
        if (pressed(in.Accelerate)) {
            // Throttle while rolling backwards brakes at the fixed deceleration first; the
            // engine's curve takes over once the speed is no longer negative. The second argument
            // of min keeps one step from passing maxSpeed: at 49.9 of 50 and a step of 0.02 it
            // allows 5.
            if (z >= 0.0f)
                force = std::min(
                    s.acceleration * in.Accelerate * bikeCurves.AccelerationCurve(speed / s.maxSpeed),
                    (s.maxSpeed - z) / dtp);
            else
                force = s.deceleration;
            isApplyingBrake = z < 0.0f;
        } else if (pressed(in.Reverse)) {
            if (z >= 0.0f) {
                force = -s.deceleration;
                isApplyingBrake = true;
            } else {
                // The mirror of the throttle case, with both terms negative, so max picks the
                // weaker push. At -4.9 of a reverse limit of 5 and a step of 0.02 the limit is -5.
                force = std::max(-(s.reverseAcceleration * in.Reverse *
                                   bikeCurves.ReverseAccelerationCurve(speed / s.reverseMaxSpeed)),
                                 -(z + s.reverseMaxSpeed) / dtp);
                isApplyingBrake = false;
            }
        } else {
            // Adds its own acceleration to the step's sum, so force stays 0 here and the last line
            // of this method adds nothing.
            AddRollingResistance();
            isApplyingBrake = false;
        }
    }
    // z / dtp is the acceleration that stops the bike in exactly one step. At speed 0.1 and a step
    // of 0.02 that is 5, so a stronger handbrake is cut to 5 rather than throwing the bike
    // backwards.
    if (isApplyingHandBrake) force = std::clamp(force, -std::fabs(z / dtp), std::fabs(z / dtp));
    addAcceleration(contact_.forwardOnGround() * force);
}

void VelmoraBikeController::ApplyBrake() {
    slowAlongGround(bikeSettings.deceleration);
}

void VelmoraBikeController::AddRollingResistance() {
    slowAlongGround(bikeSettings.rollingResistance);
}

void VelmoraBikeController::slowAlongGround(float c) {
    const float z = localBikeVelocity_.z;
    glm::vec3 a = contact_.forwardOnGround() * (z >= 0.0f ? -c : c);
    // Below speed 1 the limit falls with the speed: with c of 10 and speed 0.2 the push is cut
    // from 10 to 2, and at rest to 0. Without it the full push would swing the bike back and forth
    // around standstill.
    float limit = c * std::fabs(z);
    float len = glm::length(a);
    if (len > limit) a *= len > 0.0f ? limit / len : 0.0f;
    addAcceleration(a);
}

void VelmoraBikeController::HandleBurnoutAndRotation(float dtp) {
    const BikeInput& in = bikeInput;
    const bool both = pressed(in.Accelerate) && pressed(in.Reverse);
    // The burnout needs both wheels down; swinging round also needs steering and a speed below 1.
    isDoingBurnout_ = both && frontWheelIsGrounded && rearWheelIsGrounded;
    isBournoutRotating = both && (pressed(in.SteeringLeft) || pressed(in.SteeringRight)) &&
                         glm::length(localBikeVelocity_) < 1.0f;
    if (!isDoingBurnout_) return;
    ApplyBrake();
    isApplyingBrake = true;
    if (!isBournoutRotating) {
        // Cleared whenever the bike burns out without swinging, so the next swing ramps up from 0
        // again.
        burnoutLerp = 0.0f;
        rotationAmount = 0.0f;
        return;
    }
    // With both directions held, left wins.
    rotationDirection = pressed(in.SteeringLeft) ? -1.0f : 1.0f;
    // Ramps from 0 to 1, so the swing builds up instead of starting at full speed;
    // ApplyBurnoutRotation uses the same ramp for the heading.
    burnoutLerp = m::moveTowards(burnoutLerp, 1.0f, dtp * bikeSettings.burnoutSmoothness);
    rotationAmount = bikeSettings.burnoutRotationSpeed * dtp;
    // The distance from the front wheel to the heading's origin: the farther back that origin
    // lies, the faster it must move sideways to circle the wheel. The velocity set below replaces
    // whatever the body had.
    float radius = glm::distance(live_.frontWheel->position(), live_.rotator->position());
    // The rear swings sideways about the front wheel.
    live_.body->setVelocity(-(rotationDirection * live_.rotator->right()) * radius * rotationAmount *
                            burnoutLerp);
}

// ---- helpers -----------------------------------------------------------------------------------

float VelmoraBikeController::EulerMemo::of(const glm::quat& q) {
    // The angle is worked out again only for a different quaternion. The comparison is exact, so
    // any write to the pivot, by this class or another, is noticed.
    if (q.w != rotation.w || q.x != rotation.x || q.y != rotation.y || q.z != rotation.z) {
        rotation = q;
        degrees = angle(q);
    }
    return degrees;
}

glm::vec3 VelmoraBikeController::wheelPosition(const WorldPose& mount,
                                               const engine::Transform& mountTransform,
                                               const engine::Transform& wheel) {
    // The short way holds only when the wheel hangs directly under the mount and the mount's pose
    // is rigid; otherwise the wheel's own world position is read.
    return mount.rigid && wheel.parent() == &mountTransform ? mount.transformPoint(wheel.localPosition())
                                                            : wheel.position();
}

void VelmoraBikeController::readMounts(WorldPose& front, WorldPose& rear) {
    mountPoses_.read(*live_.frontMount, *live_.rearMount, transform(), front, rear);
}

bool VelmoraBikeController::updateWheelbase(bool warn) {
    const BikeReferences& r = bikeReferences;
    wheelbase =
        r.FrontWheel && r.RearWheel ? glm::distance(r.FrontWheel->position(), r.RearWheel->position()) : 0.0f;
    // Anything up to 1e-4 counts as no wheelbase and is stored as 0, the value that makes
    // AddTurning measure again. Wheels that are moved apart later thus bring the steering back by
    // themselves.
    if (wheelbase > 1e-4f) return true;
    wheelbase = 0.0f;
    if (!warn) return false;
    // Both wheels on one point: no turn radius, so the bike rides straight rather than take a NaN.
    engine::log::warnOnce(wheelbaseWarned_, "wheelbase",
                          "{}: the wheels of '{}' share one point; no steering", className(),
                          object().name());
    return false;
}

void VelmoraBikeController::addAcceleration(const glm::vec3& a) {
    stepAcceleration_ += a;  // handed to the body once, at the end of the step
}

bool VelmoraBikeController::referencesPresent() {
    // Objects are destroyed only between frames: what the frame's first hook found holds for
    // the rest of that frame.
    const long frame = engine().time().frameCount;
    // The first hook of a frame looks the parts up and the later ones, fixed steps included, reuse
    // them. A reference reassigned in mid-frame is therefore picked up in the next frame.
    if (liveFrame_ == frame) return true;
    // Cleared before the checks and set only after all of them pass, so a failed lookup is never
    // taken for a good one and the next hook tries again.
    liveFrame_ = -1;
    const BikeReferences& r = bikeReferences;
    LiveParts& p = live_;
    p = LiveParts{r.Rotator.get(),          r.WheelieTransform.get(), r.LeanTransform.get(),
                  r.FrontWheelParent.get(), r.RearWheelParent.get(),  r.FrontWheel.get(),
                  r.RearWheel.get(),        r.BikeSteering.get(),     r.BikeRb.get()};
    if (!(p.rotator && p.wheelie && p.lean && p.frontMount && p.rearMount && p.frontWheel && p.rearWheel &&
          p.steering)) {
        // Names the first missing part in this order. All of them share one key in report(), so a
        // second missing part is not logged separately.
        const char* what = !p.rotator      ? "no Rotator (heading node)"
                           : !p.wheelie    ? "no WheelieTransform"
                           : !p.lean       ? "no LeanTransform"
                           : !p.frontMount ? "no FrontWheelParent"
                           : !p.rearMount  ? "no RearWheelParent"
                           : !p.frontWheel ? "no FrontWheel"
                           : !p.rearWheel  ? "no RearWheel"
                                           : "no BikeSteering";
        report("transforms", what);
        return false;
    }
    if (!p.body) {
        report("body", "no BikeRb (rigid body)");
        return false;
    }
    // Looked up once and then kept; it is reached only when every part is present.
    if (!world_) world_ = &engine::PhysicsWorld::get(engine());
    liveFrame_ = frame;
    return true;
}

void VelmoraBikeController::report(std::string_view key, const char* what) {
    // A bike without a sound asks every frame: the class name is spelled out only for the first.
    if (warnings_.seen(key)) return;
    engine::log::warnOnce(warnings_, key, "{}: {} on '{}'; skipped", className(), what, object().name());
}
