/*
 * Builds a Bullet sphere from the radius and scale, and gives the matching volume.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>

#include "engine/math/math.h"
#include "engine/physics/detail/natives.h"

namespace engine {

void SphereCollider::setRadius(float r) {
    radius_ = std::max(0.0f, r);
    shapeChanged();
}

detail::ShapeBuild SphereCollider::makeShape(const glm::vec3& scale, bool) const {
    // Radius 0.5 at scale (1, 2, 3) gives 1.5. The floor keeps a zero radius or scale from
    // producing an empty Bullet shape.
    float r = std::max(1e-4f, radius_ * std::max(scale.x, std::max(scale.y, scale.z)));
    return detail::ShapeBuild::own(std::make_unique<btSphereShape>(r));
}

float SphereCollider::volume(const glm::vec3& scale) const {
    float r = radius_ * std::max(scale.x, std::max(scale.y, scale.z));
    return 4.0f / 3.0f * math::kPi * r * r * r;
}

}  // namespace engine
