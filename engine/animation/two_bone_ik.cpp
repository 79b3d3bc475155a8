/*
 * Solves a three-joint chain in closed form. It picks a target, chooses the direction the middle
 * joint bends in, finds the triangle with the law of cosines, then turns the root and after it the
 * middle joint. All the points are in world space, and the second turn depends on the first having
 * moved the lower bones.
 */
#include "engine/animation/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace engine {
namespace {

constexpr float kEpsilon = 1e-6f;

glm::vec3 perpendicularPart(const glm::vec3& v, const glm::vec3& unitAxis) {
    return v - unitAxis * glm::dot(v, unitAxis);
}

glm::vec3 anyPerpendicular(const glm::vec3& unit) {
    // Crossing with a nearly parallel axis would give a vector too short to normalize, so X
    // replaces Y when unit is close to vertical.
    glm::vec3 other = std::fabs(unit.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(unit, other));
}

}  // namespace

bool solveTwoBoneIk(Transform& root, Transform& mid, Transform& tip, const TwoBoneIkGoal& goal) {
    const float weight = math::clamp01(goal.weight);
    if (weight <= 0.0f) return true;
    const glm::vec3 a = root.position();
    const glm::vec3 b = mid.position();
    const glm::vec3 c = tip.position();
    const float upper = glm::length(b - a);
    const float lower = glm::length(c - b);
    if (upper < kEpsilon || lower < kEpsilon) return false;

    // The weight moves the goal, not the joint angles, so the solve below is always a full one.
    const glm::vec3 target = c * (1.0f - weight) + goal.target * weight;
    const glm::vec3 toTarget = target - a;
    const float distance = glm::length(toTarget);
    if (distance < kEpsilon) return true;  // no direction to reach in
    const glm::vec3 dir = toTarget / distance;

    // The plane of the bend: the chain's own bend, turned towards the hint by its weight.
    glm::vec3 bend = math::normalize(perpendicularPart(b - a, dir));
    if (goal.hasHint && goal.hintWeight > 0.0f) {
        glm::vec3 hinted = math::normalize(perpendicularPart(goal.hint - a, dir));
        if (hinted != glm::vec3(0.0f)) {
            // A straight chain has no bend of its own to mix with, so the hint decides alone.
            glm::vec3 from = bend == glm::vec3(0.0f) ? hinted : bend;
            bend = math::normalize(from * (1.0f - math::clamp01(goal.hintWeight)) +
                                   hinted * math::clamp01(goal.hintWeight));
            // Opposite directions cancel at hintWeight 0.5; the hint wins then.
            if (bend == glm::vec3(0.0f)) bend = hinted;
        }
    }
    if (bend == glm::vec3(0.0f)) bend = math::normalize(perpendicularPart(goal.fallbackBend, dir));
    if (bend == glm::vec3(0.0f)) bend = anyPerpendicular(dir);

    // Law of cosines for the angle at the root; out of reach the chain lies straight.
    const float reach = std::clamp(distance, std::fabs(upper - lower) + kEpsilon, upper + lower);
    // With both bones 1 long and the target 1 away, cosRoot is 0.5: the middle joint goes 0.5
    // along dir and 0.866 along bend. At distance 3, reach is 2, cosRoot 1 and sinRoot 0, a
    // straight chain.
    float cosRoot = (upper * upper + reach * reach - lower * lower) / (2.0f * upper * reach);
    cosRoot = std::clamp(cosRoot, -1.0f, 1.0f);
    const float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
    const glm::vec3 midGoal = a + upper * (cosRoot * dir + sinRoot * bend);
    const glm::vec3 tipGoal = a + reach * dir;

    root.setRotation(glm::normalize(math::fromToRotation(b - a, midGoal - a) * root.rotation()));
    // Read again because turning the root has moved both joints; a and b no longer give the lower
    // bone's direction.
    const glm::vec3 midNow = mid.position();
    const glm::vec3 tipNow = tip.position();
    mid.setRotation(glm::normalize(math::fromToRotation(tipNow - midNow, tipGoal - midNow) * mid.rotation()));
    return true;
}

}  // namespace engine
