/*
 * Checks the scalar helpers against tables of hand-worked results: interpolation, stepping,
 * wrapping, angles and damped smoothing. A loop feeds each row to the function under test, and
 * most loops stream the inputs into the failure message so that a bad row identifies itself. Exact
 * comparison is kept for results that must be a given value, such as a target that was reached,
 * while computed results get a tolerance. The smoothing tests pass velocity by reference and carry
 * it from one call to the next, so their steps depend on running in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/math.h"

namespace engine::math {
namespace {

// The role of c changes with the function: a fraction for lerp, a value for inverseLerp and a
// largest step for moveTowards.
struct Case3 {
    float a, b, c, expected;
};

TEST(MathScalar, ClampAndLerp) {
    EXPECT_EQ(clamp01(-1.0f), 0.0f);
    EXPECT_EQ(clamp01(0.25f), 0.25f);
    EXPECT_EQ(clamp01(3.0f), 1.0f);
    // lerp limits the fraction to 0..1, so 1.5 between 0 and 10 gives 10. lerpUnclamped below
    // gives 15 for the same input.
    for (const Case3& c :
         std::vector<Case3>{{0, 10, 0.25f, 2.5f}, {0, 10, 1.5f, 10}, {0, 10, -1, 0}, {4, -4, 0.5f, 0}}) {
        EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    }
    EXPECT_FLOAT_EQ(lerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(lerpUnclamped(0, 10, -0.5f), -5.0f);
}

TEST(MathScalar, InverseLerp) {
    // A descending range works too: (12.5 - 20) / (10 - 20) = 0.75. Equal ends would divide by
    // zero, so the answer there is 0 even for a value of 9.
    for (const Case3& c : std::vector<Case3>{{10, 20, 15, 0.5f},
                                             {10, 20, 25, 1},
                                             {10, 20, 5, 0},
                                             {20, 10, 12.5f, 0.75f},
                                             {5, 5, 5, 0},
                                             {5, 5, 9, 0}}) {
        EXPECT_FLOAT_EQ(inverseLerp(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(MathScalar, MoveTowardsNeverOvershoots) {
    // The step is a magnitude and the direction comes from the target: from -2 towards -5 by 1
    // gives -3.
    for (const Case3& c : std::vector<Case3>{{0, 10, 3, 3},
                                             {0, 10, 20, 10},
                                             {10, 0, 3, 7},
                                             {9.5f, 10, 1, 10},
                                             {-2, -5, 1, -3},
                                             {5, 5, 1, 5},
                                             {0, 10, 0, 0}}) {
        EXPECT_FLOAT_EQ(moveTowards(c.a, c.b, c.c), c.expected) << c.a << " -> " << c.b << " by " << c.c;
    }
    // Stepping repeatedly lands exactly on the target and stays there.
    float v = 0.0f;
    // The values run 0.3, 0.6, 0.9, and the fourth step is cut short at 1. Exact equality below
    // holds only if that step returns the target itself and not a rounded sum.
    for (int i = 0; i < 20; ++i) v = moveTowards(v, 1.0f, 0.3f);
    EXPECT_EQ(v, 1.0f);
}

TEST(MathScalar, RepeatAndPingPong) {
    struct C {
        float t, length, repeated, bounced;
    };
    // repeat wraps into 0 up to but excluding length, while pingPong reflects with a period of
    // twice the length. For t 370 and length 360 that is 370 - 360 = 10 and 720 - 370 = 350.
    for (const C& c : std::vector<C>{{0, 2, 0, 0},
                                     {1, 2, 1, 1},
                                     {3, 2, 1, 1},
                                     {4, 2, 0, 0},
                                     {5, 2, 1, 1},
                                     {-1, 2, 1, 1},
                                     {370, 360, 10, 350},
                                     {-10, 360, 350, 10},
                                     {720, 360, 0, 0}}) {
        EXPECT_NEAR(repeat(c.t, c.length), c.repeated, 1e-4f) << c.t << " " << c.length;
        EXPECT_NEAR(pingPong(c.t, c.length), c.bounced, 1e-4f) << c.t << " " << c.length;
    }
    // A hair below zero must not come back as the full length.
    for (float t : {-1e-6f, -1e-9f, -1e-30f}) {
        float r = repeat(t, 360.0f);
        EXPECT_GE(r, 0.0f) << t;
        EXPECT_LT(r, 360.0f) << t;
    }
    EXPECT_EQ(repeat(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(pingPong(5.0f, 0.0f), 0.0f);
}

TEST(MathScalar, Approximately) {
    // The tolerance is absolute near zero, between 1e-7 and 1e-5, and grows with the operands: 0.5
    // at 1e6 is a relative difference of 5e-7.
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(approximately(0.0f, 1e-7f));
    EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));  // relative at large magnitude
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    EXPECT_FALSE(approximately(0.0f, 1e-5f));
}

TEST(MathAngles, DeltaAngleIsShortestSignedDifference) {
    struct C {
        float current, target, expected;
    };
    // Results lie above -180 and up to +180, so a half turn is +180 from either side. From 0 to
    // 190 the difference is 190 - 360 = -170, and whole turns cancel.
    for (const C& c : std::vector<C>{{10, 350, -20},
                                     {350, 10, 20},
                                     {0, 180, 180},
                                     {0, -180, 180},
                                     {0, 540, 180},
                                     {1080, 90, 90},
                                     {0, 190, -170},
                                     {-720, 720, 0}}) {
        EXPECT_NEAR(deltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current << " -> " << c.target;
    }
}

TEST(MathAngles, LerpAngleGoesTheShorterWayAndClamps) {
    struct C {
        float a, b, t, expected;
    };
    // The result is a plus the scaled shortest difference and is not wrapped back: 330 to 0 at t 1
    // gives 330 + 30 = 360, and 0 to 270 at half gives -45.
    for (const C& c : std::vector<C>{{350, 10, 0.5f, 360},  // through 360, not back through 180
                                     {10, 350, 0.5f, 0},
                                     {0, 90, 2, 90},
                                     {0, 90, -1, 0},
                                     {0, 270, 0.5f, -45},
                                     {330, 0, 1, 360}}) {
        EXPECT_NEAR(lerpAngle(c.a, c.b, c.t), c.expected, 1e-4f) << c.a << " " << c.b << " " << c.t;
    }
}

TEST(MathAngles, MoveTowardsAngleWrapsAndLandsOnTarget) {
    struct C {
        float current, target, maxDelta, expected;
    };
    // Once the target is within reach, its own value is returned: 350 towards 10 by 30 gives 10,
    // not 370.
    for (const C& c : std::vector<C>{
             {350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 180, 10, 10}, {0, 90, 0, 0}}) {
        EXPECT_NEAR(moveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f)
            << c.current << " -> " << c.target << " by " << c.maxDelta;
    }
}

TEST(MathSmoothDamp, OneStepMatchesTheSpringFormula) {
    // Values from the closed form: omega = 2 / smoothTime, decay = 1 / (1 + x + 0.48 x^2 + 0.235 x^3).
    struct C {
        float current, target, velocity, smoothTime, maxSpeed, dt, out, outVelocity;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // First row: omega 2, x 0.2, decay about 0.81895, so out = 10 + (-10 - 2) * 0.81895 = 0.1726.
    // In the second row the speed cap limits the distance considered to maxSpeed * smoothTime = 2,
    // giving 2 - 2.4 * 0.81895 = 0.0345.
    for (const C& c : std::vector<C>{{0, 10, 0, 1, inf, 0.1f, 0.172634f, 3.275789f},
                                     {0, 10, 0, 1, 2, 0.1f, 0.0345268f, 0.655158f},
                                     {5, -3, 1.5f, 0.3f, inf, 0.02f, 4.962603f, -5.086651f}}) {
        float v = c.velocity;
        EXPECT_NEAR(smoothDamp(c.current, c.target, v, c.smoothTime, c.maxSpeed, c.dt), c.out, 1e-5f);
        EXPECT_NEAR(v, c.outVelocity, 1e-4f);

        // Along a single axis the vector overload has to agree with the scalar one, for the
        // velocity written back as well.
        glm::vec3 vv(c.velocity, 0, 0);
        glm::vec3 out = smoothDamp(glm::vec3(c.current, 0, 0), glm::vec3(c.target, 0, 0), vv, c.smoothTime,
                                   c.maxSpeed, c.dt);
        EXPECT_NEAR(out.x, c.out, 1e-5f);
        EXPECT_NEAR(vv.x, c.outVelocity, 1e-4f);
    }
}

TEST(MathSmoothDamp, ApproachesWithoutOvershootAndRespectsMaxSpeed) {
    float x = 0.0f;
    float v = 0.0f;
    const float dt = 0.02f;
    for (int i = 0; i < 500; ++i) {
        float before = x;
        // The 500 frames cover 10 seconds, ample for 10 units at a cap of 4 per second. The one
        // percent of slack below absorbs rounding in the division by dt.
        x = smoothDamp(x, 10.0f, v, 0.5f, 4.0f, dt);
        ASSERT_LE(x, 10.0f) << "frame " << i;
        ASSERT_GE(x, before) << "frame " << i;
        ASSERT_LE((x - before) / dt, 4.0f * 1.01f) << "frame " << i;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);

    // A long frame would step past the target; it lands on it and stops.
    v = 50.0f;
    // Here omega * dt is 20 and the bare formula gives 10 + 29 / 2093, about 10.014. That is past
    // the target, so position and velocity must both be replaced.
    EXPECT_EQ(smoothDamp(9.0f, 10.0f, v, 0.1f, 1e9f, 1.0f), 10.0f);
    EXPECT_EQ(v, 0.0f);
    glm::vec3 vv(50, 0, 0);
    EXPECT_EQ(smoothDamp(glm::vec3(9, 0, 0), glm::vec3(10, 0, 0), vv, 0.1f, 1e9f, 1.0f), glm::vec3(10, 0, 0));
    EXPECT_EQ(vv, glm::vec3(0.0f));

    // No time passing changes nothing.
    v = 3.0f;
    EXPECT_EQ(smoothDamp(1.0f, 10.0f, v, 0.5f, 4.0f, 0.0f), 1.0f);
    EXPECT_EQ(v, 3.0f);
}

TEST(MathSmoothDamp, VectorMaxSpeedCapsTheWholeVector) {
    glm::vec3 p(0.0f);
    glm::vec3 v(0.0f);
    const float dt = 0.02f;
    for (int i = 0; i < 200; ++i) {
        glm::vec3 before = p;
        // The target is 50 units away and 4 seconds at speed 5 cover at most about 20, so the cap
        // still applies at the end. Capping each axis separately would allow a speed of about 7.07
        // and bend the path away from the 30:40 ratio.
        p = smoothDamp(p, glm::vec3(30, 40, 0), v, 0.5f, 5.0f, dt);
        ASSERT_LE(glm::length(p - before) / dt, 5.0f * 1.01f) << "frame " << i;
    }
    // Moves along the straight line to the target.
    EXPECT_NEAR(p.x / p.y, 0.75f, 1e-4f);
}

}  // namespace
}  // namespace engine::math
