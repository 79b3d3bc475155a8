// Drive and handling on flat ground: throttle, brakes, reverse, steering, lean, wheelie,
// burnout, gears and the engine sound.
#include <gtest/gtest.h>

#include <limits>

#include "bike_world.h"
#include "engine/audio/audio_source.h"

namespace {

namespace m = engine::math;
using Probe = VelmoraBikeControllerProbe;

const BikeInput kThrottle{1, 0, 0, 0, 0, 0};
const BikeInput kReverse{0, 1, 0, 0, 0, 0};
const BikeInput kHandBrake{0, 0, 1, 0, 0, 0};
const BikeInput kNothing{};

class BikeDrive : public BikeWorld {
  protected:
    void SetUp() override {
        buildWorld(nullptr);
        stepSeconds(2.0);
    }
};

TEST_F(BikeDrive, ThrottleReachesTopSpeedAndNeverPassesIt) {
    const BikeSettings& s = c().bikeSettings;
    hold(kThrottle);
    stepSeconds(0.25);
    // From rest the drive adds acceleration x AccelerationCurve(0) = full acceleration.
    EXPECT_NEAR(forwardSpeed(), s.acceleration * 0.25f, 0.35f);
    float fastest = 0.0f, previous = 0.0f;
    bool neverSlower = true, driving = true;
    for (int i = 0; i < 12 * 60; ++i) {
        stepFrames(1);
        fastest = std::max(fastest, forwardSpeed());
        // Only the 0.3 s pauses of the gear shifts let the drag slow it.
        if (driving) neverSlower = neverSlower && forwardSpeed() >= previous - 0.01f;
        driving = c().canAccelerate;
        previous = forwardSpeed();
    }
    EXPECT_TRUE(neverSlower);
    EXPECT_NEAR(forwardSpeed(), s.maxSpeed, 0.05f);
    EXPECT_LE(fastest, s.maxSpeed + 0.01f);
    EXPECT_EQ(c().currentGear, int(c().gearSpeeds.size()));
}

TEST_F(BikeDrive, ReverseBrakesFromTopSpeedThenBacksUpToItsCap) {
    const BikeSettings& s = c().bikeSettings;
    launch(s.maxSpeed);
    hold(kReverse);
    double t = 0.0;
    while (forwardSpeed() > 0.0f && t < 10.0) {
        stepFrames(1);
        t += frameDelta;
        if (forwardSpeed() > 0.0f) {
            EXPECT_TRUE(Probe::applyingBrake(c()));
        }
    }
    // deceleration m/s² from maxSpeed, with the body's drag (at most drag x speed) helping a little.
    const float drag = courier::content::courierBikeTuning().drag;
    EXPECT_LE(t, s.maxSpeed / s.deceleration + 0.05);
    EXPECT_GE(t, s.maxSpeed / (s.deceleration + drag * s.maxSpeed) - 0.05);
    float slowest = 0.0f;
    for (int i = 0; i < 5 * 60; ++i) {
        stepFrames(1);
        slowest = std::min(slowest, forwardSpeed());
    }
    EXPECT_GE(slowest, -s.reverseMaxSpeed - 0.01f);
    EXPECT_NEAR(forwardSpeed(), -s.reverseMaxSpeed, 0.05f);
    EXPECT_FALSE(Probe::applyingBrake(c()));

    // Throttle while rolling backwards brakes at deceleration.
    hold(kThrottle);
    stepFrames(3);
    EXPECT_TRUE(Probe::applyingBrake(c()));
    EXPECT_TRUE(stepUntil([&] { return forwardSpeed() > 0.0f; }, s.reverseMaxSpeed / s.deceleration + 0.2));
}

TEST_F(BikeDrive, HandBrakeStopsButNeverReverses) {
    launch(10.0f);
    hold(kHandBrake);
    float slowest = 10.0f;
    for (int i = 0; i < 3 * 60; ++i) {
        stepFrames(1);
        slowest = std::min(slowest, forwardSpeed());
    }
    EXPECT_TRUE(Probe::applyingHandBrake(c()));
    EXPECT_GE(slowest, -0.01f);
    EXPECT_LT(forwardSpeed(), 0.05f);
}

TEST_F(BikeDrive, CoastingRollsToAStandstill) {
    launch(5.0f);
    hold(kNothing);
    stepSeconds(1.0);
    EXPECT_LT(forwardSpeed(), 5.0f - 0.8f);  // rolling resistance of 1 m/s², and drag
    EXPECT_GT(forwardSpeed(), 3.0f);
    stepSeconds(8.0);
    EXPECT_LT(speed(), 0.01f);
}

struct SteerCase {
    const char* name;
    float speed;
    BikeInput input;
    int turn;  // sign of the heading change: + is to the right
    int lean;  // sign of currentLeanAngle
};

TEST_F(BikeDrive, SteeringTurnsAndLeansTheRightWay) {
    const SteerCase cases[] = {
        {"right, forwards", 8.0f, {0, 0, 0, 0, 1, 0}, +1, -1},
        {"left, forwards", 8.0f, {0, 0, 0, 1, 0, 0}, -1, +1},
        {"right, backwards", -2.5f, {0, 1, 0, 0, 1, 0}, -1, -1},
        {"right, at rest", 0.0f, {0, 0, 0, 0, 1, 0}, 0, -1},
        {"both, forwards", 8.0f, {0, 0, 0, 1, 1, 0}, 0, 0},
    };
    for (const SteerCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        for (auto* r : engine.activeScene().roots()) engine.destroy(*r);
        stepFrames(1);
        buildWorld(nullptr);
        stepSeconds(2.0);
        launch(sc.speed);
        const float before = heading();
        hold(sc.input);
        stepSeconds(0.5);
        const float turned = m::deltaAngle(before, heading());
        if (sc.turn == 0)
            EXPECT_NEAR(turned, 0.0f, 0.05f);
        else
            EXPECT_GT(turned * float(sc.turn), 3.0f);
        EXPECT_EQ(c().CurrentSteerInput(), sc.input.SteeringRight - sc.input.SteeringLeft);
        if (sc.lean == 0) {
            EXPECT_NEAR(c().currentLeanAngle(), 0.0f, 1e-4f);
        } else {
            EXPECT_GT(c().currentLeanAngle() * float(sc.lean), 1.0f);
            // The lean pivot rolls the same way: leaning right lowers its right side.
            EXPECT_GT(c().bikeReferences.LeanTransform->right().y * float(sc.lean), 0.01f);
        }
    }
}

TEST_F(BikeDrive, TurnRateFollowsTheBicycleModel) {
    launch(6.0f);
    hold({1, 0, 0, 0, 1, 0});
    stepSeconds(1.0);
    // yaw rate = v / R with R = wheelbase / tan(steer angle)
    const float v = forwardSpeed();
    const float before = heading();
    stepFrames(6);
    const float rate = m::deltaAngle(before, heading()) / float(6 * frameDelta);
    const BikeSettings& s = c().bikeSettings;
    const float angle = s.maxTurnAngle * c().bikeCurves.SteeringCurve(std::fabs(v) / s.maxSpeed);
    const float expected = v * std::tan(angle * m::kDeg2Rad) / Probe::wheelbase(c()) * m::kRad2Deg;
    EXPECT_NEAR(rate, expected, expected * 0.05f);
}

TEST_F(BikeDrive, WheelieLiftsTheFrontOnlyWhileTheRearIsDown) {
    launch(6.0f);
    hold({1, 0, 0, 0, 0, 1});
    stepSeconds(1.5);
    EXPECT_TRUE(c().isDoingWheelie);
    const float pitch = c().bikeReferences.WheelieTransform->localEulerAngles().x;
    EXPECT_NEAR(m::deltaAngle(0.0f, pitch), -c().bikeSettings.maxWheelieAngle, 3.0f);
    EXPECT_FALSE(c().frontWheelIsGrounded);
    EXPECT_TRUE(c().rearWheelIsGrounded);

    // Released: the front comes down and the wheelie ends when it touches.
    hold({1, 0, 0, 0, 0, 0});
    EXPECT_TRUE(stepUntil([&] { return !c().isDoingWheelie; }, 3.0));
    EXPECT_TRUE(c().frontWheelIsGrounded);
}

TEST_F(BikeDrive, NoWheelieInTheAir) {
    body().setPosition(position() + glm::vec3(0.0f, 4.0f, 0.0f));
    hold({0, 0, 0, 0, 0, 1});
    stepFrames(10);
    EXPECT_FALSE(c().bikeIsGrounded);
    EXPECT_FALSE(c().isDoingWheelie);
}

TEST_F(BikeDrive, BurnoutHoldsTheBikeAndPivotsWithSteering) {
    hold({1, 1, 0, 0, 0, 0});
    stepSeconds(1.0);
    EXPECT_TRUE(c().isDoingBurnout());
    EXPECT_LT(speed(), 0.05f);
    const glm::quat rearBefore = c().bikeReferences.RearWheel->localRotation();
    stepFrames(1);
    // The rear spins at maxSpeed / radius while the bike stands still.
    const float spun = m::quatAngle(rearBefore, c().bikeReferences.RearWheel->localRotation());
    const float expected =
        c().bikeSettings.maxSpeed / c().bikeGeometry.RearWheelRadius * float(frameDelta) * m::kRad2Deg;
    EXPECT_NEAR(spun, expected, 1.0f);

    // With steering it pivots, ramping in over 1 / burnoutSmoothness seconds.
    hold({1, 1, 0, 0, 1, 0});
    stepSeconds(1.0 / c().bikeSettings.burnoutSmoothness + 0.2);
    EXPECT_TRUE(Probe::burnoutRotating(c()));
    const float before = heading();
    stepSeconds(1.0);
    EXPECT_NEAR(m::deltaAngle(before, heading()), c().bikeSettings.burnoutRotationSpeed, 1.0f);

    // Not in the air.
    hold(kNothing);
    stepSeconds(1.0);
    body().setPosition(position() + glm::vec3(0.0f, 4.0f, 0.0f));
    hold({1, 1, 0, 0, 0, 0});
    stepFrames(10);
    EXPECT_FALSE(c().isDoingBurnout());
}

TEST_F(BikeDrive, GearsChangeAtTheirThresholds) {
    int announced = 0;
    c().bikeEvents.OnGearChange.subscribe([&] { ++announced; });
    hold(kThrottle);
    int gear = c().currentGear;
    const auto& speeds = c().gearSpeeds;
    for (int i = 0; i < 30 * 60; ++i) {
        stepFrames(1);
        if (c().currentGear == gear) continue;
        SCOPED_TRACE(c().currentGear);
        // A change up to g happens on the step where the speed has just passed gearSpeeds[g - 1].
        ASSERT_EQ(c().currentGear, gear + 1);
        EXPECT_GT(speed(), float(speeds[size_t(c().currentGear - 1)]));
        EXPECT_LT(speed(), float(speeds[size_t(c().currentGear - 1)]) + 0.2f);
        EXPECT_FALSE(c().canAccelerate);  // the drive pauses for the shift
        gear = c().currentGear;
    }
    EXPECT_EQ(gear, int(speeds.size()));
    EXPECT_EQ(announced, int(speeds.size()) - 1);  // gear 1 is announced at rest, without a shift
}

TEST_F(BikeDrive, EnginePitchFollowsTheRevsAndStuttersAgainstTheBrake) {
    engine::AudioSource& sound = *c().bikeAudio.engineSound;
    const BikeAudio& a = c().bikeAudio;
    EXPECT_NEAR(sound.pitch(), a.minPitch, 1e-4f);  // idling
    EXPECT_NEAR(sound.volume(), 0.5f, 1e-4f);

    hold(kThrottle);
    stepSeconds(1.0);
    EXPECT_NEAR(sound.volume(), 1.0f, 1e-4f);  // it climbs 0.01 a frame under power
    stepSeconds(12.0);
    // At the top of the last gear the ratio is speed / maxSpeed = 1.
    EXPECT_NEAR(sound.pitch(), a.maxPitch, 0.01f);

    // Stopped, it idles at the bottom; revving in a burnout climbs to the top, where the
    // limiter knocks it back by 0.2.
    hold(kReverse);
    ASSERT_TRUE(stepUntil([&] { return forwardSpeed() < 0.0f; }, 5.0));
    hold(kNothing);
    stepSeconds(3.0);
    EXPECT_NEAR(sound.pitch(), a.minPitch, 0.01f);
    hold({1, 1, 0, 0, 0, 0});
    float highest = 0.0f;
    int drops = 0;
    float last = sound.pitch();
    for (int i = 0; i < 4 * 60; ++i) {
        stepFrames(1);
        highest = std::max(highest, sound.pitch());
        if (sound.pitch() < last - 0.1f) ++drops;
        last = sound.pitch();
    }
    EXPECT_LE(highest, a.maxPitch);
    EXPECT_GT(highest, a.maxPitch - 0.25f);
    EXPECT_GE(drops, 3);
}

TEST_F(BikeDrive, StopBikeCutsOnlyTheDrive) {
    c().StopBike();
    EXPECT_TRUE(c().bikeAudio.engineSound->mute);
    hold(kThrottle);
    stepSeconds(1.0);
    EXPECT_LT(speed(), 0.01f);
    c().StartBike();
    EXPECT_FALSE(c().bikeAudio.engineSound->mute);
    stepSeconds(0.5);
    EXPECT_GT(forwardSpeed(), 2.0f);
}

TEST_F(BikeDrive, NonFiniteControlsCountAsReleased) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    c().provideInput(BikeInput{nan, inf, -inf, nan, inf, nan, -inf});
    EXPECT_EQ(c().bikeInput, BikeInput{});
    stepSeconds(0.5);
    EXPECT_LT(speed(), 0.01f);
}

}  // namespace
