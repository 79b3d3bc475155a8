#include "engine/physics/detail/natives.h"

#include "engine/physics/detail/bullet_math.h"

namespace engine::detail {

RigidBody::Pose BodyNative::objectPose() const {
    const btTransform& t = body->getWorldTransform();
    // A body that has never turned (its rotation locked, like the bike's) keeps an exact identity
    // basis: the quaternion it gives is exactly the identity, and turning `com` by it changes nothing.
    const btMatrix3x3& b = t.getBasis();
    if (b[0] == btVector3(1, 0, 0) && b[1] == btVector3(0, 1, 0) && b[2] == btVector3(0, 0, 1))
        return {toGlm(t.getOrigin()) - com, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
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
