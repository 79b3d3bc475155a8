#include "game/bike/body_relative_pose.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"

namespace {

// T·R·S of one transform, as Transform builds it.
glm::mat4 localMatrix(const engine::Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const glm::vec3& s = t.localScale();
    return glm::mat4(glm::vec4(r[0] * s.x, 0.0f), glm::vec4(r[1] * s.y, 0.0f), glm::vec4(r[2] * s.z, 0.0f),
                     glm::vec4(t.localPosition(), 1.0f));
}

// a·b for affine matrices: the bottom rows are (0, 0, 0, 1), so their terms are left out.
glm::mat4 compose(const glm::mat4& a, const glm::mat4& b) {
    const glm::vec3 a0(a[0]), a1(a[1]), a2(a[2]), a3(a[3]);
    glm::mat4 out;
    for (int c = 0; c < 4; ++c) {
        const glm::vec4& r = b[c];
        out[c] = glm::vec4(a0 * r.x + a1 * r.y + a2 * r.z + a3 * r.w, r.w);
    }
    return out;
}

}  // namespace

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

WorldPose BodyRelativePose::through(const engine::Transform& ancestor) const {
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

WorldPose BodyRelativePose::read(const engine::Transform& t, const engine::Transform& ancestor) {
    if (holds(t, ancestor)) return through(ancestor);
    if (&t == &ancestor || !t.isChildOf(ancestor)) {
        t_ = nullptr;
        return WorldPose{t.localToWorld(), t.rotation()};
    }
    // The chain between is composed from its local poses: the ancestor's world pose is all that
    // is read through the hierarchy, and nothing needs inverting. Unscaled links (the usual
    // case) compose as rotation and offset, a third of the work of their matrices.
    glm::quat rotation = t.localRotation();
    glm::vec3 offset = t.localPosition();
    bool rigid = t.localScale() == glm::vec3(1.0f);
    for (const engine::Transform* p = t.parent(); rigid && p != &ancestor; p = p->parent()) {
        rigid = p->localScale() == glm::vec3(1.0f);
        offset = p->localPosition() + p->localRotation() * offset;
        rotation = p->localRotation() * rotation;
    }
    glm::mat4 in;
    if (rigid) {
        const glm::mat3 r = glm::mat3_cast(rotation);
        in = glm::mat4(glm::vec4(r[0], 0.0f), glm::vec4(r[1], 0.0f), glm::vec4(r[2], 0.0f),
                       glm::vec4(offset, 1.0f));
    } else {
        in = localMatrix(t);
        rotation = t.localRotation();
        for (const engine::Transform* p = t.parent(); p != &ancestor; p = p->parent()) {
            in = compose(localMatrix(*p), in);
            rotation = p->localRotation() * rotation;
        }
    }
    inAncestor_ = in;
    rotationInAncestor_ = rotation;
    t_ = &t;
    ancestor_ = &ancestor;
    version_ = t.version() - ancestor.version();
    return through(ancestor);
}
