// How the courier bike feels with keys: the lean against the corner's lateral acceleration, the
// lean leading the turn as steering eases in, braking from top speed, and the chase camera
// keeping up under hard acceleration. Each test prints what it measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bike_world.h"
#include "engine/camera/virtual_camera.h"
#include "game/bike/camera_controller.h"

namespace {

namespace m = engine::math;
constexpr float g = 9.81f;

class RideFeelTest : public BikeWorld {
  protected:
    void SetUp() override {
        courier::content::CourierBikeOptions o = plainBike();
        o.cameraRig = true;
        buildWorld(nullptr, {}, 0.0f, o);
        stepSeconds(1.0);
    }
    // The visible lean of the model, degrees from upright.
    float lean() {
        const glm::quat q = c().bikeReferences.LeanTransform->localRotation();
        const glm::vec3 up = q * glm::vec3(0, 1, 0);
        return m::kRad2Deg * std::abs(std::atan2(up.x, up.y));
    }
    // One frame holding `in`; returns the body's acceleration across its path (m/s^2) over it.
    float lateralStep(const BikeInput& in) {
        const glm::vec3 v0 = body().velocity();
        hold(in);
        stepFrames(1);
        const glm::vec3 v1 = body().velocity();
        glm::vec3 a = (v1 - v0) / float(frameDelta);
        glm::vec3 dir = glm::normalize(glm::vec3(v1.x, 0.0f, v1.z));
        glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), dir);
        return std::abs(glm::dot(glm::vec3(a.x, 0.0f, a.z), side));
    }
    CameraController& rig() { return *bike.cameras; }
    engine::VirtualCamera& live() {
        for (auto& v : rig().cameras)
            if (v->isLive()) return *v;
        return *rig().cameras.front();
    }
};

BikeInput right() {
    BikeInput in;
    in.SteeringRight = 1.0f;
    return in;
}

TEST_F(RideFeelTest, TheLeanFollowsTheCornersLateralAccelerationUpToItsLimit) {
    const float limit = c().bikeSettings.maxLeanAngle;
    float lastLean = 0.0f;
    for (float speed : {3.0f, 5.0f, 8.0f, 12.0f, 17.0f, 22.0f, 26.0f}) {
        SCOPED_TRACE(speed);
        engine.destroyAllObjects();
        buildWorld(nullptr, {0, 0, 0}, 0.0f, plainBike());
        stepSeconds(0.5);
        launch(speed);
        // Steady cornering: the speed held with a touch of throttle, the steer held a second.
        float a = 0.0f;
        int n = 0;
        for (int i = 0; i < 90; ++i) {
            BikeInput in = right();
            in.Accelerate = forwardSpeed() < speed ? 0.5f : 0.0f;
            const float lat = lateralStep(in);
            if (i >= 60) {
                a += lat;
                ++n;
            }
        }
        a /= float(n);
        const float l = lean();
        const float wanted = std::min(limit, m::kRad2Deg * std::atan(a / g));
        std::printf("corner at %4.1f m/s: lateral %.2f g, lean %4.1f deg (balance %4.1f deg)\n", speed, a / g,
                    l, m::kRad2Deg * std::atan(a / g));
        EXPECT_LE(a, 1.0f * g) << "more grip than a tyre has";
        EXPECT_NEAR(l, wanted, 5.0f) << "the lean a bike needs for this corner";
        EXPECT_LE(l, limit + 0.5f);
        EXPECT_GE(l, lastLean - 1.0f) << "the lean grows with the corner";
        lastLean = l;
    }
}

