// The on-foot mover on real static colliders: ground, walls, kerbs, slopes, falls.
#include "engine/character/character_mover.h"
#include "engine/character/character_input.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "test_world.h"

namespace courier::test {
namespace {

// Walks a character mover over box colliders and checks where it ends up. The ground is laid
// before a test starts; the test then adds its obstacles, spawns a walker and feeds it a direction
// frame by frame. The helpers work on the walker spawned last, so a test with several has to
// retire the old one itself. Most checks allow about a millimetre, and the top of the ground is at
// y = 0, so heights read directly as height above ground.
class CharacterMoverTest : public TestWorld {
  protected:
    void SetUp() override {
        engine::PhysicsWorld::get(engine);
        // Centred half a metre down and one metre thick, which puts the top face at y = 0.
        box("Ground", {0, -0.5f, 0}, {200, 1, 200});
    }
    engine::SceneObject& box(const char* name, glm::vec3 centre, glm::vec3 size, float yaw = 0.0f,
                             float pitch = 0.0f) {
        // The build hands its scene to a callback, so the new object is carried out through this
        // pointer.
        engine::SceneObject* o = nullptr;
        engine.build([&](engine::Scene& s) {
            o = &s.create(name);
            o->transform().setPositionAndRotation(centre, engine::math::quatFromEuler({pitch, yaw, 0.0f}));
            // The size is set inside the build, before the collider wakes. It holds full edge
            // lengths, not half extents.
            o->addComponent<engine::BoxCollider>().setSize(size);
        });
        return *o;
    }
    engine::CharacterMover& spawn(glm::vec3 at, float yaw = 0.0f) {
        engine.build([&](engine::Scene& s) {
            engine::SceneObject& o = s.create("Walker");
            o.transform().setPositionAndRotation(at, engine::math::angleAxis(yaw, {0, 1, 0}));
            mover = &o.addComponent<engine::CharacterMover>();
        });
        // One frame lets the mover find out whether it stands on ground before a test asks.
        stepFrames(1);
        return *mover;
    }
    glm::vec3 at() const { return mover->transform().position(); }
    void walk(glm::vec3 dir, double seconds, bool run = false) {
        // The frame count is cut to a whole number: 0.1 seconds gives 6 frames. The input is given
        // afresh before every one of them.
        for (int i = 0; i < int(seconds * 60.0); ++i) {
            mover->setMoveInput(dir, run);
            stepFrames(1);
        }
    }
    engine::CharacterMover* mover = nullptr;
};

TEST_F(CharacterMoverTest, WalksAndRunsAtTheirSpeedsOnFlatGround) {
    spawn({0, 0, 0});
    walk({0, 0, 1}, 2.0);
    EXPECT_NEAR(mover->horizontalSpeed(), mover->walkSpeed, 1e-3f);
    EXPECT_TRUE(mover->grounded());
    EXPECT_NEAR(at().y, 0.0f, 1e-3f);
    const float z = at().z;
    walk({0, 0, 1}, 1.0, true);
    EXPECT_NEAR(mover->horizontalSpeed(), mover->runSpeed, 1e-3f);
    // The walker was already at walking speed and still has to speed up to a run, so it is asked
    // for 70 percent of a full second's running distance.
    EXPECT_GT(at().z - z, mover->runSpeed * 0.7f);
    // Letting go slows it to a stop.
    walk({0, 0, 0}, 1.0);
    EXPECT_EQ(mover->horizontalSpeed(), 0.0f);
}

TEST_F(CharacterMoverTest, TurnsTowardsWhereItGoesAtItsTurnRate) {
    spawn({0, 0, 0}, 0.0f);
    walk({1, 0, 0}, 0.1);
    EXPECT_NEAR(mover->yaw(), 60.0f, 1.0f);  // 600 degrees a second
    walk({1, 0, 0}, 0.5);
    // Another half second at that rate would turn it 300 degrees further, so this shows that it
    // stops at the heading it wants and does not overshoot. The difference is taken as an angle so
    // that wrapping does not matter.
    EXPECT_NEAR(engine::math::deltaAngle(mover->yaw(), 90.0f), 0.0f, 1e-3f);
    EXPECT_GT(glm::dot(mover->transform().forward(), glm::vec3(1, 0, 0)), 0.999f);
}

TEST_F(CharacterMoverTest, WallsStopItAndItSlidesAlongThem) {
    // A wall whose near face is at z = 3.
    box("Wall", {0, 2, 3.5f}, {20, 4, 1});
    struct Case {
        const char* what;
        glm::vec3 dir;
        bool run;
    } cases[] = {{"head on", {0, 0, 1}, false},
                 {"running for long", {0, 0, 1}, true},
                 {"at 45 degrees", {1, 0, 1}, false}};
    for (const Case& c : cases) {
        mover = nullptr;
        spawn({0, 0, 0});
        walk(c.dir, 4.0, c.run);
        // The walker's centre must stay a radius short of the face at z = 3; the next check makes
        // sure it did come up to the wall.
        EXPECT_LE(at().z, 3.0f - mover->radius + 1e-3f) << c.what;
        EXPECT_GT(at().z, 3.0f - mover->radius - 0.1f) << c.what;
        // True for the diagonal case alone: blocked along Z, it must still get on along X.
        if (c.dir.x > 0) {
            EXPECT_GT(at().x, 3.0f) << c.what << ": slides along the wall";
        }
        // The old walker stays in the scene, so it is switched off before the next one starts from
        // the same spot.
        mover->object().setActive(false);
    }
}

TEST_F(CharacterMoverTest, CornersAndPolesDoNotLetItThrough) {
    // A pole just off the walker's axis: the flank rays catch it.
    box("Pole", {0.2f, 2, 3}, {0.2f, 4, 0.2f});
    spawn({0, 0, 0});
    walk({0, 0, 1}, 4.0);
    // Distance from the pole's centre on the ground plane. The pole covers x from 0.1 to 0.3, so a
    // single ray down the middle at x = 0 would miss it.
    const glm::vec2 d{at().x - 0.2f, at().z - 3.0f};
    EXPECT_GT(glm::length(d), mover->radius) << "inside the pole";
}

TEST_F(CharacterMoverTest, StepsUpKerbsButNotLedges) {
    box("Kerb", {0, 0.075f, 6}, {10, 0.15f, 4});  // top at 0.15 from z = 4
    box("Ledge", {0, 0.35f, 14}, {10, 0.7f, 4});  // 0.7 m block from z = 12, past the kerb
    spawn({0, 0, 0});
    // Long enough to get onto the kerb, which spans z = 4 to 8, and short enough not to walk off
    // its far side.
    walk({0, 0, 1}, 2.6);
    EXPECT_NEAR(at().y, 0.15f, 1e-3f);
    EXPECT_GT(at().z, 4.0f);
    walk({0, 0, 1}, 6.0);
    EXPECT_LT(at().z, 12.0f);
    // Being low as well as short of z = 12 shows that the 0.7 m block was not climbed.
    EXPECT_LT(at().y, 0.2f);
}

TEST_F(CharacterMoverTest, StepsDownOffAKerbWithoutFalling) {
    box("Kerb", {0, 0.075f, 2}, {10, 0.15f, 4});  // the walker starts on it; its edge is at z = 4
    spawn({0, 0.15f, 1});
    walk({0, 0, 1}, 3.0);
    EXPECT_GT(at().z, 5.0f);
    // Back at ground level after the 0.15 m drop, and past the edge by more than a metre.
    EXPECT_NEAR(at().y, 0.0f, 1e-3f);
    EXPECT_TRUE(mover->grounded());
}

TEST_F(CharacterMoverTest, ClimbsGentleSlopesAndNotSteepOnes) {
    // Slabs pitched about X: a positive pitch tilts their far end down, so climbing +Z needs a negative
    // pitch.
    box("Gentle", {0, 0, 10}, {4, 0.2f, 12}, 0.0f, -15.0f);
    // Set 20 m to the side, so that a walker going straight along Z meets just one of the slabs.
    box("Steep", {20, 0, 10}, {4, 0.2f, 12}, 0.0f, -60.0f);
    spawn({0, 0, 0});
    // The slab comes out of the ground near z = 9.6 and ends 1.65 m up at z = 15.8.
    for (int i = 0; i < 900 && at().z < 14.0f; ++i) walk({0, 0, 1}, 1.0 / 60.0);
    // Rise is run times the tangent: at z = 14 that is 4.4 x 0.268, about 1.18 m. The loop stops
    // there, before the slab's far end, and gives up after 900 frames.
    EXPECT_NEAR(at().y, (at().z - 9.6f) * std::tan(15.0f * engine::math::kDeg2Rad), 0.1f)
        << "on the 15 degree slope";
    EXPECT_TRUE(mover->grounded());
    mover->object().setActive(false);
    mover = nullptr;
    spawn({20, 0, 0});
    walk({0, 0, 1}, 6.0);
    // The slab rises to more than 5 m, so staying under 0.6 m means that it was not climbed.
    EXPECT_LT(at().y, 0.6f) << "the 60 degree slope is a wall";
}

TEST_F(CharacterMoverTest, FallsUnderGravityAndLands) {
    spawn({0, 3, 0});
    EXPECT_FALSE(mover->grounded());
    stepSeconds(0.2);
    EXPECT_LT(at().y, 3.0f);
    EXPECT_LT(mover->velocity().y, -2.0f);
    // A 3 m fall takes about 0.8 seconds under Earth's gravity, so this leaves time to spare.
    stepSeconds(1.5);
    EXPECT_TRUE(mover->grounded());
    EXPECT_NEAR(at().y, 0.0f, 1e-3f);
    // Landing clears the downward speed, so it cannot build up while the walker stands.
    EXPECT_EQ(mover->velocity().y, 0.0f);
}

TEST_F(CharacterMoverTest, DisabledItStandsStillAndForgetsItsInput) {
    spawn({0, 0, 0});
    walk({0, 0, 1}, 0.5);
    // Disabled in mid-walk, with a forward input still given, so there is something to forget.
    mover->setEnabled(false);
    const glm::vec3 p = at();
    stepSeconds(0.5);
    EXPECT_EQ(at(), p);
    mover->setEnabled(true);
    stepSeconds(0.5);
    EXPECT_LT(glm::distance(at(), p), 1e-3f) << "the old input was dropped";
}

TEST_F(CharacterMoverTest, InputWalksRelativeToTheCameraAndLetsGoWhenDisabled) {
    spawn({0, 0, 0});
    engine::SceneObject& cam = engine.create("Cam");
    cam.transform().setRotation(engine::math::angleAxis(90.0f, {0, 1, 0}));  // looking along +X
    auto* input = &mover->object().addComponent<engine::CharacterInput>();
    input->cameraTransform = &cam;
    engine.input().setKey(engine::Key::W, true);
    stepSeconds(1.0);
    EXPECT_GT(at().x, 1.0f);
    // Forward on the keys has become +X through the camera's turn, with no drift along the world's
    // Z.
    EXPECT_NEAR(at().z, 0.0f, 1e-3f);
    engine.input().setKey(engine::Key::LeftShift, true);
    stepSeconds(1.0);
    EXPECT_NEAR(mover->horizontalSpeed(), mover->runSpeed, 1e-3f);
    // W and Shift are still held down, so the walker stops here because the component lets go of
    // the mover.
    input->setEnabled(false);
    stepSeconds(1.0);
    EXPECT_EQ(mover->horizontalSpeed(), 0.0f);
}

}  // namespace
}  // namespace courier::test
