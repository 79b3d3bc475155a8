// Boarding content's own bike pair: the courier bike floats on its body and turns its heading
// child, its camera rig lives beside it, so the swap goes through the pose and the rig link that
// content fits it with.
#include "boarding_fixture.h"
#include "engine/math/math.h"
#include "game/bike/camera_controller.h"
#include "game/boarding/bike_camera_switch.h"
#include "game/boarding/bike_pose.h"
#include "game/contracts/scene_names.h"

namespace courier::test {
namespace {

class CourierPair : public BoardingTest {
  protected:
    static constexpr int kPair = kBikes;  // appended after the fixture's plain pairs
    void configure(engine::Scene& s) override {
        pair = courier::content::buildBikePair(s, nullptr, "_T", ground, 30.0f);
        system->bikes.push_back(pair);
    }
    engine::SceneObject& real() { return *pair.realBike; }
    engine::SceneObject& dummy() { return *pair.dummyBike; }
    CameraController* rig() { return boarding::FindCameraController(engine, real()); }

    const glm::vec3 ground{4.0f, 0.0f, 30.0f};
    BikeData pair;
};

TEST_F(CourierPair, TheBikeSwapsAtTheDummysPoseThroughItsHeadingAndItsRigGoesWithIt) {
    ASSERT_NE(rig(), nullptr);
    EXPECT_FALSE(rig()->object().activeInHierarchy()) << "a parked bike's rig is off";
    system->EnterBike(kPair);
    ASSERT_TRUE(system->IsPlayerOnBike());
    auto* pose = real().getComponent<BikeBoardingPose>();
    ASSERT_NE(pose, nullptr);
    glm::vec3 at;
    glm::quat heading;
    pose->readPose(at, heading);
    EXPECT_NEAR(glm::distance(at, ground), 0.0f, 1e-4f);
    EXPECT_GT(std::abs(glm::dot(heading, dummy().transform().rotation())), 0.99999f);
    EXPECT_NEAR(real().transform().position().y, ground.y + pose->restHeight, 1e-4f) << "the body floats";
    EXPECT_TRUE(rig()->object().activeInHierarchy());
    EXPECT_EQ(system->activeBikeCamera(), real().child(names::kMainCamera)->getComponent<engine::Camera>());

    // Ride on and turn to face +X; getting off parks the dummy there, the rider behind it.
    pose->placeAt(ground + glm::vec3(0.0f, 0.0f, 6.0f), engine::math::angleAxis(90.0f, {0, 1, 0}));
    system->ExitBike();
    EXPECT_FALSE(system->IsPlayerOnBike());
    EXPECT_NEAR(glm::distance(dummy().transform().position(), ground + glm::vec3(0.0f, 0.0f, 6.0f)), 0.0f,
                1e-4f);
    EXPECT_NEAR(glm::dot(dummy().transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(players[0]->transform().position(), ground + glm::vec3(-2.0f, 0.0f, 6.0f)),
                0.0f, 1e-4f);
    EXPECT_FALSE(rig()->object().activeInHierarchy());
}

TEST_F(CourierPair, TheSwitchCyclesTheCourierBikesOwnRig) {
    system->EnterBike(kPair);
    stepFrames(1);
    ASSERT_NE(rig(), nullptr);
    const int count = int(rig()->cameras.size());
    ASSERT_GT(count, 1);
    const int before = rig()->currentCameraIndex;
    system->OnSwitchCameraButtonClicked();
    EXPECT_EQ(rig()->currentCameraIndex, (before + 1) % count);
    EXPECT_TRUE(logs.contains("Bike camera switched via button successfully (using reflection)"));
}

}  // namespace
}  // namespace courier::test
