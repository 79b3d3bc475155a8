#pragma once
// Keeps a camera out of solid things: a sphere of `radius` is swept from a pivot on the target
// towards where the camera wants to stand, and the camera stops where the sphere first touches
// anything on `mask`, so the near plane stays clear of the surface. It comes in at once (no frame
// inside a wall) and eases back out over `easeOutTime` once the way is clear again.
#include <glm/glm.hpp>

#include "engine/physics/physics_types.h"

namespace engine {

class Engine;

class CameraCollision {
  public:
    LayerMask mask = 0;  // nothing collides until content names its layers
    float radius = 0.3f;
    float easeOutTime = 0.45f;  // seconds to win most of the way back out
    float outSpeed = 1.0f;      // metres a second it goes back out at the least
    float jumpDistance = 5.0f;  // a pivot moving further in one update has been put somewhere new

    // Where the camera may stand this frame on the way from pivot to wanted. dt 0 (or the first
    // call after reset) places it without easing.
    glm::vec3 resolve(Engine& engine, const glm::vec3& pivot, const glm::vec3& wanted, float dt);
    // How far a camera could stand from the pivot along dir (unit) before touching anything,
    // up to length; it changes nothing.
    float clearance(Engine& engine, const glm::vec3& pivot, const glm::vec3& dir, float length) const;
    // How far from the pivot the last resolve put the camera, and whether something held it in.
    float reach() const { return reach_; }
    bool blocked() const { return blocked_; }
    void reset() { first_ = true; }

  private:
    float reach_ = 0.0f;
    float shortfall_ = 0.0f;
    glm::vec3 lastPivot_{0.0f};
    bool blocked_ = false;
    bool first_ = true;
};

}  // namespace engine
