// The rider figures: a real humanoid rig, clips that only name its bones, and the state machine
// driven by the walker's speed.
#include "content/models/rider.h"
#include "content/models/humanoid.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/core/scene_object.h"
#include "test_world.h"

namespace courier::test {
namespace {

// Each test gets its own figure, built from the second rider look. SetUp finds the animator on the
// figure's root, and the tests then read bones through it, look up clip bones under the root, or
// set its parameters and step the engine to see which state it reaches.
class RiderFigure : public TestWorld {
  protected:
    void SetUp() override {
        engine::AnimationSystem::of(engine);
        engine.build([&](engine::Scene& s) {
            root = &content::buildRiderFigure(s, nullptr, content::riderLooks()[1]);
        });
        animator = root->getComponent<engine::Animator>();
        // A fatal failure here makes gtest skip the test body, so the tests use the animator
        // without checking it again.
        ASSERT_NE(animator, nullptr);
    }
    engine::SceneObject* root = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(RiderFigure, EveryHumanBoneButTheEyesIsOnTheRig) {
    ASSERT_TRUE(animator->isHuman());
    for (int b = 0; b < engine::kHumanBoneCount; ++b) {
        const auto bone = engine::HumanBone(b);
        // The eyes may be missing from the rig; every other bone must resolve to a transform below
        // the root.
        if (bone == engine::HumanBone::LeftEye || bone == engine::HumanBone::RightEye) continue;
        engine::Transform* t = animator->getBoneTransform(bone);
        ASSERT_NE(t, nullptr) << engine::humanBoneName(bone);
        EXPECT_TRUE(t->isChildOf(root->transform()));
    }
    // Standing: the feet are on the ground and the head near 1.7 m.
    const float foot = animator->getBoneTransform(engine::HumanBone::LeftFoot)->position().y;
    const float head = animator->getBoneTransform(engine::HumanBone::Head)->position().y;
    // Passes from 0.02 to 0.12 m for the foot, and from 1.5 to 1.7 m for the head below.
    EXPECT_NEAR(foot, 0.07f, 0.05f);
    EXPECT_NEAR(head, 1.6f, 0.1f);
}

TEST_F(RiderFigure, ClipsNameOnlyBonesOfTheRig) {
    for (const auto& clip : {content::riderIdleClip(), content::riderWalkClip(), content::riderRunClip(),
                             content::riderSeatedClip()}) {
        EXPECT_TRUE(clip->loop()) << clip->name();
        EXPECT_GT(clip->length(), 0.0f) << clip->name();
        for (const auto& track : clip->tracks())
            EXPECT_NE(root->findDeep(track.bone), nullptr) << clip->name() << ": " << track.bone;
    }
}

TEST_F(RiderFigure, SpeedPicksIdleWalkAndRunAndSeatedWinsOverAll) {
    // The order matters, since one animator runs through all the rows. The fourth changes only the
    // seated flag from the third, so speed can't explain the new state; the last must leave Seated
    // again for Idle.
    struct Step {
        float speed;
        bool seated;
        const char* state;
    } steps[] = {{0.0f, false, "Idle"},
                 {content::kRiderWalkSpeed, false, "Walk"},
                 {content::kRiderRunSpeed, false, "Run"},
                 {content::kRiderRunSpeed, true, "Seated"},
                 {0.0f, false, "Idle"}};
    for (const Step& s : steps) {
        animator->setFloat("Speed", s.speed);
        animator->setBool("Seated", s.seated);
        // Gives the state change half a second of frames before the state is read.
        stepSeconds(0.5);
        EXPECT_TRUE(animator->isInState(s.state))
            << s.state << " at " << s.speed << ", in " << animator->currentStateName();
    }
}

TEST_F(RiderFigure, TheRosterHasRidersOfDifferentColours) {
    const auto& looks = content::riderLooks();
    ASSERT_GE(looks.size(), 3u);
    // Compares each pair once and no look with itself: three looks give 0-1, 0-2 and 1-2.
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t k = i + 1; k < looks.size(); ++k)
            EXPECT_NE(looks[i].jacket, looks[k].jacket) << i << " and " << k;
}

}  // namespace
}  // namespace courier::test
