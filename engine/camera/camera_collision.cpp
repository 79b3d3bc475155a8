#include "engine/camera/camera_collision.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"

namespace engine {

float CameraCollision::clearance(Engine& engine, const glm::vec3& pivot, const glm::vec3& dir,
                                 float length) const {
    if (mask == 0) return length;
    PhysicsWorld& world = PhysicsWorld::get(engine);
    float clear = length;
    // The sweep misses surfaces the sphere already overlaps where it starts; the ray does not,
    // so a pivot close to a wall still keeps the camera on the near side of it.
    if (auto hit = world.sphereCast(pivot, radius, dir, length, mask, TriggerInteraction::Ignore))
        clear = std::min(clear, hit->distance);
    if (auto hit = world.raycast(pivot, dir, length + radius, mask, TriggerInteraction::Ignore))
        clear = std::min(clear, std::max(0.0f, hit->distance - radius));
    return clear;
}

glm::vec3 CameraCollision::resolve(Engine& engine, const glm::vec3& pivot, const glm::vec3& wanted,
                                   float dt) {
    const glm::vec3 toWanted = wanted - pivot;
    const float length = glm::length(toWanted);
    blocked_ = false;
    if (mask == 0 || length < 1e-4f) {
        reach_ = length;
        shortfall_ = 0.0f;
        return wanted;
    }
    const glm::vec3 dir = toWanted / length;
    const float clear = clearance(engine, pivot, dir, length);
    blocked_ = clear < length;

    // What is held back of the wanted distance: taken at once when a wall comes closer, given
    // back gradually once it is gone.
    const float held = length - clear;
    // A pivot that jumped (a teleport, a swap of bikes) starts afresh rather than easing out
    // from wherever the old place held the camera.
    if (!first_ && glm::distance(pivot, lastPivot_) > jumpDistance) first_ = true;
    lastPivot_ = pivot;
    // Out by a share of what is held each second, and at least outSpeed, so it ends.
    if (dt > 0.0f && !first_)
        shortfall_ = std::max(0.0f, std::min(shortfall_ * std::exp(-dt / std::max(easeOutTime, 1e-4f)),
                                             shortfall_ - outSpeed * dt));
    else
        shortfall_ = 0.0f;
    shortfall_ = std::max(shortfall_, held);
    first_ = false;
    reach_ = std::max(0.0f, length - shortfall_);
    if (shortfall_ <= 0.0f) return wanted;
    return pivot + dir * reach_;
}

}  // namespace engine
