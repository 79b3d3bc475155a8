/*
 * Scalar, angle, vector, rotation and matrix helpers that keep no state between calls; smoothDamp
 * leaves its velocity with the caller. Angles are passed in and returned in degrees, and become
 * radians only inside. Degenerate input such as a zero axis, equal ends or a flattened scale is
 * mostly caught early and given a plain fallback, often the identity or zero, so that no division
 * by zero follows. Angle functions build on repeat and deltaAngle, and most rotation functions on
 * angleAxis, fromToRotation and slerpUnclamped.
 */
#include "engine/math/math.h"

#include <cfloat>

namespace engine::math {

namespace {

// A unit vector at right angles to unit v, chosen so that turning half round about it from a
// level direction stays level (it is world up whenever v is horizontal).
glm::vec3 anyPerpendicular(const glm::vec3& v) {
    glm::vec3 p = projectOnPlane(worldUp(), v);
    // World up has almost no part at right angles to a near vertical v, so world right is used
    // there instead.
    if (glm::dot(p, p) < 1e-8f) p = projectOnPlane(worldRight(), v);
    return glm::normalize(p);
}

// Brings an angle into 0 up to but not including 360, so -90 becomes 270. The last test is needed
// because a tiny negative angle plus 360 can round up to 360 as a float.
float wrap360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    float f = static_cast<float>(r) + 0.0f;  // + 0 turns -0 into 0
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

// ---- scalars ----

float inverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero. Ends in falling order work: a 10, b 0, v 2.5 gives 0.75.
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    float d = target - current;
    // Returning target itself makes the value arrive exactly instead of stepping around it.
    if (std::fabs(d) <= maxDelta) return target;
    return current + (d > 0.0f ? maxDelta : -maxDelta);
}

float repeat(float t, float length) {
    // Written as a negated test so that a NaN length also returns 0.
    if (!(length > 0.0f)) return 0.0f;
    // floor rounds downwards, so negative t wraps up into the range: -1 with length 3 gives 2.
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length (or a hair below 0) for tiny negative t.
    if (r >= length) return 0.0f;
    return r < 0.0f ? 0.0f : r;
}

float pingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = repeat(t, length * 2.0f);
    // Folds the double-length cycle back on itself. With length 3, t 5 gives r 5 and then 3 - 2 =
    // 1.
    return length - std::fabs(r - length);
}

bool approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance grows with the larger value but never drops below 1e-6: near 1000 it is about
    // 0.001.
    return std::fabs(a - b) <= std::max(1e-6f * scale, 1e-6f);
}

// ---- angles ----

