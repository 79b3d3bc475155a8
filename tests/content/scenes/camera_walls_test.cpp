// The chase camera in the real play scene, ridden with the keys: along a building's wall, then
// full lock away from it, so the view behind swings towards the wall. On every frame the camera
// stands outside every building, and through the turn the bike stays in the middle third of the
// screen across.
#include <cstdio>

#include "content/city/city_builder.h"
#include "content/scenes/catalogue.h"
#include "content/setup/game_systems.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/null_render_system.h"
#include "game/bike/camera_controller.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"

namespace courier::test {
namespace {

constexpr glm::vec2 kScreen{1280.0f, 720.0f};
constexpr float kOff = 1.0f;  // from the wall to the line the bike rides

class CameraWalls : public TestWorld, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        content::installGameSystems(engine, false);
        engine.addSystem<engine::NullRenderSystem>(glm::ivec2(kScreen));
        engine.input().windowSize = glm::ivec2(kScreen);
        content::registerScenes(engine, 1);
        JN_HiddenData::instance.CurrentMission = 0;
        ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
        stepFrames(3);
        boarding = BikeEnterExitSystem::instance.get();
        ASSERT_NE(boarding, nullptr);
        boarding->EnterBike(0);
        stepFrames(3);
        ASSERT_TRUE(boarding->IsPlayerOnBike());
        engine::SceneObject* b = boarding->GetCurrentBike();
        bike = b ? b->getComponentInChildren<VelmoraBikeController>() : nullptr;
        ASSERT_NE(bike, nullptr);
    }
    void hold(engine::Key k, bool down) { engine.input().setKey(k, down); }
    // The building the camera's position is inside (its box grown by the near clip), or null.
    const content::Building* buildingAround(const glm::vec3& p) const {
        const content::CityPlan& plan = content::cityPlan();
        for (const content::Building& b : plan.buildings)
            if (b.footprint.contains({p.x, p.z}, 0.1f) && p.y < plan.sidewalkY + b.height + 0.1f) return &b;
        return nullptr;
    }
    BikeEnterExitSystem* boarding = nullptr;
    VelmoraBikeController* bike = nullptr;
};

TEST_P(CameraWalls, FullLockAwayFromAWallKeepsTheCameraOutsideAndTheBikeInTheMiddleThird) {
    // A long south face of a building, nothing else near the line the bike rides along it, and no
    // street furniture where it turns off across the sidewalk.
    const content::CityPlan& plan = content::cityPlan();
    const content::Building* wall = nullptr;
    float startX = 0.0f;
    for (const content::Building& b : plan.buildings) {
        const float z = b.footprint.minZ - kOff;
        const content::CityBlock* block = plan.blockAt({b.footprint.centre().x, 0.0f, z});
        if (!block || block->kind != content::BlockKind::Buildings || b.footprint.width() < 22.0f) continue;
        if (b.footprint.minZ - block->interior.minZ > 2.5f) continue;  // a face on the street
        const float x0 = b.footprint.minX + 6.0f;
        const content::CityRect ride{x0 - 7.0f, z - 1.0f, x0 + 16.0f, z + 1.0f};
        const content::CityRect turn{x0 + 3.0f, block->area.minZ - 1.0f, x0 + 16.0f, b.footprint.minZ};
        bool clear = true;
        auto overlaps = [](const content::CityRect& a, const content::CityRect& r) {
            return !(a.maxX < r.minX || a.minX > r.maxX || a.maxZ < r.minZ || a.minZ > r.maxZ);
        };
        for (const content::Building& o : plan.buildings)
            if (&o != &b && (overlaps(o.footprint, ride) || overlaps(o.footprint, turn))) clear = false;
        for (const content::Prop& p : plan.props)
            if (turn.contains({p.position.x, p.position.z}, 0.6f)) clear = false;
        if (clear) {
            wall = &b;
            startX = x0;
            break;
        }
    }
    ASSERT_NE(wall, nullptr);
    // Riding +X along the face: the wall is on the left.
    const glm::vec3 start{startX, plan.sidewalkY, wall->footprint.minZ - kOff};
    const glm::quat east = engine::math::angleAxis(90.0f, engine::math::worldUp());
    bike->bikeReferences.BikeRb->setPosition(start + glm::vec3(0.0f, 0.5f, 0.0f));
    bike->bikeReferences.Rotator->setRotation(east);
    stepSeconds(2.0);  // settled, and the hand-over to the chase view is over

    engine::Camera* camera = engine::Camera::main(engine);
    ASSERT_NE(camera, nullptr);
    CameraController* rig = bike->bikeReferences.cameraController.get();
    ASSERT_NE(rig, nullptr);
    while (rig->currentCameraIndex != GetParam()) rig->SwitchCamera();
    stepSeconds(1.0);  // the blend to that view
    engine::VirtualCamera* live = rig->cameras[size_t(rig->currentCameraIndex)].get();
    ASSERT_TRUE(live && live->isLive() && live->collision());
    bool held = false;
    float worst = 0.0f;  // furthest from the screen's middle, as a share of its width
    hold(engine::Key::W, true);
    for (int i = 0; i < 240; ++i) {
        const bool turning = i >= 60;
        if (i == 60) hold(engine::Key::D, true);
        stepFrames(1);
        const glm::vec3 at = camera->transform().position();
        ASSERT_EQ(buildingAround(at), nullptr) << "frame " << i << ": the camera at " << at.x << ", " << at.y
                                               << ", " << at.z << " is inside a building";
        held = held || live->collision()->blocked();
        if (turning) {
            const glm::vec3 s = camera->worldToScreen(
                bike->bikeReferences.Rotator->position() + glm::vec3(0, 0.6f, 0), kScreen);
            ASSERT_GT(s.z, 0.0f) << "frame " << i;
            worst = std::max(worst, std::abs(s.x / kScreen.x - 0.5f));
        }
    }
    hold(engine::Key::W, false);
    hold(engine::Key::D, false);
    const float heading = bike->bikeReferences.Rotator->eulerAngles().y;
    std::printf("turned to %.0f degrees, bike at most %.3f of the width off the middle, held in: %d\n",
                heading, worst, int(held));
    EXPECT_GT(std::abs(engine::math::deltaAngle(heading, 90.0f)), 90.0f) << "a full-lock turn";
    EXPECT_TRUE(held) << "the wall brought the camera in";
    EXPECT_LT(worst, 1.0f / 6.0f) << "the bike stays in the middle third";
}

// The chase, near and high views; the helmet view sits in the rider's head.
INSTANTIATE_TEST_SUITE_P(ChaseViews, CameraWalls, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace courier::test
