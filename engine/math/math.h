#pragma once
// The game's math conventions on top of glm, stated once.
//
// World space is Y-up and left-handed: +X right, +Y up, +Z forward, in metres. A positive
// rotation about +Y turns +Z towards +X (glm's rotation formulas already do this with these axis
// meanings), and right = cross(up, forward). Angles are degrees at this API; glm works in radians
// underneath. Euler angles turn about Z first, then X, then Y (q = qY * qX * qZ) and read back with
// every component in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// Below this length a vector has no usable direction.
inline constexpr float kNormalizeEpsilon = 1e-5f;

inline glm::vec3 worldUp() {
    return {0.0f, 1.0f, 0.0f};
}
inline glm::vec3 worldRight() {
    return {1.0f, 0.0f, 0.0f};
}
inline glm::vec3 worldForward() {
    return {0.0f, 0.0f, 1.0f};
}

// ---- scalars ----

inline float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Fraction of the way from a to b that v lies, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float v);
// Steps current towards target by at most maxDelta, never past it.
float moveTowards(float current, float target, float maxDelta);
// Wraps t into [0, length).
float repeat(float t, float length);
// Bounces t between 0 and length.
float pingPong(float t, float length);
// True when a and b differ by no more than float rounding at their magnitude.
bool approximately(float a, float b);

// ---- angles (degrees) ----

// Shortest signed difference target - current, in (-180, 180].
float deltaAngle(float current, float target);
// Interpolates the shorter way round; t clamped to [0, 1]. The result is not wrapped.
float lerpAngle(float a, float b, float t);
// moveTowards for angles: takes the shorter way round and lands exactly on target.
float moveTowardsAngle(float current, float target, float maxDelta);

// Critically damped spring towards target (the usual polynomial approximation of exp).
// velocity is carried between calls by the caller. maxSpeed caps the speed of approach;
// deltaTime <= 0 leaves current and velocity unchanged.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime);

// ---- vectors ----

// Unit vector, or the zero vector when the length is kNormalizeEpsilon or less. Inline, like
// projectOnPlane: the ride calls both dozens of times a frame.
inline glm::vec3 normalize(const glm::vec3& v) {
    float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : glm::vec3(0.0f);
}
inline glm::vec2 normalize(const glm::vec2& v) {
    float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : glm::vec2(0.0f);
}
// v with its component along planeNormal removed; v unchanged when the normal is (near) zero.
inline glm::vec3 projectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
    float sq = glm::dot(planeNormal, planeNormal);
    if (sq < FLT_MIN) return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}
// The component of v along onNormal; zero when onNormal is (near) zero.
glm::vec3 projectOnVector(const glm::vec3& v, const glm::vec3& onNormal);
// Unsigned angle in degrees, [0, 180]; 0 when either vector is (near) zero.
float angle(const glm::vec3& a, const glm::vec3& b);
// angle(a, b) with the sign of the rotation about axis that takes a towards b.
float signedAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& axis);
inline glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}
inline glm::vec3 lerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}
// Turns the direction and blends the length; t clamped to [0, 1].
glm::vec3 slerp(const glm::vec3& a, const glm::vec3& b, float t);
// Steps current towards target by at most maxDistance, never past it.
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
// v turned about axis by degrees; the axis need not be unit length, a zero axis leaves v alone.
glm::vec3 rotateVector(const glm::vec3& v, const glm::vec3& axis, float degrees);

// ---- rotations ----

// Rotation by degrees about axis (normalised here); identity for a zero axis.
glm::quat angleAxis(float degrees, const glm::vec3& axis);
// Z, then X, then Y, in degrees.
glm::quat quatFromEuler(const glm::vec3& degrees);
// Inverse of quatFromEuler with each component in [0, 360). At x = 90 or 270 the split between
// y and z is ambiguous; z is then reported as 0.
glm::vec3 eulerFromQuat(const glm::quat& q);
// eulerFromQuat(q).x and .z alone, the same values for less work.
float eulerXFromQuat(const glm::quat& q);
float eulerZFromQuat(const glm::quat& q);
// Rotation whose +Z is forward and whose +Y is as close to up as possible. Identity for a zero
// forward; when up is parallel to forward the shortest turn from +Z is used.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = worldUp());
// Shortest rotation taking direction from onto direction to.
glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to);
// Shortest-path spherical interpolation; t clamped to [0, 1]; the result is unit length.
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat slerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
// Turns from towards to by at most maxDegrees, never past it.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Angle in degrees between two unit rotations: 2 acos |dot|, read as 0 when |dot| > 0.999999.
float quatAngle(const glm::quat& a, const glm::quat& b);

inline glm::vec3 forwardOf(const glm::quat& q) {
    return q * worldForward();
}
inline glm::vec3 upOf(const glm::quat& q) {
    return q * worldUp();
}
inline glm::vec3 rightOf(const glm::quat& q) {
    return q * worldRight();
}
// World direction expressed in the local axes of rotation q (and back).
inline glm::vec3 inverseTransformDirection(const glm::quat& q, const glm::vec3& dir) {
    return glm::inverse(q) * dir;
}
inline glm::vec3 transformDirection(const glm::quat& q, const glm::vec3& dir) {
    return q * dir;
}

// ---- matrices ----

// Translation * rotation * scale: scales first, then rotates, then moves.
glm::mat4 trs(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
// Exact inverse of trs for non-zero scale, cheaper and steadier than a general inverse.
glm::mat4 inverseTrs(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
inline glm::vec3 transformPoint(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}
inline glm::vec3 transformVector(const glm::mat4& m, const glm::vec3& v) {
    return glm::vec3(m * glm::vec4(v, 0.0f));
}
// Splits an affine matrix without shear back into its parts. Scale is positive on every axis
// except that a mirrored matrix puts the sign on x.
void decomposeTrs(const glm::mat4& m, glm::vec3& position, glm::quat& rotation, glm::vec3& scale);

}  // namespace engine::math
