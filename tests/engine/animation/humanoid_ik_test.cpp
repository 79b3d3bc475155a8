// Humanoid bone lookup, IK goals set in onIkPass, and look-at, on a small stick figure.
#include <memory>

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/math/math.h"
#include "test_world.h"

namespace courier::test {
namespace {

using engine::Animator;
using engine::HumanBone;
using engine::IKGoal;
using engine::SceneObject;
using engine::Transform;

// Sets goals during the IK pass, as a carrying pose would.
struct HandPinner : engine::Behaviour {
    // When false, the goals are still written but with weight 0, which is how a limb is released.
    bool active = true;
    glm::vec3 target{0.0f};
    float weight = 1.0f;
    glm::quat rotation{1, 0, 0, 0};
    // Separate from weight, so a test can pin the hand's position and leave its rotation to the
    // pose.
    float rotationWeight = 0.0f;
    bool lookAt = false;
    glm::vec3 lookTarget{0.0f};
    // Counts the calls of onIkPass, so a test can check that there is one for each frame.
    int passes = 0;
    // Writes every goal again on each pass, so a test can change a field between frames and see it
    // take effect in the next one. The Animator is fetched from the same object, so both
    // components must sit together.
    void onIkPass(int layer) override {
        EXPECT_EQ(layer, 0);
        ++passes;
        Animator* a = getComponent<Animator>();
        float w = active ? weight : 0.0f;
        a->setIKPosition(IKGoal::RightHand, target);
        a->setIKPositionWeight(IKGoal::RightHand, w);
        a->setIKRotation(IKGoal::RightHand, rotation);
        a->setIKRotationWeight(IKGoal::RightHand, active ? rotationWeight : 0.0f);
        a->setLookAtPosition(lookTarget);
        a->setLookAtWeight(active && lookAt ? 1.0f : 0.0f);
    }
};

// A figure with one arm. The shoulder rests at (0.2, 1.5, 0) and the arm runs along +X with bones
// of 0.3 and 0.25, so the hand rests at (0.75, 1.5, 0) and reaches at most 0.55 from the shoulder.
// The goals in these tests are chosen within that distance.
class HumanoidIkTest : public TestWorld {
  protected:
    HumanoidIkTest() {
        engine.build([&](engine::Scene& s) {
            SceneObject& body = s.create("Courier");
            SceneObject& chest = s.create("Chest", &body);
            chest.transform().setLocalPosition({0, 1.4f, 0});
            SceneObject& head = s.create("Head", &chest);
            head.transform().setLocalPosition({0, 0.3f, 0});
            SceneObject& upper = s.create("RightUpperArm", &chest);
            upper.transform().setLocalPosition({0.2f, 0.1f, 0});
            SceneObject& lower = s.create("RightLowerArm", &upper);
            lower.transform().setLocalPosition({0.3f, 0, 0});
            SceneObject& hand = s.create("RightHand", &lower);
            hand.transform().setLocalPosition({0.25f, 0, 0});
            animator = &body.addComponent<Animator>();
            // The standard map finds bones by object name, so the names given above are part of
            // the setup.
            animator->setHumanoid(engine::HumanoidBoneMap::standard());
            pinner = &body.addComponent<HandPinner>();
        });
        // Looked up through the animator once the whole skeleton exists, so every test also
        // depends on the bone lookup working.
        hand = animator->getBoneTransform(HumanBone::RightHand);
    }
    Animator* animator = nullptr;
    HandPinner* pinner = nullptr;
    Transform* hand = nullptr;
};

TEST_F(HumanoidIkTest, BonesAreFoundByKind) {
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->object().name(), "RightHand");
    EXPECT_EQ(animator->getBoneTransform(HumanBone::Chest)->object().name(), "Chest");
    EXPECT_EQ(animator->getBoneTransform(HumanBone::LeftHand), nullptr);
    EXPECT_EQ(animator->getBoneTransform(HumanBone::LastBone), nullptr);
    int found = 0;
    for (int b = 0; b < engine::kHumanBoneCount; ++b)
        found += animator->getBoneTransform(HumanBone(b)) != nullptr;
    // The five are the chest, the head and the three parts of the right arm; the root "Courier" is
    // not a bone.
    EXPECT_EQ(found, 5);
    Animator& plain = engine.create("Crate").addComponent<Animator>();
    // Without a bone map the animator is not human, and asking for a bone gives null.
    EXPECT_FALSE(plain.isHuman());
    EXPECT_EQ(plain.getBoneTransform(HumanBone::Hips), nullptr);
}

// The target lies about 0.47 from the shoulder, inside the reach of 0.55, so the hand must meet it
// exactly and not just point at it.
TEST_F(HumanoidIkTest, HandReachesItsGoalAndReturnsWhenReleased) {
    const glm::vec3 rest = hand->position();
    pinner->target = {0.4f, 1.2f, 0.3f};
    pinner->rotation = engine::math::angleAxis(90, {0, 0, 1});
    pinner->rotationWeight = 1.0f;
    stepFrames(3);
    EXPECT_EQ(pinner->passes, 3);
    EXPECT_LT(glm::distance(hand->position(), pinner->target), 1e-3f);
    EXPECT_LT(engine::math::quatAngle(hand->rotation(), pinner->rotation), 0.1f);

    pinner->active = false;
    // One frame is enough to return, since the limb starts each frame from its own pose and a goal
    // of weight 0 adds nothing.
    stepFrames(1);
    EXPECT_LT(glm::distance(hand->position(), rest), 1e-5f) << "with weight 0 the limb has its own pose back";
}

// Half weight aims at the midpoint of rest and target, here (0.525, 1.3, 0.1). If each frame began
// from the last result, the second would land three quarters of the way.
TEST_F(HumanoidIkTest, HalfWeightLandsHalfWayEveryFrame) {
    const glm::vec3 rest = hand->position();
    pinner->target = {0.3f, 1.1f, 0.2f};
    pinner->weight = 0.5f;
    for (int frame = 0; frame < 5; ++frame) {
        stepFrames(1);
        // Last frame's result must not be the start of this one, or the hand would creep on.
        EXPECT_LT(glm::distance(hand->position(), (rest + pinner->target) * 0.5f), 1e-3f)
            << "frame " << frame;
    }
}

TEST_F(HumanoidIkTest, LookAtTurnsTheHeadWithinItsClamp) {
    Transform* head = animator->getBoneTransform(HumanBone::Head);
    pinner->lookAt = true;
    pinner->lookTarget = head->position() + glm::vec3(1, 0, 1);  // 45 degrees to the right
    stepFrames(1);
    EXPECT_LT(engine::math::angle(head->forward(), glm::vec3(1, 0, 1)), 0.1f);

    pinner->lookTarget = head->position() + glm::vec3(0, 0, -1);  // straight behind: clamped to 90
    stepFrames(1);
    // Left and right are equally far from a target straight behind, so only the angle from +Z is
    // checked and not the side the head turns to.
    EXPECT_NEAR(engine::math::angle(head->forward(), glm::vec3(0, 0, 1)), 90.0f, 0.5f);
}

TEST_F(HumanoidIkTest, MissingBonesAreReportedAndSkipped) {
    animator->getBoneTransform(HumanBone::RightLowerArm)->object().setName("Forearm");
    // Makes the animator look its bones up again. Under its new name the forearm no longer
    // matches, which breaks the chain from shoulder to hand.
    animator->rebind();
    pinner->target = {0.4f, 1.2f, 0.3f};
    // Two frames each fail to solve the goal, but the log must hold one report.
    stepFrames(2);
    EXPECT_EQ(logs.count("IK goal has no bones"), 1);
}

}  // namespace
}  // namespace courier::test
