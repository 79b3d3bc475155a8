// The systems beside the ride: nitro and wheelie pacing, the tank, the rider's pose, the crash.
#include <gtest/gtest.h>

#include "bike_world.h"
#include "content/city/city_layers.h"
#include "content/models/rider.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "game/bike/bike_crash_detector.h"
#include "game/bike/bike_fuel_system.h"
#include "game/bike/biker_animation_controller.h"
#include "game/bike/camera_controller.h"
#include "game/bike/nitro_system.h"
#include "game/bike/ragdoll_activator.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "game/bike/wheelie_cooldown_system.h"

namespace {

namespace content = courier::content;

class RideSystemsTest : public BikeWorld {
  protected:
    void build(bool rider = false) {
        content::CourierBikeOptions o;
        o.inputProvider = false;
        if (rider) o.riderLook = &content::riderLooks()[1];
        o.crashLayers = engine::layerBit(content::layers::kBuilding);
        buildWorld(
            [&](engine::Scene& s) {
                button = &s.create("HoldButton").addComponent<UiButton_VLM_Kit>();
                panel = &s.create("LowFuelPanel");
            },
            {}, 0.0f, o);
        bike.nitro->NitroButton = button;
        bike.wheelie->WheelieButton = button;
        bike.fuel->lowFuelPanel = panel;
        stepFrames(1);
    }
    float followZ(size_t i) { return bike.cameras->cameras[i]->followStage()->followOffset.z; }
    int named(std::string_view prefix) {
        int n = 0;
        for (engine::SceneObject* r : engine.activeScene().roots())
            if (r->name().rfind(prefix, 0) == 0) ++n;
        return n;
    }
    UiButton_VLM_Kit* button = nullptr;
    engine::SceneObject* panel = nullptr;
};

TEST_F(RideSystemsTest, NitroBurstsCooldownsAndTheRefillWhileHeld) {
    build();
    NitroSystem& n = *bike.nitro;
    ASSERT_NE(n.particles(), nullptr);
    const float start = followZ(0);
    button->isPressed = true;
    // Held all along: 5 s bursts separated by 3 s cooldowns; the third burst's end refills.
    struct Phase {
        double at;  // seconds since the press
        bool active, cooldown;
        int count;
    };
    const Phase phases[] = {{2.5, true, false, 2},  {6.5, false, true, 2},  {10.5, true, false, 1},
                            {14.5, false, true, 1}, {18.5, true, false, 0}, {22.5, false, true, 3},
                            {26.5, true, false, 2}};
    double now = 0.0;
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.at);
        stepSeconds(p.at - now);
        now = p.at;
        EXPECT_EQ(n.IsNitroActive(), p.active);
        EXPECT_EQ(n.IsNitroOnCooldown(), p.cooldown);
        EXPECT_EQ(n.GetNitroCount(), p.count);
        EXPECT_EQ(n.particles()->isPlaying(), p.active);
        EXPECT_FLOAT_EQ(n.GetNitroSpeedMultiplier(), p.active ? 1.5f : 1.0f);
        // Mid-burst the gauge is half drained; mid-cooldown it is half refilled.
        EXPECT_NEAR(n.GetNitroFill01(), 0.5f, 0.05f);
        if (p.active) {
            for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(followZ(i), start - 2.0f, 0.05f);  // every camera
        } else {
            EXPECT_NEAR(followZ(0), start, 0.3f);
        }
    }
    EXPECT_EQ(logs.count("Nitro Reset"), 1);
    EXPECT_EQ(logs.count("Nitro activated! Remaining nitros: 0"), 1);
}

