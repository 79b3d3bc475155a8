#include "game/bike/body_relative_pose.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/transform.h"

bool BodyRelativePose::holds(const engine::Transform& t, const engine::Transform& ancestor) const {
    // A transform's version is the sum of its own and its ancestors' counters, each only rising:
    // the difference changes exactly when something between the two moved (or was re-parented).
    return t_ == &t && ancestor_ == &ancestor && version_ == t.version() - ancestor.version();
}

glm::vec3 BodyRelativePose::position(const engine::Transform& t, const engine::Transform& ancestor) {
    if (!holds(t, ancestor)) return read(t, ancestor).position();
    const glm::mat4& a = ancestor.localToWorld();
    const glm::vec4& r = inAncestor_[3];
    return glm::vec3(a[0]) * r.x + glm::vec3(a[1]) * r.y + glm::vec3(a[2]) * r.z + glm::vec3(a[3]) * r.w;
}

WorldPose BodyRelativePose::read(const engine::Transform& t, const engine::Transform& ancestor) {
    if (holds(t, ancestor)) {
        const glm::mat4& a = ancestor.localToWorld();
        const glm::vec3 a0(a[0]), a1(a[1]), a2(a[2]), a3(a[3]);
        WorldPose now;
        for (int c = 0; c < 4; ++c) {
            const glm::vec4& r = inAncestor_[c];
            now.matrix[c] = glm::vec4(a0 * r.x + a1 * r.y + a2 * r.z + a3 * r.w, r.w);
        }
        now.rotation = ancestor.rotation() * rotationInAncestor_;
        return now;
    }
    WorldPose now{t.localToWorld(), t.rotation()};
    if (&t == &ancestor || !t.isChildOf(ancestor)) {
        t_ = nullptr;
        return now;
    }
    inAncestor_ = glm::affineInverse(ancestor.localToWorld()) * now.matrix;
    rotationInAncestor_ = glm::inverse(ancestor.rotation()) * now.rotation;
    t_ = &t;
    ancestor_ = &ancestor;
    version_ = t.version() - ancestor.version();
    return now;
}
