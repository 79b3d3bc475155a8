#include "engine/physics/box_collider.h"

#include <algorithm>

#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/natives.h"

namespace engine {

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = glm::abs(s);
    shapeChanged();
}

detail::ShapeBuild BoxCollider::makeShape(const glm::vec3& scale, bool) const {
    glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(detail::toBt(half));
    // Bullet rounds edges by the margin inside the box; thin boxes need a thinner one.
    box->setMargin(std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z))));
    return detail::ShapeBuild::own(std::move(box));
}

float BoxCollider::volume(const glm::vec3& scale) const {
    glm::vec3 s = size_ * scale;
    return s.x * s.y * s.z;
}

}  // namespace engine
