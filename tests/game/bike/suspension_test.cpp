// Ground contact and suspension: resting still, wheels on the surface, flying off the kicker.
#include <gtest/gtest.h>

#include "bike_world.h"

namespace {

namespace m = engine::math;
using courier::content::addBump;
using courier::content::addHill;
using courier::content::addRamp;

class BikeSuspensionTest : public BikeWorld {};

struct RestCase {
    const char* name;
    float slope;    // degrees; 0 is flat ground
    float heading;  // 0 faces up the slope
    bool rolls;     // with no control held only rolling resistance acts, so a slope wins
};

class SlopeWorld : public BikeWorld {
  protected:
    void standOn(float slope, float heading) {
        for (auto* r : engine.activeScene().roots()) engine.destroy(*r);
        stepFrames(1);
        const float rise = 10.0f * std::tan(slope * m::kDeg2Rad);
        glm::vec3 at = slope > 0 ? glm::vec3(0.0f, rise, 10.0f) : glm::vec3(0.0f);
        buildWorld(
            [&](engine::Scene& s) {
                if (slope > 0) addHill(s, "Slope", {0.0f, 0.0f, 0.0f}, slope, 2.0f * rise, 10.0f, 12.0f);
            },
            at, heading);
    }
};

TEST_F(SlopeWorld, StandsOnTheFlatAndRollsDownSlopesWithNoControlHeld) {
    const RestCase cases[] = {{"flat", 0.0f, 0.0f, false},
                              {"uphill 15", 15.0f, 0.0f, true},
                              {"downhill 15", 15.0f, 180.0f, true},
                              {"across 15", 15.0f, 90.0f, false}};  // the tyres' side grip holds it
    for (const RestCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        standOn(rc.slope, rc.heading);
        stepSeconds(0.5);  // onto the springs
        const glm::vec3 start = position();
        stepSeconds(2.0);
        if (rc.rolls) {
            // Downhill whichever way it faces: backwards up the slope, forwards down it.
            EXPECT_GT(speed(), 1.0f);
            EXPECT_LT(position().y, start.y - 0.2f);
        } else {
            EXPECT_LT(glm::distance(position(), start), 0.01f);
            EXPECT_LT(speed(), 0.01f);
        }
        EXPECT_TRUE(c().frontWheelIsGrounded && c().rearWheelIsGrounded);
    }
}

TEST_F(SlopeWorld, TheHandBrakeHoldsABikeDownASlopeToACreep) {
    // The hand brake's force is capped at |v.z| / dt, so on a slope it settles where the cap meets
    // the pull down the slope: v = g sin(a) x dt, a few centimetres a second.
    for (float slope : {10.0f, 15.0f}) {
        SCOPED_TRACE(slope);
        standOn(slope, 180.0f);
        hold({0, 0, 1, 0, 0, 0});
        stepSeconds(3.0);
        const float creep = speed();
        const float expected = 9.81f * std::sin(slope * m::kDeg2Rad) * engine.time().fixedDeltaTime;
        EXPECT_NEAR(creep, expected, expected * 0.3f);
        EXPECT_LT(creep, 0.1f);
    }
}

TEST_F(BikeSuspensionTest, RaysAreAsLongAsTheWheelAngleMakesThem) {
    buildWorld(nullptr);
    stepFrames(1);
    const BikeGeometry& g = c().bikeGeometry;
    EXPECT_NEAR(VelmoraBikeControllerProbe::rayLengthFront(c()),
                g.FrontWheelRadius + g.FrontWheelRadius / std::cos(g.FrontWheelAngle * m::kDeg2Rad), 1e-6f);
    EXPECT_NEAR(VelmoraBikeControllerProbe::wheelbase(c()),
                c().bikeReferences.FrontWheel->position().z - c().bikeReferences.RearWheel->position().z,
                0.01f);
    // At rest the springs hold the body's weight: 9.81 = SpringForce x compression x 0.8.
    stepSeconds(3.0);
    const ::BikeSuspension& su = c().bikeSuspension;
    EXPECT_NEAR(VelmoraBikeControllerProbe::compressionTotal(c()),
                c().bikeSettings.gravity / (su.SpringForce * (1.0f - su.groundStickFactor)), 0.005f);
}

TEST_F(BikeSuspensionTest, TheLeanPivotsRollWeakensTheSpringsByItsCosine) {
    buildWorld(nullptr);
    stepSeconds(3.0);  // at rest on the springs
    engine::Transform& lean = *c().bikeReferences.LeanTransform;
    // One fixed step's upward acceleration from the springs (gravity taken back out).
    auto springs = [&] {
        c().onFixedStep();
        return VelmoraBikeControllerProbe::stepAcceleration(c()).y + c().bikeSettings.gravity;
    };
    const float upright = springs();
    ASSERT_GT(upright, 5.0f);
    const struct {
        const char* name;
        glm::vec3 euler;  // the pivot's local rotation, degrees
    } cases[] = {{"rolled right", {0.0f, 0.0f, 60.0f}},
                 {"rolled left", {0.0f, 0.0f, -60.0f}},
                 {"rolled on a pivot that is also turned", {0.0f, 30.0f, 60.0f}}};
    for (const auto& rc : cases) {
        SCOPED_TRACE(rc.name);
        lean.setLocalRotation(m::quatFromEuler(rc.euler));
        EXPECT_NEAR(springs(), upright * 0.5f, upright * 0.01f);  // cos 60 degrees
    }
}

struct RideCase {
    const char* name;
    float speed;
    std::function<void(engine::Scene&)> track;
};

TEST_F(BikeSuspensionTest, WheelsNeverSinkIntoTheSurface) {
    const RideCase cases[] = {
        {"hills of 10, 20 and 30 degrees", 9.0f,
         [](engine::Scene& s) {
             addHill(s, "Hill10", {0, 0, 10}, 10.0f, 2.0f, 5.0f, 6.0f);
             addHill(s, "Hill20", {0, 0, 45}, 20.0f, 2.0f, 5.0f, 6.0f);
             addHill(s, "Hill30", {0, 0, 70}, 30.0f, 2.0f, 5.0f, 6.0f);
         }},
        {"speed bumps", 12.0f,
         [](engine::Scene& s) {
             for (int i = 0; i < 6; ++i)
                 addBump(s, "Bump", {0.0f, 0.0f, 10.0f + 7.0f * float(i)}, 0.1f, 0.9f, 6.0f);
         }},
        {"kerbs", 8.0f,
         [](engine::Scene& s) {
             courier::content::addKerb(s, "Pavement", {0.0f, 0.0f, 20.0f}, 0.12f, 10.0f, 6.0f);
             courier::content::addKerb(s, "Kerb", {0.0f, 0.0f, 40.0f}, 0.12f, 0.3f, 6.0f);
         }},
    };
    for (const RideCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        for (auto* r : engine.activeScene().roots()) engine.destroy(*r);
        stepFrames(1);
        buildWorld(rc.track);
        stepSeconds(1.0);
        launch(rc.speed);
        float deepest = 0.0f, clearance = 1.0f;
        for (int i = 0; i < int(90.0f / rc.speed * 60.0f); ++i) {
            // Keep the pace up the hills: throttle below the target speed.
            hold({forwardSpeed() < rc.speed ? 1.0f : 0.0f, 0, 0, 0, 0, 0});
            stepFrames(1);
            for (bool front : {true, false}) deepest = std::max(deepest, tyreDepth(front));
            clearance = std::min(clearance, bodyClearance());
        }
        EXPECT_LT(deepest, 0.01f);
        // The body may scrape the crest of the 30 degree hill, as a real bike would; it must
        // not sink into anything.
        EXPECT_GT(clearance, -0.05f);
        EXPECT_GT(position().z, 85.0f);  // it made it over every piece
    }
}

TEST_F(BikeSuspensionTest, LeavesTheKickerAndLandsOnItsWheels) {
    buildWorld([](engine::Scene& s) { addRamp(s, "Kicker", {0.0f, 0.0f, 20.0f}, 1.2f, 5.0f, 5.0f); });
    int takeOffs = 0, landings = 0;
    c().bikeEvents.OnTakeOff.subscribe([&] { ++takeOffs; });
    c().bikeEvents.OnGrounded.subscribe([&] { ++landings; });
    stepSeconds(1.0);
    const int landingsAtRest = landings;
    launch(16.0f);
    float clearance = 10.0f, deepest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        hold({1, 0, 0, 0, 0, 0});
        stepFrames(1);
        clearance = std::min(clearance, bodyClearance());
        highest = std::max(highest, position().y);
        for (bool front : {true, false}) deepest = std::max(deepest, tyreDepth(front));
    }
    EXPECT_EQ(takeOffs, 1);
    EXPECT_EQ(landings - landingsAtRest, 1);
    EXPECT_GT(highest, 1.5f);  // it flew
    EXPECT_GT(clearance, 0.0f);
    EXPECT_LT(deepest, 0.01f);
    EXPECT_TRUE(c().bikeIsGrounded);
    EXPECT_GT(position().z, 40.0f);
}

}  // namespace
