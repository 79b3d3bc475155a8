#pragma once
// Conversions between glm and Bullet. Internal to engine/physics: game code never sees Bullet.
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::detail {

inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(toBt(q), toBt(p));
}

// Sets which axes may turn. A body that may not turn at all skips the gyroscopic term: it only
// ever works on an angular velocity the body cannot use.
inline void setAngularFactor(btRigidBody& body, const glm::vec3& factor) {
    body.setAngularFactor(toBt(factor));
    const int gyro = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body.setFlags(factor == glm::vec3(0.0f) ? body.getFlags() & ~gyro : body.getFlags() | gyro);
}

}  // namespace engine::detail
