#include "engine/physics/detail/natives.h"

#include "engine/physics/detail/bullet_math.h"

namespace engine::detail {

RigidBody::Pose BodyNative::objectPose() const {
    const btTransform& t = body->getWorldTransform();
    glm::quat q = toGlm(t.getRotation());
    return {toGlm(t.getOrigin()) - q * com, q};
}

btTransform BodyNative::comTransform(const glm::vec3& p, const glm::quat& q) const {
    return toBt(p + q * com, q);
}

Collider* BodyNative::partAt(int childIndex) const {
    if (parts.empty()) return nullptr;
    if (parts.size() == 1 || childIndex < 0 || size_t(childIndex) >= parts.size()) return parts.front();
    return parts[size_t(childIndex)];
}

}  // namespace engine::detail
