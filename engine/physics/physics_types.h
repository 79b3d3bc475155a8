#pragma once
// Value types shared by the physics world, bodies, colliders and the behaviours that receive
// contacts: layer masks, force modes, ray-cast hits and contact records.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class RigidBody;

// One bit per object layer (0..31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask layerBit(int layer) {
    return layer >= 0 && layer < 32 ? LayerMask(1u) << layer : 0u;
}

// How addForce and addTorque change a body in one fixed step of length dt.
enum class ForceMode {
    Force,           // Δv = F / m · dt (newtons)
    Acceleration,    // Δv = a · dt, whatever the mass
    Impulse,         // Δv = J / m, at once (newton-seconds)
    VelocityChange,  // Δv = v, at once, whatever the mass
};

// Whether queries report trigger colliders.
enum class TriggerInteraction { Ignore, Collide };

enum class Interpolation {
    None,         // the transform shows the pose of the last fixed step
    Interpolate,  // the rendered pose lies between the last two fixed steps (see PhysicsWorld)
};

// Axis locks, combined with |.
enum class Freeze : std::uint8_t {
    None = 0,
    PositionX = 1 << 0,
    PositionY = 1 << 1,
    PositionZ = 1 << 2,
    RotationX = 1 << 3,
    RotationY = 1 << 4,
    RotationZ = 1 << 5,
    Position = PositionX | PositionY | PositionZ,
    Rotation = RotationX | RotationY | RotationZ,
    All = Position | Rotation,
};
inline constexpr Freeze operator|(Freeze a, Freeze b) {
    return Freeze(std::uint8_t(a) | std::uint8_t(b));
}
inline constexpr Freeze operator&(Freeze a, Freeze b) {
    return Freeze(std::uint8_t(a) & std::uint8_t(b));
}
inline constexpr bool any(Freeze f) {
    return f != Freeze::None;
}

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // surface normal, facing the ray's origin
    float distance = 0.0f;               // from the origin along the ray
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  // the body the collider belongs to, or null for a static one
};

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // points from `other` towards `self`: the way self is pushed
    float separation = 0.0f;             // negative while the shapes overlap
};

// One touching pair as seen from one side. Delivered after the fixed step.
struct Contact {
    Collider* self = nullptr;  // the collider on the receiving side
    Collider* other = nullptr;
    RigidBody* otherBody = nullptr;  // null when the other collider is static
    std::vector<ContactPoint> points;
    // Velocity of the other side relative to self at the contact, taken before the step's
    // solver ran, so a Begin reports the impact speed.
    glm::vec3 relativeVelocity{0.0f};
};

}  // namespace engine
