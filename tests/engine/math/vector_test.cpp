/*
 * Checks the vector helpers for normalizing, projecting, measuring angles, turning and stepping,
 * using rows built mostly from the unit axes so that results can be read off by hand. The tests
 * share one sign convention: a positive angle about +Y turns +Z towards +X, for measuring as well
 * as for rotating. Many rows are degenerate inputs such as zero vectors, tiny lengths or opposite
 * directions, where a plain formula would divide by zero or lose its direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/math.h"
#include "tests/engine/math/near.h"

namespace engine::math {
namespace {

using test::near;
const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1), O(0, 0, 0);

TEST(MathVector, AxesAreLeftHanded) {
    EXPECT_EQ(worldUp(), Y);
    EXPECT_EQ(worldForward(), Z);
    // Y cross Z is X, so X right, Y up and Z forward belong together. With forward along -Z the
    // same product would be -X.
    EXPECT_EQ(glm::cross(worldUp(), worldForward()), worldRight());
}

TEST(MathVector, NormalizeGuardsTinyLengths) {
    struct C {
        glm::vec3 in, expected;
    };
    // A length of 1e-5 or less gives the zero vector instead of a direction made of noise, while
    // 2e-5 is still normalized.
    for (const C& c : std::vector<C>{{{3, 4, 0}, {0.6f, 0.8f, 0}},
                                     {{0, 0, -7}, {0, 0, -1}},
                                     {{2e-5f, 0, 0}, {1, 0, 0}},
                                     {{1e-5f, 0, 0}, O},  // exactly the guard length
                                     {{1e-6f, 1e-6f, 0}, O},
                                     {O, O}}) {
        EXPECT_TRUE(near(normalize(c.in), c.expected)) << test::str(c.in);
    }
    EXPECT_EQ(normalize(glm::vec2(1e-6f, 0)), glm::vec2(0));
    EXPECT_NEAR(normalize(glm::vec2(0, -3)).y, -1.0f, 1e-6f);
}

TEST(MathVector, ProjectOnPlaneAndVector) {
    struct C {
        glm::vec3 v, n, onPlane, onVector;
    };
    // The two results add up to v in each row. A normal of length 5 works because the dot product
    // is divided by the squared length: 10 / 25 * 5 = 2. Without a usable normal, v stays whole on
    // the plane and its part along the vector is zero.
    for (const C& c :
         std::vector<C>{{{1, 2, 3}, Y, {1, 0, 3}, {0, 2, 0}},
                        {{1, 2, 3}, {0, 5, 0}, {1, 0, 3}, {0, 2, 0}},  // normal need not be unit
                        {{1, 1, 0}, {1, 1, 0}, O, {1, 1, 0}},
                        {{1, 2, 3}, O, {1, 2, 3}, O},
                        {{1, 2, 3}, {1e-20f, 0, 0}, {1, 2, 3}, O}}) {  // squared length underflows
        EXPECT_TRUE(near(projectOnPlane(c.v, c.n), c.onPlane)) << test::str(c.v) << " on " << test::str(c.n);
        EXPECT_TRUE(near(projectOnVector(c.v, c.n), c.onVector))
            << test::str(c.v) << " on " << test::str(c.n);
    }
}

TEST(MathVector, UnsignedAndSignedAngles) {
    struct C {
        glm::vec3 a, b, axis;
        float unsignedDeg, signedDeg;
    };
    // The sign tells whether the cross product of a and b points along the axis: Z cross X is +Y,
    // so swapping the arguments or negating the axis flips it. For opposite vectors the cross
    // product is zero and the result is +180. The unsigned angle ignores order and axis.
    for (const C& c : std::vector<C>{{Z, X, Y, 90, 90},  // positive about +Y turns +Z towards +X
                                     {X, Z, Y, 90, -90},
                                     {Z, X, -Y, 90, -90},
                                     {X, X, Y, 0, 0},
                                     {X, -X, Y, 180, 180},
                                     {X, {1, 1, 0}, Z, 45, 45},
                                     {{2, 0, 0}, {0, 0, 5}, Y, 90, -90},
                                     {{1e-8f, 0, 0}, {0, 1e-8f, 0}, Z, 0, 0},  // product of lengths 1e-16
                                     {{1e-7f, 0, 0}, {0, 1e-7f, 0}, Z, 90, 90},
                                     {O, X, Y, 0, 0}}) {
        EXPECT_NEAR(angle(c.a, c.b), c.unsignedDeg, 1e-3f) << test::str(c.a) << " " << test::str(c.b);
        EXPECT_NEAR(signedAngle(c.a, c.b, c.axis), c.signedDeg, 1e-3f)
            << test::str(c.a) << " " << test::str(c.b) << " about " << test::str(c.axis);
    }
    // Parallel vectors whose rounded cosine exceeds 1 still give 0, not NaN.
    glm::vec3 a(0.1f, 0.2f, 0.3f);
    // The arc cosine is steep near 1: an error of 1e-7 in the cosine already means about 0.026
    // degrees, hence the wider tolerance of 0.05.
    float same = angle(a, a * 3.0f);
    EXPECT_FALSE(std::isnan(same));
    EXPECT_NEAR(same, 0.0f, 0.05f);
    EXPECT_NEAR(angle(a, -a * 7.0f), 180.0f, 0.05f);
}

TEST(MathVector, SlerpTurnsDirectionAndBlendsLength) {
    const float h = std::sqrt(0.5f);
    struct C {
        glm::vec3 a, b;
        float t;
        glm::vec3 expected;
    };
    // Direction and length are blended separately: halfway between lengths 1 and 2 the result has
    // length 1.5 along the turned direction. A zero vector has no direction to turn from, so that
    // row takes the direction of the other end.
    for (const C& c : std::vector<C>{{X, Z, 0.5f, {h, 0, h}},
                                     {X, Z * 2.0f, 0.5f, glm::vec3(h, 0, h) * 1.5f},
                                     {X, Z, 2.0f, Z},  // clamped
                                     {X, Z, -1.0f, X},
                                     {O, X, 0.5f, {0.5f, 0, 0}},
                                     {Y, Y * 3.0f, 0.5f, {0, 2, 0}}}) {
        EXPECT_TRUE(near(slerp(c.a, c.b, c.t), c.expected))
            << test::str(c.a) << " " << test::str(c.b) << " " << c.t;
    }
    // Opposite vectors have no plane of their own; the result still turns at unit length.
    glm::vec3 mid = slerp(X, -X, 0.5f);
    // A straight blend of X and -X would be zero halfway. The checks require a unit vector at
    // right angles to X with no height, and leave open which side the turn takes.
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(mid, X), 0.0f, 1e-5f);
    EXPECT_NEAR(mid.y, 0.0f, 1e-5f);  // a level vector stays level
}

TEST(MathVector, MoveTowardsStopsAtTarget) {
    struct C {
        glm::vec3 from, to;
        float maxDistance;
        glm::vec3 expected;
    };
    // The target (3, 4, 0) is 5 away, so a step of 1 covers a fifth of it. Equal points have
    // distance zero and must not be divided by it.
    for (const C& c : std::vector<C>{{O, {10, 0, 0}, 3, {3, 0, 0}},
                                     {O, {1, 0, 0}, 5, {1, 0, 0}},
                                     {O, {3, 4, 0}, 1, {0.6f, 0.8f, 0}},
                                     {{1, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}},
                                     {O, {0, 0, 2}, 2, {0, 0, 2}}}) {
        EXPECT_TRUE(near(moveTowards(c.from, c.to, c.maxDistance), c.expected)) << test::str(c.to);
    }
    // Exact equality requires the target itself to be returned when it is in reach, as start plus
    // direction times distance could round differently.
    EXPECT_EQ(moveTowards(O, glm::vec3(0.1f, 0.2f, 0.3f), 1.0f), glm::vec3(0.1f, 0.2f, 0.3f));  // exact
}

TEST(MathVector, RotateVectorAboutAnAxis) {
    struct C {
        glm::vec3 v, axis;
        float degrees;
        glm::vec3 expected;
    };
    // The axis is used for direction only, so a length of 4 changes nothing, and a zero axis
    // leaves the vector as it was. 450 degrees acts as 90.
    for (const C& c : std::vector<C>{{Z, Y, 90, X},
                                     {Z, {0, 4, 0}, 90, X},
                                     {Z, Y, -90, -X},
                                     {Y, X, 90, Z},
                                     {X, Z, 90, Y},
                                     {Z, O, 90, Z},
                                     {Z, Y, 450, X}}) {
        EXPECT_TRUE(near(rotateVector(c.v, c.axis, c.degrees), c.expected))
            << test::str(c.v) << " about " << test::str(c.axis) << " by " << c.degrees;
    }
}

}  // namespace
}  // namespace engine::math
