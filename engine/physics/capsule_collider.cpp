/*
 * Builds a Bullet capsule from a radius, a full height and an axis. The shape and the volume both
 * take their dimensions from scaled(), so they agree on the same clamped values.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

#include "engine/math/math.h"
#include "engine/physics/detail/natives.h"

namespace engine {

void CapsuleCollider::setRadius(float r) {
    radius_ = std::max(0.0f, r);
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = std::max(0.0f, h);
    shapeChanged();
}

void CapsuleCollider::setDirection(Axis a) {
    direction_ = a;
    shapeChanged();
}

void CapsuleCollider::scaled(const glm::vec3& scale, float& r, float& h) const {
    const int axis = int(direction_);
    float across = 0.0f;
    // The larger scale across the axis sets the radius, since the caps must stay round: a Y
    // capsule of radius 0.5 at scale (2, 1, 3) gets r = 1.5.
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
    r = std::max(1e-4f, radius_ * across);
    // Keeps the distance between the cap centres from going negative. With height 2 the same
    // capsule would be 2 long, is raised to 3, and becomes a sphere.
    h = std::max(height_ * scale[axis], 2.0f * r);
}

detail::ShapeBuild CapsuleCollider::makeShape(const glm::vec3& scale, bool) const {
    float r, h;
    scaled(scale, r, h);
    const float between = h - 2.0f * r;  // Bullet measures between the caps' centres
    std::unique_ptr<btCollisionShape> s;
    switch (direction_) {
        case Axis::X:
            s = std::make_unique<btCapsuleShapeX>(r, between);
            break;
        case Axis::Y:
            s = std::make_unique<btCapsuleShape>(r, between);
            break;
        case Axis::Z:
            s = std::make_unique<btCapsuleShapeZ>(r, between);
            break;
    }
    return detail::ShapeBuild::own(std::move(s));
}

float CapsuleCollider::volume(const glm::vec3& scale) const {
    float r, h;
    scaled(scale, r, h);
    return math::kPi * r * r * (h - 2.0f * r) + 4.0f / 3.0f * math::kPi * r * r * r;
}

}  // namespace engine
