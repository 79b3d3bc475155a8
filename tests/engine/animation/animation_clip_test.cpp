// Sampling keyframe tracks: linear position and scale, slerped rotation, looping and holding.
#include <gtest/gtest.h>

#include "engine/animation/animation_clip.h"
#include "engine/math/math.h"

namespace courier::test {
namespace {

using engine::AnimationClip;
using engine::BonePose;

// The three channels end at different times: position and rotation at 1 s, scale at 2 s. The clip
// length is therefore the latest key over all channels, and t=1.5 checks that two channels hold
// their last key while the third still interpolates.
TEST(AnimationClipTest, SamplesBetweenKeysAndHoldsOutsideThem) {
    AnimationClip clip("Swing");
    clip.addPositionKey("Arm", 1.0f, {2, 0, 4})
        .addPositionKey("Arm", 0.0f, {0, 0, 0})  // out of order on purpose
        .addRotationKey("Arm", 0.0f, engine::math::angleAxis(0, {0, 1, 0}))
        .addRotationKey("Arm", 1.0f, engine::math::angleAxis(90, {0, 1, 0}))
        .addScaleKey("Arm", 0.0f, {1, 1, 1})
        .addScaleKey("Arm", 2.0f, {3, 3, 3});
    EXPECT_FLOAT_EQ(clip.length(), 2.0f);
    const AnimationClip::Track* track = clip.track("Arm");
    ASSERT_NE(track, nullptr);

    struct Case {
        float time;
        glm::vec3 position;
        float yawDegrees;
        float scale;
    };
    // Worked for t=0.25: position is a quarter of (2,0,4), which is (0.5,0,1), yaw is a quarter of
    // 90, and scale is an eighth of the way from 1 to 3, which is 1.25.
    const Case cases[] = {
        {-1.0f, {0, 0, 0}, 0, 1}, {0.25f, {0.5f, 0, 1}, 22.5f, 1.25f}, {0.5f, {1, 0, 2}, 45, 1.5f},
        {1.0f, {2, 0, 4}, 90, 2}, {1.5f, {2, 0, 4}, 90, 2.5f},         {5.0f, {2, 0, 4}, 90, 3},
    };
    for (const Case& c : cases) {
        BonePose pose;
        // The time is passed as it is, without wrapTime, so -1 and 5 reach the track and must hold
        // the first and last keys.
        unsigned channels = AnimationClip::sample(*track, c.time, pose);
        EXPECT_EQ(channels, engine::kChannelPosition | engine::kChannelRotation | engine::kChannelScale);
        EXPECT_NEAR(glm::distance(pose.position, c.position), 0.0f, 1e-5f) << "t=" << c.time;
        EXPECT_NEAR(engine::math::quatAngle(pose.rotation, engine::math::angleAxis(c.yawDegrees, {0, 1, 0})),
                    0.0f, 0.01f)
            << "t=" << c.time;
        EXPECT_NEAR(pose.scale.x, c.scale, 1e-5f) << "t=" << c.time;
    }
}

// From 170 to -170 degrees is 20 degrees through 180 but 340 through 0. Halfway on the short path
// is 180; the long path would give 0.
TEST(AnimationClipTest, RotationTakesTheShortWayRound) {
    AnimationClip clip("Turn");
    clip.addRotationKey("", 0.0f, engine::math::angleAxis(170, {0, 1, 0}));
    clip.addRotationKey("", 1.0f, engine::math::angleAxis(-170, {0, 1, 0}));
    BonePose pose;
    AnimationClip::sample(*clip.track(""), 0.5f, pose);
    EXPECT_LT(engine::math::quatAngle(pose.rotation, engine::math::angleAxis(180, {0, 1, 0})), 0.01f);
}

// A looping clip wraps into its length from either side: 5 - 2 * 2 = 1 and -0.5 + 2 = 1.5. A clip
// that plays once clamps to 0 and 2 instead.
TEST(AnimationClipTest, WrapTimeLoopsOrHolds) {
    AnimationClip looping("Walk", 2.0f, true);
    AnimationClip once("Open", 2.0f, false);
    EXPECT_FLOAT_EQ(looping.wrapTime(5.0f), 1.0f);
    EXPECT_FLOAT_EQ(looping.wrapTime(-0.5f), 1.5f);
    EXPECT_FLOAT_EQ(once.wrapTime(5.0f), 2.0f);
    EXPECT_FLOAT_EQ(once.wrapTime(-1.0f), 0.0f);
}

TEST(AnimationClipTest, TrackWritesOnlyItsChannels) {
    AnimationClip clip("Lid");
    clip.addEulerKey("Lid", 0.0f, {0, 0, 0}).addEulerKey("Lid", 1.0f, {-90, 0, 0});
    BonePose pose;
    // Euler keys feed the rotation channel alone, so this position must survive the call; callers
    // rely on the returned mask to know what was written.
    pose.position = {7, 8, 9};
    unsigned channels = AnimationClip::sample(*clip.track("Lid"), 1.0f, pose);
    EXPECT_EQ(channels, engine::kChannelRotation);
    EXPECT_EQ(pose.position, glm::vec3(7, 8, 9));
}

}  // namespace
}  // namespace courier::test
