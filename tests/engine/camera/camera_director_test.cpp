// Virtual cameras and the director on the real camera: choice by priority and recency, blends,
// cuts, follow offsets, look-at, damping and noise.
#include <cmath>

#include "engine/camera/camera_director.h"
#include "engine/camera/camera_noise.h"
#include "engine/camera/virtual_camera.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "test_world.h"

namespace courier::test {
namespace {

using engine::CameraDirector;
using engine::SceneObject;
using engine::VirtualCamera;

// Builds a scene with one real camera carrying a director, adds virtual cameras to it, and checks
// what the real camera shows after whole frames. The director picks a virtual camera, and its
// position, rotation and field of view end up on the real one, which is where most checks look.
// Changes to priority, follow targets or noise show up once a frame has been stepped, so the tests
// step before they look. The noise function is also sampled on its own, without an engine.
class CameraDirectorTest : public TestWorld {
  protected:
    CameraDirectorTest() {
        engine.build([&](engine::Scene& s) {
            SceneObject& main = s.create("Main Camera");
            camera = &main.addComponent<engine::Camera>();
            director = &main.addComponent<CameraDirector>();
            // A one-second blend makes frame counts read as fractions of it: 30 frames at 60 a
            // second are half way.
            director->defaultBlend = 1.0f;
        });
    }
    // Priority and lens are filled in after the component is added, outside any build, so a test
    // has to step a frame before it checks what the director made of them.
    VirtualCamera& virtualCamera(const char* name, glm::vec3 at, int priority = 10, float fov = 60.0f) {
        SceneObject& o = engine.create(name);
        o.transform().setPosition(at);
        auto& v = o.addComponent<VirtualCamera>();
        v.priority = priority;
        v.fieldOfView = fov;
        return v;
    }
    glm::vec3 shown() const { return camera->transform().position(); }