TEST_F(RideFeelTest, SteeringEasesInAndTheBikeLeansBeforeItTurns) {
    launch(15.0f);
    std::vector<float> leans, yaws;
    float last = heading();
    for (int i = 0; i < 60; ++i) {
        BikeInput in = right();
        in.Accelerate = forwardSpeed() < 15.0f ? 0.5f : 0.0f;
        hold(in);
        stepFrames(1);
        const float h = heading();
        yaws.push_back((h - last) / float(frameDelta));
        last = h;
        leans.push_back(lean());
    }
    const float yawEnd = yaws.back(), leanEnd = leans.back();
    ASSERT_GT(yawEnd, 1.0f);
    ASSERT_GT(leanEnd, 1.0f);
    std::printf(
        "turn-in at 15 m/s: first frame %.0f%% of the yaw rate and %.0f%% of the lean; "
        "after 0.1 s %.0f%% and %.0f%%; after 0.25 s %.0f%% and %.0f%%\n",
        100 * yaws[0] / yawEnd, 100 * leans[0] / leanEnd, 100 * yaws[5] / yawEnd, 100 * leans[5] / leanEnd,
        100 * yaws[14] / yawEnd, 100 * leans[14] / leanEnd);
    EXPECT_LT(yaws[0] / yawEnd, 0.2f) << "the turn eases in with keys";
    for (size_t i = 0; i < yaws.size(); ++i)
        EXPECT_GE(leans[i] / leanEnd, yaws[i] / yawEnd - 0.03f)
            << "frame " << i << ": turning before leaning";
}

TEST_F(RideFeelTest, BrakingFromTopSpeedStaysNearOneG) {
    const float top = c().bikeSettings.maxSpeed;
    launch(top);
    BikeInput brake;
    brake.Reverse = 1.0f;
    // The peak over a tenth of a second: frames and physics steps do not line up one to one.
    float peak = 0.0f;
    int frames = 0;
    float v = forwardSpeed();
    std::vector<float> speeds{v};
    while (v > 1.0f && frames < 600) {
        hold(brake);
        stepFrames(1);
        v = forwardSpeed();
        speeds.push_back(v);
        ++frames;
        if (speeds.size() > 6) peak = std::max(peak, (speeds[speeds.size() - 7] - v) / float(6 * frameDelta));
    }
    const float seconds = float(frames) * float(frameDelta);
    const float average = (top - v) / seconds;
    std::printf("braking from %.0f m/s: %.2f s to 1 m/s, %.2f g on average, %.2f g at most\n", top, seconds,
                average / g, peak / g);
    EXPECT_GE(average, 0.8f * g);
    EXPECT_LE(average, 1.1f * g);
    EXPECT_LE(peak, 1.1f * g);
}

TEST_F(RideFeelTest, TheChaseCameraKeepsUpUnderHardAcceleration) {
    // On screen the bike's height goes as 1 / (distance x tan(half the field of view)).
    auto measure = [&] {
        engine::VirtualCamera& cam = live();
        cam.updateState(float(frameDelta));
        // The bike as drawn: the interpolated pose, not the physics body's.
        const float d = glm::distance(cam.state().position, c().bikeReferences.Rotator->position());
        return 1.0f / (d * std::tan(glm::radians(cam.state().fieldOfView) * 0.5f));
    };
    for (int i = 0; i < 30; ++i) {
        stepFrames(1);
        measure();
    }
    const float atRest = measure();
    const float fovAtRest = live().state().fieldOfView;
    BikeInput go;
    go.Accelerate = 1.0f;
    float worst = 1.0f, worstAllowed = 1.0f, worstSpeed = 0.0f;
    for (int i = 0; i < 600; ++i) {
        hold(go);
        stepFrames(1);
        const float size = measure() / atRest;
        // What the widening field of view alone does to the size.
        const float fovOnly = std::tan(glm::radians(fovAtRest) * 0.5f) /
                              std::tan(glm::radians(live().state().fieldOfView) * 0.5f);
        if (size / fovOnly < worst / worstAllowed) {
            worst = size;
            worstAllowed = fovOnly;
            worstSpeed = forwardSpeed();
        }
    }
    std::printf(
        "accelerating from rest: the bike's on-screen size falls to %.0f%% at %.1f m/s, the field of "
        "view alone accounts for %.0f%%\n",
        100 * worst, worstSpeed, 100 * worstAllowed);
    EXPECT_GE(worst, worstAllowed * 0.85f);
}

}  // namespace