float deltaAngle(float current, float target) {
    // The shortest signed turn, above -180 and up to 180. From 350 to 10 the difference -340 wraps
    // to 20; from 10 to 350 it is 340, which becomes -20.
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float lerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + deltaAngle(a, b) * clamp01(t);
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    // Within reach, the caller's own target value is returned, which may be whole turns away from
    // current. Otherwise the step is continuous: 350 towards 10 by 5 gives 355.
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    // Keeps omega finite when the smoothing time is zero or negative.
    smoothTime = std::max(1e-4f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: at x = 1 it gives 1 / 2.715, about 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float originalTarget = target;
    float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    // Limits speed by limiting the distance the spring sees. The target is then moved to match,
    // which is why the real one is kept for the overshoot test.
    float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // The polynomial can step past the target on long frames; land on it and stop instead.
    if ((originalTarget - current > 0.0f) == (out > originalTarget)) {
        out = originalTarget;
        velocity = 0.0f;
    }
    return out;
}

glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& targetIn, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(1e-4f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - targetIn;
    float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    float sq = glm::dot(change, change);
    // Shortens the whole vector rather than each component, so the speed limit keeps the
    // direction.
    if (sq > maxChange * maxChange) change *= maxChange / std::sqrt(sq);
    glm::vec3 target = current - change;
    glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 out = target + (change + temp) * decay;
    // Positive when the new point lies beyond the target as seen from the start, the vector form
    // of the overshoot test above.
    if (glm::dot(targetIn - current, out - targetIn) > 0.0f) {
        out = targetIn;
        velocity = glm::vec3(0.0f);
    }
    return out;
}

// ---- vectors ----

glm::vec3 projectOnVector(const glm::vec3& v, const glm::vec3& onNormal) {
    float sq = glm::dot(onNormal, onNormal);
    if (sq < FLT_MIN) return glm::vec3(0.0f);
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on (2, 0,
    // 0) gives (3, 0, 0).
    return onNormal * (glm::dot(v, onNormal) / sq);
}

float angle(const glm::vec3& a, const glm::vec3& b) {
    // Double keeps the product of squared lengths of small vectors from underflowing.
    double denom = std::sqrt(static_cast<double>(glm::dot(a, a)) * static_cast<double>(glm::dot(b, b)));
    if (denom < 1e-15) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    double c = std::clamp(static_cast<double>(glm::dot(a, b)) / denom, -1.0, 1.0);
    return static_cast<float>(std::acos(c) * (180.0 / 3.14159265358979323846));
}

float signedAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& axis) {
    float unsignedAngle = angle(a, b);
    // The angle is positive when the turn from a to b is right-handed about axis. A cross product
    // at right angles to axis leaves it positive.
    return glm::dot(axis, glm::cross(a, b)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

glm::vec3 slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    t = clamp01(t);
    float la = glm::length(a);
    float lb = glm::length(b);
    // A vector of almost no length has no direction to turn, so the two are mixed in a straight
    // line.
    if (la <= kNormalizeEpsilon || lb <= kNormalizeEpsilon) return lerpUnclamped(a, b, t);
    glm::vec3 da = a / la;
    glm::vec3 db = b / lb;
    float theta = std::acos(std::clamp(glm::dot(da, db), -1.0f, 1.0f));
    if (theta < 1e-6f) return lerpUnclamped(a, b, t);
    glm::vec3 axis = glm::cross(da, db);
    // Opposite vectors have no cross product to turn about, so any perpendicular axis is taken.
    axis = glm::dot(axis, axis) < 1e-12f ? anyPerpendicular(da) : glm::normalize(axis);
    glm::vec3 dir = glm::angleAxis(theta * t, axis) * da;
    // Direction and length are blended separately, so halfway between lengths 1 and 3 the length
    // is 2.
    return dir * lerpUnclamped(la, lb, t);
}

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    glm::vec3 d = target - current;
    float sq = glm::dot(d, d);
    // The zero test keeps the division below finite when already at the target. A negative
    // distance skips the arrival test and moves away from it.
    if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
    return current + d * (maxDistance / std::sqrt(sq));
}

glm::vec3 rotateVector(const glm::vec3& v, const glm::vec3& axis, float degrees) {
    return angleAxis(degrees, axis) * v;
}

// ---- rotations ----

glm::quat angleAxis(float degrees, const glm::vec3& axis) {
    glm::vec3 n = normalize(axis);
    // An axis that cannot be normalised means no rotation.
    if (n == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

glm::quat quatFromEuler(const glm::vec3& degrees) {
    // The rightmost factor acts first: a vector is turned about z, then x, then y. EulerMatrix
    // below relies on this order, so change them together.
    return angleAxis(degrees.y, worldUp()) * angleAxis(degrees.x, worldRight()) *
           angleAxis(degrees.z, worldForward());
}

namespace {

constexpr double kToDeg = 180.0 / 3.14159265358979323846;

// For M = Ry Rx Rz: M(1,2) = -sin x, M(0,2) = sin y cos x, M(2,2) = cos y cos x,
// M(1,0) = sin z cos x, M(1,1) = cos z cos x. glm matrices are m[column][row].
struct EulerMatrix {
    // Must stay declared before cosX, whose initialiser reads this matrix through at().
    glm::dmat3 m;
    double cosX;
    explicit EulerMatrix(const glm::quat& qf)
        : m(glm::mat3_cast(glm::normalize(glm::dquat(qf.w, qf.x, qf.y, qf.z)))),
          cosX(std::sqrt(at(0, 2) * at(0, 2) + at(2, 2) * at(2, 2))) {}
    double at(int row, int col) const { return m[col][row]; }
};

}  // namespace

float eulerXFromQuat(const glm::quat& q) {
    const EulerMatrix e(q);
    // cosX is never negative, so x stays within 90 degrees of level and reads as 0 to 90 or 270 up
    // to 360.
    return wrap360(std::atan2(-e.at(1, 2), e.cosX) * kToDeg);
}

float eulerZFromQuat(const glm::quat& q) {
    const EulerMatrix e(q);
    // Uses the same limit as eulerFromQuat, so both give z as 0 when looking straight up or down.
    return e.cosX > 1e-5 ? wrap360(std::atan2(e.at(1, 0), e.at(1, 1)) * kToDeg) : 0.0f;
}

glm::vec3 eulerFromQuat(const glm::quat& qf) {
    const EulerMatrix e(qf);
    auto at = [&e](int row, int col) { return e.at(row, col); };
    const double cosX = e.cosX;
    double x = std::atan2(-at(1, 2), cosX);
    double y;
    double z;
    if (cosX > 1e-5) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: only y - z (or y + z) is defined, so put it all in y.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0;
    }
    return {wrap360(x * kToDeg), wrap360(y * kToDeg), wrap360(z * kToDeg)};
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 f = normalize(forward);
    if (f == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 r = glm::cross(up, f);
    // Forward along up, or a zero up, leaves no sideways direction, so the shortest turn from
    // world forward is used and roll is whatever that gives.
    if (glm::length(r) <= kNormalizeEpsilon) return fromToRotation(worldForward(), f);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    // The columns are the images of the x, y and z axes; crossing in this order keeps the basis
    // right-handed, as quat_cast needs.
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 f = normalize(from);
    glm::vec3 t = normalize(to);
    if (f == glm::vec3(0.0f) || t == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    float d = glm::dot(f, t);
    if (d >= 1.0f - 1e-7f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // For opposite directions both 1 + d and the cross product vanish, so a half turn about a
    // perpendicular axis is used instead.
    if (d <= -1.0f + 1e-6f) return glm::angleAxis(kPi, anyPerpendicular(f));
    // (1 + cos, sin * axis) normalised is the rotation by the angle between them.
    glm::vec3 c = glm::cross(f, t);
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
    return slerpUnclamped(a, b, clamp01(t));
}

glm::quat slerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    // glm's slerp takes the shorter arc but falls back to an unnormalised mix for near-equal inputs.
    return glm::normalize(glm::slerp(a, b, t));
}

glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float total = quatAngle(from, to);
    if (total == 0.0f) return to;
    // The step becomes a fraction of the whole turn: 30 of 90 degrees is t = 1/3, and the cap at 1
    // prevents overshooting.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / total));
}

float quatAngle(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value.
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, and rotateTowards then returns its
    // target directly.
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

// ---- matrices ----

glm::mat4 trs(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    glm::mat3 r = glm::mat3_cast(rotation);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(r[0] * scale.x, 0.0f);
    m[1] = glm::vec4(r[1] * scale.y, 0.0f);
    m[2] = glm::vec4(r[2] * scale.z, 0.0f);
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

glm::mat4 inverseTrs(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    // (T R S)^-1 = S^-1 R^T T^-1. A zero scale axis collapses to zero instead of infinity.
    auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
    glm::mat3 rt = glm::transpose(glm::mat3_cast(rotation));
    glm::vec3 is(inv(scale.x), inv(scale.y), inv(scale.z));
    glm::mat3 m3;
    for (int c = 0; c < 3; ++c) {
        // Scales rows, not columns, because the inverse scale acts after the inverse rotation.
        for (int r = 0; r < 3; ++r) m3[c][r] = rt[c][r] * is[r];
    }
    glm::mat4 m(m3);
    m[3] = glm::vec4(-(m3 * position), 1.0f);
    return m;
}

void decomposeTrs(const glm::mat4& m, glm::vec3& position, glm::quat& rotation, glm::vec3& scale) {
    position = glm::vec3(m[3]);
    glm::vec3 c[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    scale = {glm::length(c[0]), glm::length(c[1]), glm::length(c[2])};
    // A mirrored matrix cannot be a pure rotation. The flip is put on x by convention, and
    // dividing by the negative scale below turns that column back.
    if (glm::determinant(glm::mat3(c[0], c[1], c[2])) < 0.0f) scale.x = -scale.x;
    glm::vec3 n[3];
    int missing = 0;
    for (int i = 0; i < 3; ++i) {
        n[i] = std::fabs(scale[i]) > kNormalizeEpsilon ? c[i] / scale[i] : glm::vec3(0.0f);
        if (n[i] == glm::vec3(0.0f)) ++missing;
    }
    // With two or more flattened axes the orientation cannot be recovered, so it is set to
    // identity; position and scale are already written.
    if (missing > 1) {
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    // One flattened axis: rebuild it from the other two (x = y × z, cyclically).
    for (int i = 0; i < 3; ++i) {
        if (n[i] == glm::vec3(0.0f)) n[i] = glm::normalize(glm::cross(n[(i + 1) % 3], n[(i + 2) % 3]));
    }
    rotation = glm::normalize(glm::quat_cast(glm::mat3(n[0], n[1], n[2])));
}

}  // namespace engine::math
