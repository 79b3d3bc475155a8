/*
 * Pins down the conventions of the rotation and matrix helpers: angles in degrees, forward along
 * +Z, up along +Y, and Euler turns applied in the order Z, X, Y. Quaternions are compared through
 * sameRotation, since q and -q are the same rotation, and vectors through near. Where several sets
 * of Euler angles describe one rotation, the tests rebuild the rotation from the angles read back
 * and compare that. Zero vectors, straight up and down, and zero scales are tested beside the
 * ordinary cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/math.h"
#include "tests/engine/math/near.h"

namespace engine::math {
namespace {

using test::near;
using test::sameRotation;
const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1), O(0, 0, 0);
// glm's quaternion constructor takes w first, so this is the identity.
const glm::quat I(1, 0, 0, 0);

bool isUnit(const glm::quat& q) {
    return std::fabs(glm::length(q) - 1.0f) < 1e-5f;
}

TEST(MathRotation, AngleAxisFollowsTheHandedness) {
    EXPECT_TRUE(near(angleAxis(90, Y) * Z, X));
    EXPECT_TRUE(near(angleAxis(90, X) * Z, -Y));  // positive pitch puts the nose down
    EXPECT_TRUE(near(angleAxis(90, Z) * X, Y));
    // The axis may have any length; one of zero length gives the identity.
    EXPECT_TRUE(sameRotation(angleAxis(90, {0, 5, 0}), angleAxis(90, Y)));
    EXPECT_TRUE(sameRotation(angleAxis(90, O), I));
}

TEST(MathRotation, EulerAppliesZThenXThenY) {
    const glm::vec3 e(30, 40, 50);
    // In a quaternion product the right factor acts first, so the Z turn stands last.
    EXPECT_TRUE(sameRotation(quatFromEuler(e), angleAxis(40, Y) * angleAxis(30, X) * angleAxis(50, Z)));
    // Z first carries X onto Y, then X carries Y onto Z; the other order would leave Y.
    EXPECT_TRUE(near(quatFromEuler({90, 0, 90}) * X, Z));
    EXPECT_TRUE(near(quatFromEuler({0, 90, 0}) * Z, X));
    EXPECT_TRUE(near(quatFromEuler({90, 90, 0}) * Z, -Y));
}

TEST(MathRotation, EulerRoundTripGivesTheSameAnglesInRange) {
    struct C {
        glm::vec3 in, expected;
    };
    // Angles read back lie in 0 to 360, with x at most 90 degrees from level, that is up to 90 or
    // from 270. So -10 returns as 350, and since sin 100 = sin 80, x = 100 returns as 80 with half
    // turns on y and z making up the difference.
    for (const C& c : std::vector<C>{{{0, 0, 0}, {0, 0, 0}},
                                     {{10, 20, 30}, {10, 20, 30}},
                                     {{-10, -20, -30}, {350, 340, 330}},
                                     {{0, 370, 0}, {0, 10, 0}},
                                     {{0, -0.5f, 0}, {0, 359.5f, 0}},
                                     {{300, 200, 100}, {300, 200, 100}},
                                     {{89, 30, 40}, {89, 30, 40}},
                                     {{89.9f, 30, 40}, {89.9f, 30, 40}},
                                     {{271, 10, 20}, {271, 10, 20}},
                                     {{100, 0, 0}, {80, 180, 180}},  // x beyond 90 reads as the equivalent
                                     {{180, 0, 0}, {0, 180, 180}}}) {
        glm::vec3 e = eulerFromQuat(quatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << test::str(c.in);
            EXPECT_LT(e[i], 360.0f) << test::str(c.in);
            // deltaAngle measures round the circle, so 359.99 counts as close to 0.
            EXPECT_NEAR(std::fabs(deltaAngle(e[i], c.expected[i])), 0.0f, 0.02f)
                << test::str(c.in) << " read back as " << test::str(e);
        }
    }
    EXPECT_EQ(eulerFromQuat(I), glm::vec3(0.0f));
}

TEST(MathRotation, EulerAtStraightUpOrDownPicksAnEquivalent) {
    // At x = 90 the y and z turns share one line and only y - z matters: {90, 30, 40} is the same
    // rotation as {90, 350, 0}. Therefore x is compared directly, but y and z only through the
    // rebuilt rotation.
    for (glm::vec3 in :
         std::vector<glm::vec3>{{90, 30, 0}, {90, 30, 40}, {270, 45, 10}, {-90, 0, 20}, {90, 0, 0}}) {
        glm::quat q = quatFromEuler(in);
        glm::vec3 e = eulerFromQuat(q);
        EXPECT_TRUE(sameRotation(quatFromEuler(e), q, 1e-5f))
            << test::str(in) << " read back as " << test::str(e);
        EXPECT_NEAR(std::fabs(deltaAngle(e.x, in.x)), 0.0f, 0.01f) << test::str(in);
        for (int i = 0; i < 3; ++i) EXPECT_LT(e[i], 360.0f);
    }
}

TEST(MathRotation, EulerRoundTripOverAGrid) {
    // Any rotation read back and rebuilt is the same rotation, including near the poles.
    for (float x : {0.0f, 45.0f, 89.0f, 89.99f, 90.0f, 90.01f, 135.0f, 269.99f, 270.0f, 315.0f}) {
        for (float y : {0.0f, 90.0f, 181.0f, 359.0f}) {
            for (float z : {0.0f, 15.0f, 180.0f, 300.0f}) {
                glm::quat q = quatFromEuler({x, y, z});
                glm::vec3 e = eulerFromQuat(q);
                ASSERT_TRUE(sameRotation(quatFromEuler(e), q, 1e-5f)) << x << " " << y << " " << z;
                // The single-angle reads give exactly the same angles, poles included.
                ASSERT_EQ(eulerXFromQuat(q), e.x) << x << " " << y << " " << z;
                ASSERT_EQ(eulerZFromQuat(q), e.z) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(MathRotation, LookRotation) {
    // A unit vector at 45 degrees between two axes has this value in both components, so {3, 0, 3}
    // normalises to {h, 0, h}.
    const float h = std::sqrt(0.5f);
    struct C {
        glm::vec3 forward, up, expectedForward, expectedUp;
    };
    // Forward is kept exactly and up gives way. In the last row, Y minus its part along (0, -h, h)
    // is (0, 0.5, 0.5), which normalises to (0, h, h).
    for (const C& c : std::vector<C>{{Z, Y, Z, Y},
                                     {X, Y, X, Y},
                                     {{3, 0, 3}, Y, {h, 0, h}, Y},
                                     {Z, {0, 1, 1}, Z, Y},  // up made square to forward
                                     {Z, -Y, Z, -Y},
                                     {{0, -1, 1}, Y, {0, -h, h}, {0, h, h}}}) {
        glm::quat q = lookRotation(c.forward, c.up);
        EXPECT_TRUE(isUnit(q));
        EXPECT_TRUE(near(forwardOf(q), c.expectedForward)) << test::str(c.forward);
        EXPECT_TRUE(near(upOf(q), c.expectedUp)) << test::str(c.forward) << " up " << test::str(c.up);
        // Right must be up cross forward, as Y x Z = X; a mirrored basis would fail here.
        EXPECT_TRUE(near(rightOf(q), glm::cross(upOf(q), forwardOf(q)))) << test::str(c.forward);
    }
    EXPECT_TRUE(sameRotation(lookRotation(O), I));
    EXPECT_NEAR(eulerFromQuat(lookRotation({3, 0, 3})).y, 45.0f, 1e-3f);
    // Forward along up has no unique roll; it must still look along forward.
    glm::quat straightUp = lookRotation(Y, Y);
    EXPECT_TRUE(isUnit(straightUp));
    EXPECT_TRUE(near(forwardOf(straightUp), Y));
}

TEST(MathRotation, FromToRotation) {
    struct C {
        glm::vec3 from, to;
    };
    // For opposite directions the cross product is zero and yields no axis, so the three reversed
    // pairs need an axis chosen another way. The last pair shows that length is ignored.
    for (const C& c :
         std::vector<C>{{Z, X}, {X, Y}, {{1, 2, 3}, {-3, 0, 1}}, {Z, -Z}, {Y, -Y}, {X, -X}, {Z, Z * 4.0f}}) {
        glm::quat q = fromToRotation(c.from, c.to);
        EXPECT_TRUE(isUnit(q));
        EXPECT_TRUE(near(q * glm::normalize(c.from), glm::normalize(c.to)))
            << test::str(c.from) << " " << test::str(c.to);
    }
    // Turning a level direction round is a turn about up, so up stays up.
    EXPECT_TRUE(near(fromToRotation(Z, -Z) * Y, Y));
    EXPECT_TRUE(sameRotation(fromToRotation(O, X), I));
    // Only the shortest turn: the axis is square to both.
    EXPECT_TRUE(sameRotation(fromToRotation(Z, X), angleAxis(90, Y)));
}

TEST(MathRotation, SlerpRotateTowardsAndAngle) {
    const glm::quat q90 = angleAxis(90, Y);
    EXPECT_TRUE(sameRotation(slerp(I, q90, 0.5f), angleAxis(45, Y)));
    EXPECT_TRUE(sameRotation(slerp(I, q90, 2.0f), q90));  // clamped
    EXPECT_TRUE(sameRotation(slerp(I, q90, -1.0f), I));
    EXPECT_TRUE(sameRotation(slerp(I, -q90, 0.5f), angleAxis(45, Y)));  // shorter arc despite the sign
    // At so small an angle the usual slerp formula divides by a sine close to zero; the result
    // must still have unit length.
    EXPECT_TRUE(isUnit(slerp(I, angleAxis(1e-4f, X), 0.5f)));
    EXPECT_TRUE(sameRotation(slerpUnclamped(I, q90, 2.0f), angleAxis(180, Y)));

    EXPECT_TRUE(sameRotation(rotateTowards(I, q90, 30), angleAxis(30, Y)));
    // The step is a cap in degrees: 200 exceeds the 90 that remain, so the turn stops at the
    // target and does not overshoot.
    EXPECT_TRUE(sameRotation(rotateTowards(I, q90, 200), q90));
    EXPECT_TRUE(sameRotation(rotateTowards(q90, q90, 5), q90));

    struct C {
        glm::quat a, b;
        float degrees;
    };
    for (const C& c : std::vector<C>{{I, q90, 90},
                                     {q90, -q90, 0},
                                     {I, angleAxis(270, Y), 90},
                                     {I, angleAxis(180, X), 180},
                                     {I, angleAxis(0.1f, Z), 0},  // below the equality threshold
                                     {I, angleAxis(1, Z), 1}}) {
        // The tolerance is well below 0.1, so the 0.1 degree row passes only if that small angle
        // is dropped. A turn of 270 reads as 90, the shorter way round.
        EXPECT_NEAR(quatAngle(c.a, c.b), c.degrees, 2e-2f) << c.degrees;
    }
}

TEST(MathRotation, DirectionsBetweenSpaces) {
    const glm::quat q = angleAxis(90, Y);
    // The quarter turn about Y takes Z to X, so its inverse takes X back to Z.
    EXPECT_TRUE(near(inverseTransformDirection(q, X), Z));
    EXPECT_TRUE(near(transformDirection(q, Z), X));
    glm::vec3 d(0.3f, -2, 5);
    EXPECT_TRUE(near(transformDirection(q, inverseTransformDirection(q, d)), d));
}

TEST(MathMatrix, TrsComposesAndInverts) {
    const glm::vec3 p(1, 2, 3);
    const glm::quat r = quatFromEuler({10, 20, 30});
    const glm::vec3 s(2, 3, 0.5f);
    glm::mat4 m = trs(p, r, s);
    glm::vec3 local(0.5f, -1, 4);
    // Scale acts first, then rotation, then translation. A vector, unlike a point, leaves out the
    // translation.
    EXPECT_TRUE(near(transformPoint(m, local), p + r * (s * local)));
    EXPECT_TRUE(near(transformVector(m, local), r * (s * local)));
    EXPECT_TRUE(near(transformPoint(inverseTrs(p, r, s), transformPoint(m, local)), local, 1e-4f));
    glm::mat4 id = inverseTrs(p, r, s) * m;
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(id[c][k], c == k ? 1.0f : 0.0f, 1e-5f);
    }
    // A zero scale collapses instead of producing infinities.
    glm::mat4 flat = inverseTrs(p, r, {1, 0, 1});
    for (int c = 0; c < 4; ++c) {
        // isfinite also rejects NaN, which an infinite reciprocal times zero would produce.
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(flat[c][k]));
    }
}

TEST(MathMatrix, DecomposeRecoversTheParts) {
    struct C {
        glm::vec3 p;
        glm::vec3 euler;
        glm::vec3 s;
    };
    // A matrix alone cannot tell which axis was mirrored, so the row with -2 expects the negative
    // sign on x. In the flattened row the y column is zero, so the rotation has to be recovered
    // from the other two axes, as Z x X = Y.
    for (const C& c : std::vector<C>{{{1, 2, 3}, {10, 20, 30}, {2, 3, 0.5f}},
                                     {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                                     {{-5, 0, 2}, {80, 300, 0}, {-2, 1, 1}},  // mirrored
                                     {{0, 1, 0}, {0, 45, 0}, {1, 0, 1}}}) {   // one axis flattened
        glm::vec3 p;
        glm::quat r;
        glm::vec3 s;
        decomposeTrs(trs(c.p, quatFromEuler(c.euler), c.s), p, r, s);
        EXPECT_TRUE(near(p, c.p));
        EXPECT_TRUE(near(s, c.s, 1e-5f)) << test::str(s);
        EXPECT_TRUE(sameRotation(r, quatFromEuler(c.euler), 1e-5f)) << test::str(c.euler);
    }
}

}  // namespace
}  // namespace engine::math
