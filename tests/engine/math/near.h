/*
 * Supplies test predicates whose result carries its own failure text, so EXPECT_TRUE around them
 * prints the values.
 */
#pragma once
// Tolerant comparisons for glm values, reporting both sides on failure.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <sstream>
#include <string>

namespace engine::math::test {

inline std::string str(const glm::vec3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

inline ::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected,
                                       float tol = 1e-5f) {
    // The tolerance applies to each component, not to the distance. A NaN compares false and
    // therefore fails.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tol)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << str(actual) << " is not within " << tol << " of " << str(expected);
}

// Two quaternions describe the same rotation when they agree up to sign.
inline ::testing::AssertionResult sameRotation(const glm::quat& a, const glm::quat& b, float tol = 1e-5f) {
    float d = std::fabs(glm::dot(a, b));
    // The length of a is checked too, because a scaled quaternion could reach a dot of 1 by
    // accident: length 2 at 60 degrees to b gives 2 * 0.5 = 1.
    if (std::fabs(d - 1.0f) <= tol && std::fabs(glm::length(a) - 1.0f) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "quat (" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << ") is not the rotation (" << b.w
           << ", " << b.x << ", " << b.y << ", " << b.z << "), |dot| = " << d;
}

}  // namespace engine::math::test
