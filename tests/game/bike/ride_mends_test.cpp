// Faults the ride must never have: a drive lost for good, a NaN in the physics.
#include <gtest/gtest.h>

#include "bike_world.h"
#include "engine/core/scene.h"

namespace {

class RideMendsTest : public BikeWorld {};

TEST_F(RideMendsTest, GettingOffDuringAGearShiftLeavesTheDriveForTheNextRide) {
    buildWorld(nullptr);
    stepSeconds(1.0);
    hold({1, 0, 0, 0, 0, 0});
    ASSERT_TRUE(stepUntil([&] { return !c().canAccelerate; }, 5.0));  // the first upshift's pause
    bike.root->setActive(false);
    stepSeconds(1.0);
    bike.root->setActive(true);
    stepFrames(1);
    EXPECT_TRUE(c().canAccelerate);
    const float before = forwardSpeed();
    stepSeconds(1.0);
    EXPECT_GT(forwardSpeed(), before + 2.0f);
}

TEST_F(RideMendsTest, AZeroWheelbaseSkipsSteeringInsteadOfDividingByZero) {
    buildWorld(nullptr);
    c().bikeReferences.FrontWheel = c().bikeReferences.RearWheel;  // one transform for both wheels
    stepSeconds(1.0);
    launch(8.0f);
    hold({1, 0, 0, 0, 1, 0});
    stepSeconds(2.0);
    EXPECT_TRUE(std::isfinite(position().x) && std::isfinite(position().z));
    EXPECT_NEAR(heading(), 0.0f, 0.5f);  // no turn without a wheelbase
    EXPECT_EQ(logs.count(engine::log::Level::Warning, "share one point"), 1);
    // The references made right again, the bike steers.
    c().bikeReferences.FrontWheel = bike.parts.frontWheel;
    stepSeconds(1.0);
    EXPECT_GT(heading(), 5.0f);
}

}  // namespace

namespace {

class MissingEffectsTest : public BikeWorld {};

// A bike whose effect templates are missing says so once each and rides on without them.
TEST_F(MissingEffectsTest, MissingTemplatesAreLoggedOnceAndSkipped) {
    engine.build([&](engine::Scene& s) {
        courier::content::addGround(s, {0.0f, 300.0f}, {400.0f, 1000.0f});
        bike = courier::content::buildCourierBike(s, {}, 0.0f, plainBike());
        c().bikeReferences.skidmarksTemplate.clear();
        c().bikeReferences.tireSmokeTemplate = "NoSuchSmoke";
    });
    stepSeconds(1.0);
    launch(12.0f);
    hold({0, 0, 1, 1, 0, 0});  // a hand-brake slide that would lay marks and smoke
    stepSeconds(2.0);
    EXPECT_EQ(c().skidmarkController(), nullptr);
    EXPECT_EQ(logs.count(engine::log::Level::Warning, "no skid-mark template"), 1);
    EXPECT_EQ(logs.count(engine::log::Level::Warning, "NoSuchSmoke"), 1);
    EXPECT_TRUE(std::isfinite(position().z));
    EXPECT_GT(position().z, 5.0f);
}

}  // namespace
