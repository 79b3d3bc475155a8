// The analytic two-bone solver on a bare chain of transforms.
#include <gtest/gtest.h>

#include "engine/animation/two_bone_ik.h"
#include "engine/math/math.h"
#include "test_world.h"

namespace courier::test {
namespace {

using engine::SceneObject;
using engine::Transform;
using engine::TwoBoneIkGoal;

// A straight arm along +X from a root at (0, 1, 0), with bones of 0.4 and 0.3. The tip can
// therefore be between 0.1 and 0.7 from the root. The solver may only turn the joints: the tests
// check that the tip arrives while the root's position and both bone lengths stay the same.
class TwoBoneIkTest : public TestWorld {
  protected:
    TwoBoneIkTest() {
        SceneObject& r = engine.create("Upper");
        r.transform().setPosition({0, 1, 0});
        SceneObject& m = engine.create("Lower", &r);
        m.transform().setLocalPosition({0.4f, 0, 0});
        SceneObject& t = engine.create("Hand", &m);
        t.transform().setLocalPosition({0.3f, 0, 0});
        root = &r.transform();
        mid = &m.transform();
        tip = &t.transform();
    }
    // Measured between world positions, so a solver that shifted or stretched a bone to reach its
    // goal would be caught.
    float upperLength() const { return glm::distance(root->position(), mid->position()); }
    float lowerLength() const { return glm::distance(mid->position(), tip->position()); }

    Transform* root;
    Transform* mid;
    Transform* tip;
};

TEST_F(TwoBoneIkTest, ReachesReachableTargetsWithinAMillimetre) {
    // The targets lie on all sides of the root. Those at x 0.69 and 0.11 are just inside the
    // longest and shortest reach, where the arm is almost straight or folded back on itself.
    const glm::vec3 targets[] = {
        {0.5f, 1.0f, 0.0f},  {0.0f, 0.5f, 0.3f},  {-0.3f, 1.2f, 0.4f}, {0.2f, 1.6f, -0.2f},
        {0.69f, 1.0f, 0.0f}, {0.11f, 1.0f, 0.0f}, {0.0f, 1.0f, -0.6f}, {-0.5f, 0.6f, -0.1f},
    };
    for (const glm::vec3& target : targets) {
        // Start each case from the same bent pose.
        root->setLocalRotation(engine::math::angleAxis(10, {0, 1, 0}));
        mid->setLocalRotation(engine::math::angleAxis(-30, {0, 1, 0}));
        tip->setLocalRotation(glm::quat(1, 0, 0, 0));
        const glm::vec3 rootBefore = root->position();
        TwoBoneIkGoal goal;
        goal.target = target;
        ASSERT_TRUE(engine::solveTwoBoneIk(*root, *mid, *tip, goal));
        EXPECT_LT(glm::distance(tip->position(), target), 1e-3f)
            << target.x << "," << target.y << "," << target.z;
        EXPECT_LT(glm::distance(root->position(), rootBefore), 1e-6f);
        EXPECT_NEAR(upperLength(), 0.4f, 1e-4f);
        EXPECT_NEAR(lowerLength(), 0.3f, 1e-4f);
    }
}

// The targets are about 2, 4 and 1.7 away, all beyond 0.7. Middle and tip must both lie on the
// line to the target, and the tip at full length, which together mean a straight arm.
TEST_F(TwoBoneIkTest, StraightensTowardsUnreachableTargets) {
    const glm::vec3 targets[] = {{2.0f, 1.0f, 0.0f}, {0.0f, -3.0f, 0.0f}, {1.0f, 2.0f, 1.0f}};
    for (const glm::vec3& target : targets) {
        root->setLocalRotation(glm::quat(1, 0, 0, 0));
        mid->setLocalRotation(engine::math::angleAxis(-60, {0, 1, 0}));
        TwoBoneIkGoal goal;
        goal.target = target;
        engine::solveTwoBoneIk(*root, *mid, *tip, goal);
        glm::vec3 toTarget = target - root->position();
        EXPECT_LT(engine::math::angle(tip->position() - root->position(), toTarget), 0.1f);
        EXPECT_LT(engine::math::angle(mid->position() - root->position(), toTarget), 0.1f);
        EXPECT_NEAR(glm::distance(tip->position(), root->position()), 0.7f, 1e-3f);
    }
}

TEST_F(TwoBoneIkTest, HalfWeightAimsHalfWayAndHintChoosesTheBend) {
    const glm::vec3 start = tip->position();  // straight chain along +X
    TwoBoneIkGoal goal;
    goal.target = {0.3f, 1.4f, 0.0f};
    goal.weight = 0.5f;
    goal.hasHint = true;
    goal.hint = {0.2f, 1.0f, -1.0f};  // bend the elbow towards -Z
    engine::solveTwoBoneIk(*root, *mid, *tip, goal);
    EXPECT_LT(glm::distance(tip->position(), (start + goal.target) * 0.5f), 1e-3f);
    EXPECT_LT(mid->position().z, -0.05f);
}

// With the tip on the middle joint the lower bone has no direction to turn. The solver reports
// this by returning false.
TEST_F(TwoBoneIkTest, ZeroLengthBoneIsRefused) {
    tip->setLocalPosition({0, 0, 0});
    const glm::quat before = root->rotation();
    TwoBoneIkGoal goal;
    goal.target = {0, 0, 0};
    EXPECT_FALSE(engine::solveTwoBoneIk(*root, *mid, *tip, goal));
    // Compared exactly, so the refusal has to come before any rotation is written.
    EXPECT_EQ(root->rotation(), before);
}

}  // namespace
}  // namespace courier::test