TEST_F(RideSystemsTest, WheelieRunsEndOnReleaseOrTimeAndNeedAFreshPress) {
    build();
    WheelieCooldownSystem& w = *bike.wheelie;
    button->isPressed = true;
    stepFrames(1);
    EXPECT_TRUE(w.IsWheelieActive());
    EXPECT_EQ(w.GetWheelieCount(), 2);
    button->isPressed = false;  // letting go ends the run at once
    stepFrames(1);
    EXPECT_FALSE(w.IsWheelieActive());
    EXPECT_TRUE(w.IsWheelieOnCooldown());
    EXPECT_FALSE(w.CanPerformWheelie());
    stepSeconds(3.1);
    EXPECT_TRUE(w.CanPerformWheelie());
    button->isPressed = true;
    stepSeconds(5.1);  // held past the longest run
    EXPECT_FALSE(w.IsWheelieActive());
    EXPECT_EQ(w.GetWheelieCount(), 1);
    stepSeconds(4.0);  // the cooldown is over, but the held button starts nothing
    EXPECT_FALSE(w.IsWheelieActive());
    button->isPressed = false;
    stepFrames(1);
    button->isPressed = true;
    stepFrames(1);
    EXPECT_TRUE(w.IsWheelieActive());
    EXPECT_EQ(w.GetWheelieCount(), 0);
    button->isPressed = false;
    stepFrames(1);
    EXPECT_EQ(w.GetWheelieCount(), 3);  // refilled as the last run ended
    EXPECT_EQ(logs.count("Wheelie Reset"), 1);
}

