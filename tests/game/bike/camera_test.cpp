// The bike's camera rig: cycling views, the field of view with speed, the shake above its speed,
// retargeting, names, and missing references.
#include <gtest/gtest.h>

#include "bike_world.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/scene.h"
#include "game/bike/camera_controller.h"
#include "game/contracts/scene_names.h"
#include "ui_helpers.h"

namespace {

namespace m = engine::math;

class BikeCameraTest : public BikeWorld {
  protected:
    void SetUp() override {
        courier::content::CourierBikeOptions o = plainBike();
        o.cameraRig = true;
        buildWorld(nullptr, {}, 0.0f, o);
        stepSeconds(1.0);
    }
    CameraController& rig() { return *bike.cameras; }
    engine::VirtualCamera& cam(int i) { return *rig().cameras[size_t(i)]; }
    int liveCamera() {
        int live = -1;
        for (int i = 0; i < int(rig().cameras.size()); ++i)
            if (cam(i).isLive()) {
                EXPECT_EQ(live, -1) << "two live cameras";
                live = i;
            }
        return live;
    }
};

TEST_F(BikeCameraTest, NamesItselfAfterTheBikeAndLeavesIt) {
    EXPECT_EQ(rig().object().name(), "CameraController__CourierBike");
    EXPECT_EQ(rig().transform().parent(), nullptr);
    EXPECT_EQ(CameraController::RemovePrefix("VLM_Kit_Bike", names::kBikeNamePrefix), "_Bike");
    EXPECT_EQ(CameraController::RemovePrefix("MyVLM_Kit", names::kBikeNamePrefix), "MyVLM_Kit");
}

TEST_F(BikeCameraTest, SwitchingCyclesAndWraps) {
    const int n = int(rig().cameras.size());
    ASSERT_EQ(n, 4);  // chase, near, high and helmet
    EXPECT_EQ(liveCamera(), 0);
    for (int i = 1; i <= n; ++i) {
        courier::test::typeKey(engine, engine::Key::C);
        EXPECT_EQ(rig().currentCameraIndex, i % n);
        EXPECT_EQ(liveCamera(), i % n);
    }
}

TEST_F(BikeCameraTest, FieldOfViewWidensWithSpeedAndShakeStartsAtItsSpeed) {
    const float maxSpeed = c().bikeSettings.maxSpeed;
    const float threshold = rig().speedThresholdForShake;
    hold({1, 0, 0, 0, 0, 0});
    bool shookBelow = false, stillAbove = false;
    float lowest = 1000.0f, highest = 0.0f;
    for (int i = 0; i < 14 * 60; ++i) {
        stepFrames(1);
        const float s = glm::length(c().localBikeVelocity());
        const float fov = cam(0).fieldOfView;
        lowest = std::min(lowest, fov);
        highest = std::max(highest, fov);
        if (s <= threshold && rig().shaking()) shookBelow = true;
        if (s > threshold + 0.01f && !rig().shaking()) stillAbove = true;
        if (rig().shaking()) {
            // Halfway from the threshold to top speed the gains are half of the full shake.
            const float t = m::clamp01((s - threshold) / (maxSpeed - threshold));
            EXPECT_NEAR(cam(0).noise()->amplitudeGain, rig().shakeAmplitude * t, 1e-4f);
            EXPECT_NEAR(cam(0).noise()->frequencyGain, rig().shakeFrequency * t, 1e-4f);
        }
    }
    EXPECT_FALSE(shookBelow);
    EXPECT_FALSE(stillAbove);
    EXPECT_GE(lowest, rig().minFOV);
    EXPECT_LE(highest, rig().maxFOV);
    EXPECT_NEAR(highest, rig().maxFOV, 0.1f);  // eased all the way out at top speed

    // A switch stops the shake; the next frame's update shakes the new camera.
    rig().SwitchCamera();
    EXPECT_FALSE(rig().shaking());
    EXPECT_EQ(cam(0).noise()->amplitudeGain, 0.0f);
    stepFrames(1);
    EXPECT_TRUE(rig().shaking());
    EXPECT_GT(cam(1).noise()->amplitudeGain, 0.0f);
    EXPECT_EQ(cam(0).noise()->amplitudeGain, 0.0f);

    // Braking back to rest eases the lens back in.
    hold({0, 1, 0, 0, 0, 0});
    ASSERT_TRUE(stepUntil([&] { return forwardSpeed() < 0.0f; }, 5.0));
    hold({});
    stepSeconds(3.0);
    EXPECT_FALSE(rig().shaking());
    EXPECT_NEAR(cam(1).fieldOfView, rig().minFOV, 0.5f);
}

TEST_F(BikeCameraTest, RetargetsAndRestores) {
    engine::SceneObject& ragdoll = engine.create("Hips");
    engine::Transform* startFollow = cam(0).follow();
    rig().SetCameratarget(&ragdoll.transform(), &ragdoll.transform());
    for (auto& ref : rig().cameras) {
        EXPECT_EQ(ref->follow(), &ragdoll.transform());
        EXPECT_EQ(ref->lookAt(), &ragdoll.transform());
    }
    rig().resetCameratarget();
    EXPECT_EQ(cam(0).follow(), startFollow);
    EXPECT_NE(cam(0).lookAt(), &ragdoll.transform());
}

class BikeMissingReferences : public BikeWorld {};

TEST_F(BikeMissingReferences, AreLoggedOnceAndSkipped) {
    buildWorld(nullptr, {}, 0.0f, [] {
        auto o = plainBike();
        o.sounds = false;
        return o;
    }());
    CameraController* lone = nullptr;
    engine.build([&](engine::Scene& s) { lone = &s.create("LoneRig").addComponent<CameraController>(); });
    c().bikeReferences.Rotator = nullptr;
    stepSeconds(1.0);
    EXPECT_EQ(logs.count("VelmoraBikeController: no Rotator"), 1);
    EXPECT_EQ(logs.count("CameraController: no bike controller"), 1);
    // Each kind of missing reference once per rig, however often it is met.
    for (int i = 0; i < 3; ++i) {
        lone->SwitchCamera();
        lone->SetCameratarget(nullptr, nullptr);
    }
    EXPECT_EQ(logs.count("CameraController: no cameras to switch between on 'LoneRig'"), 1);
    EXPECT_EQ(logs.count("CameraController: no camera target given on 'LoneRig'"), 1);
    // The rest of the bike still stands; nothing else reported.
    EXPECT_EQ(logs.count(engine::log::Level::Error, ""), 0);

    // Without audio sources the ride goes on in silence, reported once.
    for (auto* r : engine.activeScene().roots()) engine.destroy(*r);
    stepFrames(1);
    logs.clear();
    buildWorld(nullptr, {}, 0.0f, [] {
        auto o = plainBike();
        o.sounds = false;
        return o;
    }());
    hold({1, 0, 0, 0, 0, 0});
    stepSeconds(2.0);
    EXPECT_EQ(logs.count("VelmoraBikeController: no engine sound"), 1);
    EXPECT_GT(forwardSpeed(), 5.0f);
}

}  // namespace

namespace {

// Bikes parked under one group each name their own camera rig after themselves, not the group
// (the underscore after the dropped prefix stays).
TEST(CameraRigNameTest, EveryBikeUnderAGroupNamesItsOwnRig) {
    engine::log::Capture logs;
    engine::Engine e;
    std::vector<courier::content::CourierBike> bikes;
    e.build([&](engine::Scene& s) {
        engine::SceneObject& group = s.create("Bikes");
        for (const char* name : {"VLM_Kit_CourierBike_0", "VLM_Kit_CourierBike_P1"}) {
            courier::content::CourierBikeOptions o;
            o.name = name;
            o.inputProvider = false;
            o.rideSystems = false;
            courier::content::CourierBike b = courier::content::buildCourierBike(s, {}, 0.0f, o);
            b.root->transform().setParent(&group.transform(), true);
            bikes.push_back(b);
        }
    });
    e.stepFrames(1, 1.0 / 60.0);
    EXPECT_EQ(bikes[0].cameras->object().name(), "CameraController__CourierBike_0");
    EXPECT_EQ(bikes[1].cameras->object().name(), "CameraController__CourierBike_P1");
    e.destroyAllObjects();
}

}  // namespace
