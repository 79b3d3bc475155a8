// The transform holds the physics pose for fixed steps and onFrame, the interpolated pose for
// onPostFrame and drawing; game code moving it wins over both.
#include <vector>

#include "physics_fixture.h"

namespace courier::test {
namespace {

using engine::RigidBody;

// Reads the transform of a body from the hooks around the physics work.
struct PoseProbe : engine::Behaviour {
    RigidBody* body = nullptr;
    std::vector<float> fixedGap, frameGap, postY, postExpected;
    void onFixedStep() override { fixedGap.push_back(transform().position().x - body->position().x); }
    void onFrame() override { frameGap.push_back(transform().position().x - body->position().x); }
    void onPostFrame() override {
        postY.push_back(transform().position().x);
        postExpected.push_back(body->interpolatedPose().position.x);
    }
};

class InterpolationTest : public PhysicsTest {
  protected:
    InterpolationTest() {
        frameDelta = 0.005;  // four frames per fixed step
        world->setGravity({0, 0, 0});
    }
    RigidBody& mover(engine::Interpolation mode) {
        RigidBody& b = dynamicBox("Mover", {0, 0, 0});
        b.setInterpolation(mode);
        b.setVelocity({10, 0, 0});
        probe = &b.object().addComponent<PoseProbe>();
        probe->body = &b;
        return b;
    }
    PoseProbe* probe = nullptr;
};

TEST_F(InterpolationTest, PostFrameSeesThePoseBetweenTheLastTwoSteps) {
    RigidBody& b = mover(engine::Interpolation::Interpolate);
    stepFrames(40);  // ten steps
    ASSERT_FALSE(probe->fixedGap.empty());
    for (float gap : probe->fixedGap) EXPECT_FLOAT_EQ(gap, 0.0f);
    for (float gap : probe->frameGap) EXPECT_FLOAT_EQ(gap, 0.0f);
    ASSERT_EQ(probe->postY.size(), probe->postExpected.size());
    for (size_t i = 0; i < probe->postY.size(); ++i) EXPECT_FLOAT_EQ(probe->postY[i], probe->postExpected[i]);
    // The drawn pose trails the physics pose by up to a step (0.2 m at 10 m/s) and moves smoothly.
    const float lag = b.position().x - b.transform().position().x;
    EXPECT_GE(lag, 0.0f);
    EXPECT_LE(lag, 0.2f + 1e-4f);
    for (size_t i = 5; i < probe->postY.size(); ++i) {
        float stepSize = probe->postY[i] - probe->postY[i - 1];
        EXPECT_NEAR(stepSize, 10.0f * 0.005f, 1e-3f) << "frame " << i;
    }
}

TEST_F(InterpolationTest, WithoutInterpolationTheTransformJumpsByWholeSteps) {
    RigidBody& b = mover(engine::Interpolation::None);
    stepFrames(40);
    EXPECT_FLOAT_EQ(b.transform().position().x, b.position().x);
    int moves = 0;
    for (size_t i = 1; i < probe->postY.size(); ++i) moves += probe->postY[i] != probe->postY[i - 1];
    EXPECT_LE(moves, 11);
}

TEST_F(InterpolationTest, GameCodeMovingTheTransformWins) {
    // Teleports from onFrame: the world must not overwrite it with an interpolated pose.
    struct Teleporter : engine::Behaviour {
        bool armed = false;
        void onFrame() override {
            if (!armed) return;
            armed = false;
            transform().setPosition({100, 0, 0});
        }
    };
    RigidBody& b = mover(engine::Interpolation::Interpolate);
    auto& t = b.object().addComponent<Teleporter>();
    stepFrames(10);
    t.armed = true;
    stepFrames(1);
    EXPECT_FLOAT_EQ(b.transform().position().x, 100.0f);
    stepFrames(8);
    EXPECT_GT(b.position().x, 100.0f);
    EXPECT_LT(b.position().x, 100.5f);
}

}  // namespace
}  // namespace courier::test