TEST_F(RideSystemsTest, FuelBurnsWithRidingTimeStopsAndHoldsTheBikeAndRefuelReleasesIt) {
    build();
    BikeFuelSystem& f = *bike.fuel;
    f.fuelDurationSeconds = 10.0f;
    stepSeconds(3.0);  // standing still burns nothing
    EXPECT_FLOAT_EQ(f.fuel(), 1.0f);
    EXPECT_FALSE(panel->activeSelf());
    hold({1, 0, 0, 0, 0, 0});
    ASSERT_TRUE(stepUntil([&] { return speed() > 0.5f; }, 3.0));
    const double from = engine.time().time;
    ASSERT_TRUE(stepUntil([&] { return f.outOfFuel(); }, 20.0));
    // Ten seconds of riding empty the tank, give or take the frames spent below 0.5 m/s.
    EXPECT_NEAR(engine.time().time - from, 10.0, 0.2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(c().canAccelerate);
    stepSeconds(2.0);  // still holding the throttle
    EXPECT_LT(speed(), 0.05f);
    f.CloseLowFuelPanel();
    stepSeconds(1.0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_LT(speed(), 0.05f);  // closing the panel is not a refuel
    f.OnRaceButtonClicked();
    EXPECT_TRUE(panel->activeSelf());
    f.Refuel();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(c().canAccelerate);
    stepSeconds(1.0);
    EXPECT_GT(speed(), 2.0f);
    // Below one second a tank lasts one second.
    f.fuelDurationSeconds = 0.2f;
    f.Refuel();
    ASSERT_TRUE(stepUntil([&] { return f.outOfFuel(); }, 3.0));
}

TEST_F(RideSystemsTest, RigTargetsFollowThePosesWithSpeedSteeringAndLean) {
    build(true);
    ASSERT_NE(bike.riderPose, nullptr);
    BikerAnimationController& a = *bike.riderPose;
    auto near = [](const TransformRef& t, const TransformRef& pose) {
        return glm::distance(t->position(), pose->position());
    };
    stepSeconds(2.0);
    EXPECT_LT(near(a.hipTarget_rig, a.hipIdleTarget), 0.02f);
    EXPECT_LT(near(a.leftLegTarget_rig, a.leftlegIdleTarget), 0.02f);
    // The hands sit on the grips at once, however the bars turn.
    EXPECT_LT(near(a.rightHandTarget_rig, a.rightHandTarget), 1e-4f);
    const glm::vec3 kneeRest = a.leftLegHint_rig->localPosition();
    hold({1, 0, 0, 0, 0, 0});
    ASSERT_TRUE(stepUntil([&] { return a.currentSpeed > 3.0f; }, 5.0));
    stepSeconds(1.0);
    EXPECT_LT(near(a.hipTarget_rig, a.hipNormalSpeedTarget), 0.05f);
    EXPECT_LT(near(a.leftLegTarget_rig, a.leftlegInMotionTarget), 0.1f);
    // Steering right: the bike leans right, the hip shifts and drops to the inside, the knees open.
    hold({1, 0, 0, 0, 1, 0});
    stepSeconds(1.0);
    ASSERT_LT(a.currentLeanAngle, -5.0f);
    EXPECT_GT(a.hipLeanBlend(), 0.9f);
    const glm::vec3 hipLocal = glm::inverse(a.hipNormalSpeedTarget->rotation()) *
                               (a.hipTarget_rig->position() - a.hipNormalSpeedTarget->position());
    EXPECT_GT(hipLocal.x, 0.02f);
    EXPECT_LT(hipLocal.y, -0.01f);
    EXPECT_LT(a.leftLegHint_rig->localPosition().x, kneeRest.x - 0.01f);
    EXPECT_LT(near(a.rightHandTarget_rig, a.rightHandTarget), 1e-4f);
}

TEST_F(RideSystemsTest, ACrashSpawnsOnePairAndReEnablingRemovesItUpright) {
    build(true);
    RagdollActivator& r = *bike.crash;
    r.ReEnableBike();  // no crash: nothing changes
    EXPECT_TRUE(bike.root->activeSelf());
    launch(10.0f);
    hold({1, 0, 0, 0, 1, 0});
    stepSeconds(0.5);
    const glm::vec3 v = body().velocity();
    r.ActivateRagdoll();
    EXPECT_FALSE(bike.root->activeSelf());
    EXPECT_EQ(named("CrashedBike"), 1);
    EXPECT_EQ(named("RiderRagdoll"), 1);
    ASSERT_NE(r.characterRagdollInstance(), nullptr);
    auto* hips = r.characterRagdollInstance()->getComponent<RagdollReference>()->hips.get();
    ASSERT_NE(hips, nullptr);
    EXPECT_NEAR(glm::distance(hips->velocity(), v), 0.0f, 0.01f);  // thrown with the bike
    // The cameras follow the ragdoll's hips.
    engine::Transform* hipsBone = &hips->transform();  // compared by address only once it is gone
    EXPECT_EQ(bike.cameras->cameras[0]->follow(), hipsBone);
    r.ActivateRagdoll();  // a second crash while crashed is ignored
    EXPECT_EQ(named("CrashedBike"), 1);
    stepSeconds(1.0);
    EXPECT_EQ(named("RiderRagdoll"), 1);
    const glm::vec3 where = position();
    r.ReEnableBike();
    stepFrames(1);
    EXPECT_TRUE(bike.root->activeSelf());
    EXPECT_EQ(named("CrashedBike"), 0);
    EXPECT_EQ(named("RiderRagdoll"), 0);
    EXPECT_LT(glm::distance(position(), where), 0.1f);
    EXPECT_LT(speed(), 0.3f);
    EXPECT_TRUE(c().canAccelerate);
    EXPECT_NE(bike.cameras->cameras[0]->follow(), hipsBone);
    EXPECT_EQ(bike.cameras->cameras[0]->follow(), c().bikeReferences.Rotator.get());
    hold({0, 0, 0, 0, 0, 0});
    stepSeconds(2.0);
    EXPECT_LT(speed(), 0.1f);  // at rest and upright: it does not fall over or drift
    EXPECT_NEAR(glm::dot(c().bikeReferences.LeanTransform->up(), glm::vec3(0, 1, 0)), 1.0f, 0.01f);
}

TEST_F(RideSystemsTest, AHardHitOnAWallCrashesAGentleOneDoesNot) {
    for (float speedIn : {4.0f, 14.0f}) {
        SCOPED_TRACE(speedIn);
        for (auto* root : engine.activeScene().roots()) engine.destroy(*root);
        stepFrames(1);
        build();
        engine.build([&](engine::Scene& s) {
            auto& wall = s.create("Wall");
            wall.setLayer(content::layers::kBuilding);
            wall.transform().setPosition({0.0f, 1.5f, 6.0f});
            wall.addComponent<engine::BoxCollider>().setSize({10.0f, 3.0f, 1.0f});
        });
        stepSeconds(1.0);
        launch(speedIn);  // and coast into the wall 6 m ahead
        stepSeconds(4.0);
        EXPECT_GT(position().z, 4.5f);  // it did reach the wall
        EXPECT_EQ(bike.crash->crashed(), speedIn > 10.0f);
    }
}

}  // namespace
