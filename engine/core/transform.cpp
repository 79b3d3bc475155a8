/*
 * Keeps a tree of transforms whose stored pose is local to the parent, and works out world poses
 * from it. World setters convert through the parent and store local values; localToWorld rebuilds
 * its cached matrix when the dirty flag is set, cleaning ancestors first. Pose changes go through
 * markDirty, which bumps the version and flags the subtree, so new code that writes a local field
 * must call it too. World rotation and scale are folded up the parent chain rather than read from
 * the matrix.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Counts a transform as its own child, which is how setParent also refuses to hang one under
// itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    // Read before detach, while the old parent chain still defines the world pose.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        if (parent_) {
            glm::vec3 ps = parent_->lossyScale();
            // Divides out the new parent's scale per axis: world scale 6 under a parent of 2 gives
            // local 3. An axis the parent scales to 0 keeps the world value instead of dividing by
            // zero.
            localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                    ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localScale_ = ws;
        }
        markDirty();
        setPositionAndRotation(wp, wr);
    } else {
        // The local values stay, so the world pose follows the new parent. Marking also keeps a
        // clean subtree from hanging below a dirty parent, which would break the rule
        // markSubtreeDirty relies on.
        markDirty();
    }
    owner_.hierarchyChanged();
}

// The index counts the siblings without this one and is capped at the end: moving A in A, B, C to
// 2 or to 9 gives B, C, A. A root is left alone.
void Transform::setSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.insert(s.begin() + std::min(index, s.size()), this);
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
    // Kept at unit length, because localToWorld turns it into a matrix that must rotate without
    // scaling.
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
}
glm::vec3 Transform::localEulerAngles() const {
    return math::eulerFromQuat(localRotation_);
}

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        // T·R·S and the parent product written out for affine matrices: the same sums in the same
        // order as the full 4x4 products (the terms dropped are exact zeros), a third of the work.
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        // The columns of R·S: each rotated axis times its own scale.
        const glm::vec3 c0 = r[0] * localScale_.x, c1 = r[1] * localScale_.y, c2 = r[2] * localScale_.z;
        if (parent_) {
            const glm::mat4& p = parent_->localToWorld();
            const glm::vec3 p0(p[0]), p1(p[1]), p2(p[2]), p3(p[3]);
            const glm::vec3& t = localPosition_;
            world_[0] = glm::vec4(p0 * c0.x + p1 * c0.y + p2 * c0.z, 0.0f);
            world_[1] = glm::vec4(p0 * c1.x + p1 * c1.y + p2 * c1.z, 0.0f);
            world_[2] = glm::vec4(p0 * c2.x + p1 * c2.y + p2 * c2.z, 0.0f);
            // Under an unturned parent at x 10 with scale 2, a local x of 3 lands at 2 * 3 + 10 =
            // 16.
            world_[3] = glm::vec4(p0 * t.x + p1 * t.y + p2 * t.z + p3, 1.0f);
        } else {
            world_[0] = glm::vec4(c0, 0.0f);
            world_[1] = glm::vec4(c1, 0.0f);
            world_[2] = glm::vec4(c2, 0.0f);
            world_[3] = glm::vec4(localPosition_, 1.0f);
        }
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorld()[3]);
}

// Multiplies each ancestor's rotation on the left, so the innermost turn applies first. The matrix
// would not serve directly, as its axes carry scale.
glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    // Unturned links (a rotation-locked body, most roots) leave the product as it is.
    for (const Transform* t = parent_; t; t = t->parent_) {
        const glm::quat& r = t->localRotation_;
        if (r.w != 1.0f || r.x != 0.0f || r.y != 0.0f || r.z != 0.0f) q = r * q;
    }
    return q;
}

// A per-axis product that ignores rotation, so it is exact only while the axes line up. Under a
// parent scaled (2, 1, 1), a child turned 90 degrees about z still reports x 2, though its x axis
// has length 1 in the world.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

glm::vec3 Transform::eulerAngles() const {
    return math::eulerFromQuat(rotation());
}

void Transform::setPosition(const glm::vec3& p) {
    // Undoes the parent's matrix, which needs a parent without a zero scale axis. With the parent
    // at x 10 and scale 2, world x 16 is stored as 3.
    localPosition_ = parent_ ? glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.0f)) : p;
    markDirty();
}

void Transform::setRotation(const glm::quat& q) {
    // Under an unturned parent (a body whose rotation is locked, most scene roots) the world
    // rotation is the local one: no inverse and product to work out.
    glm::quat local = q;
    if (parent_) {
        const glm::quat p = parent_->rotation();
        // Solves p * local = q: a parent at 90 degrees about y and a wanted 120 leave a local turn
        // of 30.
        if (p.w != 1.0f || p.x != 0.0f || p.y != 0.0f || p.z != 0.0f) local = glm::inverse(p) * q;
    }
    localRotation_ = glm::normalize(local);
    markDirty();
}

void Transform::setEulerAngles(const glm::vec3& d) {
    setRotation(math::quatFromEuler(d));
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (!parent_) {
        // A root (every rigid body the physics writes back): both are local, one change.
        localRotation_ = glm::normalize(q);
        localPosition_ = p;
        markDirty();
        return;
    }
    // Each setter depends only on the parent, not on the other's result; the version rises by two
    // here.
    setRotation(q);
    setPosition(p);
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    // The w of 1 brings in the translation; the vector versions below pass 0 to leave it out.
    return glm::vec3(localToWorld() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::transformVector(const glm::vec3& v) const {
    return glm::vec3(localToWorld() * glm::vec4(v, 0.0f));
}
glm::vec3 Transform::inverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(v, 0.0f));
}

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is turned but not scaled, so one unit forward is one world unit whatever the
    // scale.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat q = math::quatFromEuler(eulerDegrees);
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat q = math::angleAxis(degrees, axis);
    // Swings the offset from the point, then turns the transform by the same amount: 180 degrees
    // about y through the origin takes (1, 0, 0) to (-1, 0, 0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 dir = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(math::lookRotation(dir, up));
}

// Each path part is matched against direct children only, and the first in sibling order wins;
// findDeep is the one that searches lower levels. An empty path gives this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// Looks through a child's whole subtree before its next sibling, so a deep match under the first
// child beats a direct second child. This transform's own name is not tested.
Transform* Transform::findDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->owner_.name() == name) return c;
        if (Transform* d = c->findDeep(name)) return d;
    }
    return nullptr;
}

unsigned long Transform::version() const {
    unsigned long v = version_;
    for (const Transform* t = parent_; t; t = t->parent_) v += t->version_;
    return v;
}

// The version is bumped even when the subtree is already dirty, so changes made between two matrix
// reads still show to caches that compare versions.
void Transform::markDirty() {
    ++version_;
    markSubtreeDirty();
}

void Transform::markSubtreeDirty() {
    // A dirty transform has only dirty descendants (cleaning one cleans its ancestors first),
    // so the walk stops there; descendants read their version through their ancestors.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->markSubtreeDirty();
}

}  // namespace engine