    engine::Camera* camera = nullptr;
    CameraDirector* director = nullptr;
};

TEST_F(CameraDirectorTest, ShowsTheHighestPriorityAndTheLatestOnTies) {
    VirtualCamera& low = virtualCamera("Low", {1, 0, 0}, 10);
    VirtualCamera& high = virtualCamera("High", {2, 0, 0}, 20);
    stepFrames(1);
    EXPECT_EQ(director->activeCamera(), &high);
    // Exact equality holds although the default blend is one second, because there is no earlier
    // view to blend from.
    EXPECT_EQ(shown(), glm::vec3(2, 0, 0)) << "the first camera is cut to";

    VirtualCamera& tie = virtualCamera("Tie", {3, 0, 0}, 20);
    director->cut();
    stepFrames(1);
    EXPECT_EQ(director->activeCamera(), &tie);
    high.object().setActive(false);
    high.object().setActive(true);  // went live again, so it is now the latest
    stepFrames(1);
    EXPECT_EQ(director->activeCamera(), &high);

    // With both cameras of priority 20 out, the one of priority 10 is next in line. Disabling the
    // component counts the same as deactivating its object.
    high.setEnabled(false);
    tie.setEnabled(false);
    stepFrames(1);
    EXPECT_EQ(director->activeCamera(), &low);
    low.setEnabled(false);
    stepFrames(1);
    // With no virtual camera live the director reports null, so callers must be ready for it.
    EXPECT_EQ(director->activeCamera(), nullptr);
}

TEST_F(CameraDirectorTest, BlendsPositionRotationAndLensOverTheBlendTime) {
    VirtualCamera& a = virtualCamera("A", {0, 0, 0}, 10, 60.0f);
    stepFrames(1);
    VirtualCamera& b = virtualCamera("B", {10, 0, 0}, 20, 80.0f);
    // The rotation is set before the frame in which B first competes, so the blend runs from 0 to
    // 90 degrees and its half-way point is 45.
    b.transform().setRotation(engine::math::angleAxis(90, {0, 1, 0}));
    stepFrames(30);  // half of the one-second blend
    EXPECT_TRUE(director->isBlending());
    EXPECT_EQ(director->activeCamera(), &b);
    EXPECT_NEAR(shown().x, 5.0f, 0.05f) << "ease in-out is half way at half time";
    // Half way from 60 to 80 degrees.
    EXPECT_NEAR(camera->fieldOfView, 70.0f, 0.1f);
    EXPECT_NEAR(
        engine::math::quatAngle(camera->transform().rotation(), engine::math::angleAxis(45, {0, 1, 0})), 0.0f,
        0.5f);
    stepFrames(10);
    EXPECT_GT(shown().x, 5.0f);
    EXPECT_LT(shown().x, 10.0f);
    // 30 + 10 + 21 = 61 frames, one more than the 60 the blend lasts, so rounding in the summed
    // time cannot leave it unfinished.
    stepFrames(21);
    EXPECT_FALSE(director->isBlending());
    // A finished blend must land exactly on B, with no remainder of the easing, hence no
    // tolerance.
    EXPECT_EQ(shown(), glm::vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80.0f);
    (void)a;
}

TEST_F(CameraDirectorTest, CutSwitchesAtOnceAndEndsARunningBlend) {
    virtualCamera("A", {0, 0, 0}, 10);
    stepFrames(1);
    VirtualCamera& b = virtualCamera("B", {10, 0, 0}, 20);
    stepFrames(10);
    // Fatal on purpose: unless a blend is running here, the cut below would have nothing to end.
    ASSERT_TRUE(director->isBlending());
    // No camera changes between here and the next frame, so this cut acts on the running blend
    // alone.
    director->cut();
    stepFrames(1);
    EXPECT_FALSE(director->isBlending());
    EXPECT_EQ(shown(), glm::vec3(10, 0, 0));

    VirtualCamera& cutscene = virtualCamera("Cutscene", {0, 50, 0}, 30);
    // The cut is asked for before the director has seen the new camera; it is kept until the next
    // frame, where the switch happens.
    director->cut();
    stepFrames(1);
    EXPECT_EQ(shown(), glm::vec3(0, 50, 0));
    // Hands the view back to B. The earlier cut was used up by the switch to the cutscene and does
    // not carry over to this one.
    cutscene.object().setActive(false);
    stepFrames(1);
    EXPECT_TRUE(director->isBlending()) << "without a cut, the way back blends";
    (void)b;
}

TEST_F(CameraDirectorTest, FollowOffsetInTheTargetsAxesOrTheWorlds) {
    SceneObject& bike = engine.create("Bike");
    bike.transform().setPosition({10, 0, 0});
    bike.transform().setRotation(engine::math::angleAxis(90, {0, 1, 0}));  // facing +X
    bike.transform().setLocalScale({3, 3, 3});                             // scale does not stretch it
    VirtualCamera& chase = virtualCamera("Chase", {0, 0, 0});
    chase.setFollow(&bike.transform());
    chase.setLookAt(&bike);
    chase.addFollowStage().followOffset = {0, 2, -5};
    stepFrames(1);
    // Turned by 90 degrees, the offset's -5 along Z becomes -5 along X: 10 - 5 = 5, with the
    // height of 2 unchanged. If the scale of 3 counted, the camera would be at (-5, 6, 0).
    EXPECT_LT(glm::distance(shown(), glm::vec3(5, 2, 0)), 1e-4f);
    EXPECT_LT(engine::math::angle(camera->transform().forward(), glm::vec3(10, 0, 0) - shown()), 0.05f);

    // The offset is now added without the bike's rotation: (10, 0, 0) + (0, 2, -5).
    chase.followStage()->worldSpace = true;
    stepFrames(1);
    EXPECT_LT(glm::distance(shown(), glm::vec3(10, 2, -5)), 1e-4f);

    // Retargeting and easing the offset, as the bike's camera rig does.
    SceneObject& ragdoll = engine.create("Hips");
    ragdoll.transform().setPosition({0, 0, 20});
    chase.setFollow(&ragdoll);
    chase.followStage()->followOffset.z = -7;
    stepFrames(1);
    // The hips at z = 20 with the eased offset of -7 give z = 13; the height of 2 is kept from the
    // old offset.
    EXPECT_LT(glm::distance(shown(), glm::vec3(0, 2, 13)), 1e-4f);

    engine.destroy(ragdoll);
    // Destruction waits for the end of the frame, so the target is gone once this frame has run.
    stepFrames(1);
    EXPECT_EQ(chase.follow(), nullptr);
    EXPECT_LT(glm::distance(shown(), glm::vec3(0, 2, 13)), 1e-4f)
        << "a lost target leaves the camera standing";
}

TEST_F(CameraDirectorTest, DampingLagsBehindAMovingTargetAndCatchesUp) {
    SceneObject& bike = engine.create("Bike");
    VirtualCamera& chase = virtualCamera("Chase", {0, 0, 0});
    chase.setFollow(&bike);
    auto& follow = chase.addFollowStage();
    follow.followOffset = {0, 0, -5};
    follow.positionDamping = 0.3f;
    stepFrames(1);
    EXPECT_LT(glm::distance(shown(), glm::vec3(0, 0, -5)), 1e-4f) << "going live lands on the target";
    bike.transform().setPosition({0, 0, 10});
    stepFrames(5);
    // The goal has jumped from z = -5 to z = 5. After 5 frames the camera must have left the old
    // place without having reached the new one.
    EXPECT_LT(shown().z, 4.0f);
    EXPECT_GT(shown().z, -5.0f);
    // Three seconds, ten times the damping value, is enough for the lag to shrink below a
    // centimetre.
    stepFrames(180);
    EXPECT_NEAR(shown().z, 5.0f, 0.01f);
}

TEST_F(CameraDirectorTest, NoiseShakesOnlyWithAmplitudeGain) {
    VirtualCamera& shaky = virtualCamera("Shaky", {0, 1, 0});
    auto& noise = shaky.addNoise();
    noise.amplitudeGain = 0.0f;
    // The frequency stays above zero, so the stillness checked below comes from the amplitude gain
    // alone.
    noise.frequencyGain = 2.0f;
    noise.positionAmplitude = {0.2f, 0.2f, 0.2f};
    for (int i = 0; i < 30; ++i) {
        stepFrames(1);
        ASSERT_EQ(shown(), glm::vec3(0, 1, 0));
        ASSERT_EQ(camera->transform().rotation(), glm::quat(1, 0, 0, 0));
    }
    noise.amplitudeGain = 1.0f;
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        largest = std::max(largest, glm::distance(shown(), glm::vec3(0, 1, 0)));
        // Noise lies within -1 and 1, so an axis moves by at most 0.2 and all three together by
        // 0.2 times the root of 3, about 0.35.
        ASSERT_LE(glm::distance(shown(), glm::vec3(0, 1, 0)), 0.2f * std::sqrt(3.0f) + 1e-4f);
    }
    // Guards against the bound above passing just because nothing moved.
    EXPECT_GT(largest, 0.01f);
    EXPECT_EQ(shaky.transform().position(), glm::vec3(0, 1, 0)) << "the shake is not written to the rig";
}

TEST(CameraNoiseTest, DeterministicSmoothAndBounded) {
    float previous = engine::gradientNoise(0.0f, 7, 0);
    // Gradient noise is zero at its lattice points, so the curve starts from rest whatever the
    // seed.
    EXPECT_EQ(previous, 0.0f);
    bool differs = false;
    for (int i = 1; i <= 400; ++i) {
        float x = float(i) * 0.01f;
        float v = engine::gradientNoise(x, 7, 0);
        EXPECT_EQ(v, engine::gradientNoise(x, 7, 0));
        EXPECT_LE(std::fabs(v), 1.0f);
        // Samples are 0.01 apart, so this limits the slope to below 10.
        EXPECT_LT(std::fabs(v - previous), 0.1f) << "no jumps between close samples";
        // Two different curves may still meet at single points, so a difference is gathered over
        // the whole run instead of being demanded at every sample.
        differs = differs || v != engine::gradientNoise(x, 8, 0) || v != engine::gradientNoise(x, 7, 1);
        previous = v;
    }
    EXPECT_TRUE(differs) << "seeds and channels give other curves";
}

TEST_F(CameraDirectorTest, DirectorWithoutACameraIsReported) {
    engine.build([&](engine::Scene& s) { s.create("Rig").addComponent<CameraDirector>(); });
    virtualCamera("A", {0, 0, 0});
    stepFrames(3);
    // Three frames pass and the count is still one: the message is not repeated per frame.
    EXPECT_EQ(logs.count("CameraDirector: Camera missing on 'Rig'"), 1);
}

}  // namespace
}  // namespace courier::test
