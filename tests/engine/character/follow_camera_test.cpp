// The follow camera: behind the walker, easing round, in front of walls (rising when they are
// close), blending in.
#include <cmath>

#include "engine/character/follow_camera.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "test_world.h"

namespace courier::test {
namespace {

// SetUp builds a walker and a camera that targets it, then runs one frame, so a test starts with
// the camera already placed. The tests then move the walker by hand, step frames and compare
// camAt() with the pivot or with desiredPosition().
class FollowCameraTest : public TestWorld {
  protected:
    void SetUp() override {
        engine::PhysicsWorld::get(engine);
        engine.build([&](engine::Scene& s) {
            target = &s.create("Walker");
            engine::SceneObject& c = s.create("FollowCameraRoot");
            c.addComponent<engine::Camera>();
            cam = &c.addComponent<engine::FollowCamera>();
            cam->target = target;
        });
        stepFrames(1);
    }
    glm::vec3 camAt() const { return cam->transform().position(); }
    engine::SceneObject* target = nullptr;
    engine::FollowCamera* cam = nullptr;
};

TEST_F(FollowCameraTest, SitsBehindAndAboveLookingAtThePivot) {
    // The walker still faces +Z here, so a camera behind it has a negative z offset.
    const glm::vec3 offset = camAt() - cam->pivot();
    EXPECT_NEAR(glm::length(offset), cam->distance, 1e-3f);
    EXPECT_LT(offset.z, -3.0f);
    EXPECT_GT(offset.y, 0.5f);
    // For unit vectors a dot product of 0.999 is an angle of about 2.6 degrees.
    EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(-offset)), 0.999f);
}

TEST_F(FollowCameraTest, EasesRoundBehindAWalkerThatBearsAwayButNotOneThatWalksSideways) {
    // Turns the walker at once, then moves it 0.03 along its own heading each frame, 3.6 over 120
    // frames.
    auto walk = [&](float yaw, int frames) {
        target->transform().setRotation(engine::math::angleAxis(yaw, {0, 1, 0}));
        for (int i = 0; i < frames; ++i) {
            target->transform().translate(target->transform().forward() * 0.03f, true);
            stepFrames(1);
        }
    };
    walk(15.0f, 120);
    EXPECT_NEAR(engine::math::deltaAngle(cam->yaw(), 15.0f), 0.0f, 0.5f);
    EXPECT_LT(glm::dot(camAt() - target->transform().position(), target->transform().forward()), -3.0f);
    // Heading 105 lies 90 degrees off the view's yaw of 15, which counts as sideways, so the yaw
    // has to stay at 15.
    walk(15.0f + 90.0f, 120);
    EXPECT_NEAR(engine::math::deltaAngle(cam->yaw(), 15.0f), 0.0f, 0.5f);
}

TEST_F(FollowCameraTest, OrbitInputHoldsOffTheRecentring) {
    cam->addOrbitInput(120.0f, 0.0f);
    for (int i = 0; i < 30; ++i) {
        target->transform().translate({0, 0, 0.03f}, true);
        stepFrames(1);
    }
    EXPECT_NEAR(cam->yaw(), 120.0f, 1e-3f);
}

TEST_F(FollowCameraTest, ComesInFrontOfAWallBehindRisesOverTheHeadWhenItIsCloseAndEasesOut) {
    // Walls whose near face is this far behind the walker; the nearer leaves so little room that
    // the view rises over the walker's head instead of pressing against its back.
    struct Case {
        float near;
        bool rises;
    };
    for (const Case& c : {Case{2.0f, false}, Case{0.9f, true}}) {
        const float near = c.near;
        SCOPED_TRACE(near);
        engine::SceneObject* w = nullptr;
        engine.build([&](engine::Scene& s) {
            w = &s.create("Wall");
            // The box is 1 thick, so its centre goes half a unit past the near face: for near = 2
            // it is at z = -2.5.
            w->transform().setPosition({0, 3, -near - 0.5f});
            w->addComponent<engine::BoxCollider>().setSize({20, 6, 1});
        });
        // Frame 0 is checked as well, so the camera must be clear of the wall within the first
        // frame after it appears.
        for (int i = 0; i < 30; ++i) {
            target->transform().setPosition({float(i) * 0.05f, 0, 0});
            stepFrames(1);
            ASSERT_GT(camAt().z, -near + 0.1f) << "frame " << i << ": in front of the wall";
            ASSERT_TRUE(cam->pulledIn());
        }
        const glm::vec3 off = camAt() - cam->pivot();
        // Elevation of the camera above the pivot in degrees, comparable with pitch: a plain
        // pull-in stays on the same line and keeps it.
        const float above = glm::degrees(std::atan2(off.y, glm::length(glm::vec2(off.x, off.z))));
        if (c.rises)
            EXPECT_GT(above, cam->pitch + 30.0f);
        else
            EXPECT_NEAR(above, cam->pitch, 1.0f);
        EXPECT_GT(glm::length(off), c.rises ? 1.0f : 1.4f) << "room to see the walker";
        // How far the wall holds the camera from its free position. With held = 2, more than 1.4
        // must remain after six frames.
        const float held = glm::distance(camAt(), cam->desiredPosition());
        EXPECT_GT(held, 1.0f);
        engine.destroy(*w);
        stepFrames(6);  // the wall leaves the world at the end of the first
        EXPECT_GT(glm::distance(camAt(), cam->desiredPosition()), held * 0.7f) << "out slower than in";
        stepSeconds(2.0);
        EXPECT_LT(glm::distance(camAt(), cam->desiredPosition()), 0.05f);
    }
}

TEST_F(FollowCameraTest, BlendsInFromAnotherView) {
    const glm::vec3 from{30, 10, 30};
    cam->blendFrom(from, glm::quat(1, 0, 0, 0), 1.0f);
    stepFrames(1);
    EXPECT_LT(glm::distance(camAt(), from), 1.0f);
    stepSeconds(0.5);
    const glm::vec3 mid = camAt();
    EXPECT_GT(glm::distance(mid, from), 5.0f);
    EXPECT_GT(glm::distance(mid, cam->desiredPosition()), 5.0f);
    // The first frame, 0.5 s and 0.6 s together outlast the 1 s blend, so the camera is on its own
    // position again.
    stepSeconds(0.6);
    EXPECT_LT(glm::distance(camAt(), cam->desiredPosition()), 0.05f);
}

}  // namespace
}  // namespace courier::test
