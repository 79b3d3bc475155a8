// The camera switch while riding, and finding the ridden bike's camera controller.
#include "boarding_fixture.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/camera_controller.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/contracts/scene_names.h"

namespace courier::test {
namespace {

// Bike 0 gets a rig of three cameras, placed under it as the bike template does (the controller
// detaches itself and takes its name from the bike when it wakes), and a body.
class CameraSwitch : public BoardingTest {
  protected:
    void configure(engine::Scene& s) override {
        engine::SceneObject* real = pairs[0].realBike.get();
        if (!bikeName.empty()) real->setName(bikeName);
        real->addComponent<engine::RigidBody>().setUseGravity(false);
        auto& bike = real->addComponent<VelmoraBikeController>();
        engine::SceneObject& rig = s.create("CameraRig", real);
        controller = &rig.addComponent<CameraController>();
        controller->bikeController = &bike;
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& c = s.create("Cam" + std::to_string(i), &rig);
            controller->cameras.emplace_back(&c.addComponent<engine::VirtualCamera>());
            cams[i] = &c;
        }
    }
    void ride() {
        placePlayer({0.8f, 0.0f, 0.0f});
        check();
        system->EnterBike(0);
        ASSERT_TRUE(system->IsPlayerOnBike());
        stepFrames(1);
    }
    int liveCamera() const {
        int live = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (cams[i]->activeSelf()) live = i, ++count;
        return count == 1 ? live : -2;
    }
    std::string bikeName;
    CameraController* controller = nullptr;
    engine::SceneObject* cams[3]{};
};

TEST_F(CameraSwitch, PressesCycleThroughTheRig) {
    ride();
    EXPECT_EQ(liveCamera(), 0);
    for (int expected : {1, 2, 0}) {
        system->OnSwitchCameraButtonClicked();
        EXPECT_EQ(liveCamera(), expected);
        EXPECT_EQ(controller->currentCameraIndex, expected);
    }
    EXPECT_TRUE(logs.contains("Bike camera switched via button successfully (using reflection)"));
}

TEST_F(CameraSwitch, OnFootThereIsNothingToSwitch) {
    logs.clear();
    system->SwitchBikeCamera();
    EXPECT_TRUE(logs.contains("Cannot switch camera - player is not on bike"));
}

class CameraSwitchByName : public CameraSwitch, public ::testing::WithParamInterface<const char*> {
  protected:
    void configure(engine::Scene& s) override {
        bikeName = GetParam();
        CameraSwitch::configure(s);
    }
};

// The controller names itself "CameraController_" + the bike's name with a leading "VLM_Kit"
// removed; the search builds the name the same way, so both bikes are found by name, even the
// one with "VLM_Kit" further in.
TEST_P(CameraSwitchByName, TheControllerIsFoundByTheNameItGaveItself) {
    ride();
    const std::string expected =
        names::kCameraControllerPrefix + CameraController::RemovePrefix(bikeName, names::kBikeNamePrefix);
    EXPECT_EQ(controller->object().name(), expected);
    EXPECT_EQ(controller->object().parent(), nullptr) << "detached from the bike";
    system->SwitchBikeCamera();
    EXPECT_TRUE(logs.contains("Found CameraController by name: " + expected));
    EXPECT_EQ(liveCamera(), 1);
}
INSTANTIATE_TEST_SUITE_P(Names, CameraSwitchByName,
                         ::testing::Values("VLM_Kit_Scooter", "VLM_Kit_Scooter_VLM_Kit_2"));

TEST_F(CameraSwitch, GettingOnStopsTheBikeAndARaisedDragStopsItOnceUntilItFalls) {
    engine::RigidBody* body = pairs[0].realBike->getComponent<engine::RigidBody>();
    body->setVelocity({5, 0, 0});
    ride();
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(logs.contains("Bike speed reset to zero on enter"));

    body->setVelocity({6, 0, 0});
    body->setDrag(3.0f);
    stepFrames(1);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(logs.count("Auto-brake applied: Bike drag (3) > 1, speed reset to zero"), 1);
    body->setVelocity({6, 0, 0});
    stepFrames(1);
    EXPECT_GT(body->velocity().x, 1.0f) << "fires once while the drag stays up";
    body->setDrag(0.5f);
    stepFrames(1);
    body->setDrag(3.0f);
    body->setVelocity({6, 0, 0});
    stepFrames(1);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(logs.count("Auto-brake applied: Bike drag (3) > 1, speed reset to zero"), 2);
}

}  // namespace
}  // namespace courier::test
