// A virtual camera's collision stage against real colliders: in front of a wall between the
// target and the wanted position on every frame, in at once, back out gradually once it is gone.
#include "engine/camera/camera_director.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "test_world.h"

namespace courier::test {
namespace {

using engine::SceneObject;
using engine::VirtualCamera;

constexpr int kWallLayer = 10;
constexpr int kOtherLayer = 11;

class CameraCollisionTest : public TestWorld {
  protected:
    CameraCollisionTest() {
        engine::PhysicsWorld::get(engine);
        engine.build([&](engine::Scene& s) {
            target = &s.create("Target");
            SceneObject& o = s.create("Chase");
            cam = &o.addComponent<VirtualCamera>();
            cam->setFollow(target);
            cam->setLookAt(target);
            auto& follow = cam->addFollowStage();
            follow.followOffset = {0.0f, 1.0f, -6.0f};
            follow.positionDamping = 0.03f;
            auto& c = cam->addCollision();
            c.mask = engine::layerBit(kWallLayer);
            c.radius = 0.3f;
            c.pivotOffset = {0.0f, 1.0f, 0.0f};
            SceneObject& main = s.create("Main Camera");
            main.addComponent<engine::Camera>();
            main.addComponent<engine::CameraDirector>();
        });
        stepFrames(2);
    }
    // A wall across the view, its near face `near` metres behind the target.
    SceneObject& wall(float near, int layer = kWallLayer) {
        SceneObject* w = nullptr;
        engine.build([&](engine::Scene& s) {
            w = &s.create("Wall");
            w->setLayer(layer);
            w->transform().setPosition({0.0f, 3.0f, -near - 0.5f});
            w->addComponent<engine::BoxCollider>().setSize({30.0f, 6.0f, 1.0f});
        });
        return *w;
    }
    glm::vec3 shown() const { return cam->state().position; }
    glm::vec3 wanted() const { return target->transform().position() + glm::vec3(0.0f, 1.0f, -6.0f); }

    SceneObject* target = nullptr;
    VirtualCamera* cam = nullptr;
};

TEST_F(CameraCollisionTest, StaysInFrontOfAWallOnEveryFrameAndEasesOutWhenItGoes) {
    EXPECT_LT(glm::distance(shown(), wanted()), 1e-3f) << "nothing in the way: exactly where it wants";
    SceneObject& w = wall(2.5f);
    // The target drives along the wall and back; the camera never reaches its face.
    for (int i = 0; i < 240; ++i) {
        target->transform().setPosition({std::sin(float(i) * 0.05f) * 6.0f, 0.0f, 0.0f});
        stepFrames(1);
        ASSERT_GT(shown().z, -2.5f + 0.25f) << "frame " << i;
        ASSERT_TRUE(cam->collision()->blocked());
    }
    EXPECT_LT(shown().z, -1.9f) << "it comes only as far in as the wall needs";

    const float held = glm::distance(shown(), wanted());
    engine.destroy(w);
    stepFrames(6);  // the wall leaves the world at the end of the first
    const float soon = glm::distance(shown(), wanted());
    EXPECT_LT(soon, held);
    EXPECT_GT(soon, held * 0.7f) << "out slower than in";
    stepSeconds(2.0);
    EXPECT_LT(glm::distance(shown(), wanted()), 1e-3f) << "all the way back out";
    EXPECT_FALSE(cam->collision()->blocked());
}

TEST_F(CameraCollisionTest, OnlyTheNamedLayersHoldItIn) {
    wall(2.5f, kOtherLayer);
    stepFrames(3);
    EXPECT_LT(glm::distance(shown(), wanted()), 1e-3f);
    cam->collision()->mask |= engine::layerBit(kOtherLayer);
    stepFrames(1);
    EXPECT_GT(shown().z, -2.5f + 0.25f);
}

}  // namespace
}  // namespace courier::test
