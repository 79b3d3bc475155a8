// Rig constraints evaluated after animation from their targets, with constraint and rig weights.
#include "engine/animation/multi_aim_constraint.h"
#include "engine/animation/multi_parent_constraint.h"
#include "engine/animation/multi_rotation_constraint.h"
#include "engine/animation/rig.h"
#include "engine/animation/rig_builder.h"
#include "engine/animation/two_bone_ik_constraint.h"
#include "engine/math/math.h"
#include "test_world.h"

namespace courier::test {
namespace {

using engine::SceneObject;
using engine::Transform;

// A rider-like rig: a hip, a leg chain and a head under the root, constraints under a Rig object,
// targets elsewhere in the scene.
class RigConstraintTest : public TestWorld {
  protected:
    // Builds the rest pose the tests count from, in world space: hip (0, 1, 0), thigh (0.1, 0.9,
    // 0), shin (0.1, 0.5, 0), foot (0.1, 0.1, 0) and head (0, 1.7, 0). The leg is straight down
    // and reaches 0.8.
    RigConstraintTest() {
        engine.build([&](engine::Scene& s) {
            SceneObject& root = s.create("Rider");
            hip = &s.create("Hips", &root).transform();
            hip->setLocalPosition({0, 1, 0});
            thigh = &s.create("RightUpperLeg", hip ? &hip->object() : nullptr).transform();
            thigh->setLocalPosition({0.1f, -0.1f, 0});
            shin = &s.create("RightLowerLeg", &thigh->object()).transform();
            shin->setLocalPosition({0, -0.4f, 0});
            foot = &s.create("RightFoot", &shin->object()).transform();
            foot->setLocalPosition({0, -0.4f, 0});
            head = &s.create("Head", &hip->object()).transform();
            head->setLocalPosition({0, 0.7f, 0});

            hipTarget = &s.create("hipTarget").transform();
            footTarget = &s.create("footTarget").transform();
            kneeHint = &s.create("kneeHint").transform();
            lookTarget = &s.create("lookTarget").transform();
            spineTarget = &s.create("spineTarget").transform();
            // Starts on the hip's own rest position, so the hip constraint changes nothing until a
            // test moves this target.
            hipTarget->setPosition({0, 1, 0});

            // The builder sits on the root, the Rig on a child of it, and each constraint on its
            // own child of the Rig.
            builder = &root.addComponent<engine::RigBuilder>();
            SceneObject& rigObject = s.create("Rig", &root);
            rig = &rigObject.addComponent<engine::Rig>();
            // The hip constraint is created ahead of those for the leg and head. They hang from
            // the hip, so they have to be solved after it has moved.
            hipConstraint = &s.create("hipRig", &rigObject).addComponent<engine::MultiParentConstraint>();
            hipConstraint->constrainedObject = &hip->object();
            // The outer braces are the list of sources and the inner ones a single source, of
            // which only the transform is given.
            hipConstraint->sources = {{hipTarget}};
            spineConstraint =
                &s.create("spineRig", &rigObject).addComponent<engine::MultiRotationConstraint>();
            spineConstraint->constrainedObject = &head->object();
            spineConstraint->sources = {{spineTarget}};
            // Off by default because it drives the same head as headConstraint below; a test that
            // wants it switches the other one off.
            spineConstraint->weight = 0.0f;
            legConstraint = &s.create("legRig", &rigObject).addComponent<engine::TwoBoneIKConstraint>();
            legConstraint->root = &thigh->object();
            legConstraint->mid = &shin->object();
            legConstraint->tip = &foot->object();
            legConstraint->target = &footTarget->object();
            legConstraint->hint = &kneeHint->object();
            headConstraint = &s.create("headRig", &rigObject).addComponent<engine::MultiAimConstraint>();
            headConstraint->constrainedObject = &head->object();
            headConstraint->sources = {{lookTarget}};
        });
        // About 0.67 from the thigh, less than the leg's 0.8, so the foot can reach it and the
        // knee has to bend.
        footTarget->setPosition({0.1f, 0.3f, 0.3f});
        footTarget->setRotation(engine::math::angleAxis(30, {1, 0, 0}));
        // Far out along +Z, to make clear which way the knee should go. A straight leg gives no
        // direction of its own.
        kneeHint->setPosition({0.1f, 0.6f, 2.0f});
        lookTarget->setPosition({5, 1.7f, 5});
    }
    // Plain pointers into the scene, which owns the objects and components; the fixture never
    // deletes them.
    Transform *hip, *thigh, *shin, *foot, *head;
    Transform *hipTarget, *footTarget, *kneeHint, *lookTarget, *spineTarget;
    engine::RigBuilder* builder;
    engine::Rig* rig;
    engine::MultiParentConstraint* hipConstraint;
    engine::MultiRotationConstraint* spineConstraint;
    engine::TwoBoneIKConstraint* legConstraint;
    engine::MultiAimConstraint* headConstraint;
};

TEST_F(RigConstraintTest, ConstraintsFollowTheirTargetsEachFrame) {
    stepFrames(1);
    EXPECT_LT(glm::distance(foot->position(), footTarget->position()), 1e-3f);
    // The foot takes over the target's rotation as well as its position.
    EXPECT_LT(engine::math::quatAngle(foot->rotation(), footTarget->rotation()), 0.1f);
    EXPECT_GT(shin->position().z, thigh->position().z + 0.05f) << "the knee bends towards its hint";
    EXPECT_LT(engine::math::angle(head->forward(), lookTarget->position() - head->position()), 0.1f);

    // The hip moves with its target; the leg and head are solved from where the hip went.
    hipTarget->setPosition({0, 0.9f, 0.2f});
    hipTarget->setRotation(engine::math::angleAxis(15, {0, 1, 0}));
    footTarget->setPosition({0.2f, 0.2f, 0.5f});
    stepFrames(1);
    EXPECT_LT(glm::distance(hip->position(), hipTarget->position()), 1e-5f);
    EXPECT_LT(engine::math::quatAngle(hip->rotation(), hipTarget->rotation()), 0.1f);
    // The moved and turned hip puts the thigh near (0.10, 0.80, 0.17), some 0.69 from the new
    // target, so the foot can still reach it. Solving the leg before the hip would leave the foot
    // off its target.
    EXPECT_LT(glm::distance(foot->position(), footTarget->position()), 1e-3f);
    EXPECT_LT(engine::math::angle(head->forward(), lookTarget->position() - head->position()), 0.1f);
}

// The hip rests at z 0 and its target is at z 1, so z equals the effective weight. At half weight
// it must stay at 0.5 each frame; building on the last result would give 0.75 in the second.
TEST_F(RigConstraintTest, WeightsScaleTheEffectWithoutCompounding) {
    hipTarget->setPosition({0, 1, 1});
    hipConstraint->weight = 0.5f;
    for (int i = 0; i < 4; ++i) {
        stepFrames(1);
        EXPECT_LT(glm::distance(hip->position(), glm::vec3(0, 1, 0.5f)), 1e-5f) << "frame " << i;
    }
    // The rig's weight multiplies that of each constraint: 0.5 * 0.5 = 0.25.
    rig->weight = 0.5f;
    stepFrames(1);
    EXPECT_LT(glm::distance(hip->position(), glm::vec3(0, 1, 0.25f)), 1e-5f);

    rig->weight = 0.0f;
    stepFrames(1);
    EXPECT_LT(glm::distance(hip->position(), glm::vec3(0, 1, 0)), 1e-5f);
    // The rest height of the foot is 1 - 0.1 - 0.4 - 0.4 = 0.1. A rig of weight 0 switches off the
    // leg along with the hip.
    EXPECT_LT(glm::distance(foot->position(), glm::vec3(0.1f, 0.1f, 0)), 1e-5f)
        << "the leg's own pose is back";
}

TEST_F(RigConstraintTest, RotationConstraintCopiesItsSource) {
    // Otherwise the aim constraint would turn the same head towards lookTarget and hide the copied
    // rotation.
    headConstraint->setEnabled(false);
    spineConstraint->weight = 1.0f;
    spineTarget->setRotation(engine::math::angleAxis(40, {0, 0, 1}));
    stepFrames(1);
    EXPECT_LT(engine::math::quatAngle(head->rotation(), spineTarget->rotation()), 0.1f);
    EXPECT_LT(glm::distance(head->position(), glm::vec3(0, 1.7f, 0)), 1e-5f) << "position is left alone";
}

// The target starts 0.5 below the hip, and that gap is what is kept. The first frame leaves the
// hip at 1, and raising the target from 0.5 to 0.7 raises the hip to 1.2.
TEST_F(RigConstraintTest, MaintainOffsetKeepsTheStartingRelation) {
    hipTarget->setPosition({0, 0.5f, 0});
    hipConstraint->maintainOffset = true;
    builder->build();  // offsets are taken again from the pose at the next evaluation
    stepFrames(1);
    EXPECT_LT(glm::distance(hip->position(), glm::vec3(0, 1, 0)), 1e-5f);
    hipTarget->setPosition({0, 0.7f, 0});
    stepFrames(1);
    EXPECT_LT(glm::distance(hip->position(), glm::vec3(0, 1.2f, 0)), 1e-5f);
}

// Three frames with a missing target must give one log line, not three, and the hip must still be
// driven by its own constraint.
TEST_F(RigConstraintTest, MissingTargetIsReportedOnceAndSkipped) {
    engine.destroy(footTarget->object());
    stepFrames(3);
    EXPECT_EQ(logs.count("TwoBoneIKConstraint: target missing on 'legRig'"), 1);
    EXPECT_LT(glm::distance(hip->position(), hipTarget->position()), 1e-5f)
        << "the other constraints still run";
}

}  // namespace
}  // namespace courier::test
