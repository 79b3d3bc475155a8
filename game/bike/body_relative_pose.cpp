#include "game/bike/body_relative_pose.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"

namespace {

// The chain from a transform up to (not including) an ancestor, nearest first; 0 when the
// ancestor is not above it within kMaxDepth links.
constexpr size_t kMaxDepth = 16;
using Chain = std::array<const engine::Transform*, kMaxDepth>;

size_t chainTo(const engine::Transform& t, const engine::Transform& ancestor, Chain& out, bool& found) {
    size_t n = 0;
    found = false;
    for (const engine::Transform* p = &t; p; p = p->parent()) {
        if (p == &ancestor) {
            found = true;
            return n;
        }
        if (n == kMaxDepth) return 0;
        out[n++] = p;
    }
    return 0;
}

bool unscaled(const engine::Transform& t) {
    return t.localScale() == glm::vec3(1.0f);
}

// A link's local pose applied inside pose. Mounts at their parent's origin and unturned pivots
// (the usual case for most links) leave out the products that would not change anything.
template <class Pose>
void applyLink(Pose& pose, const engine::Transform& t) {
    const glm::vec3& p = t.localPosition();
    if (p != glm::vec3(0.0f)) pose.offset = pose.offset + pose.rotation * p;
    const glm::quat& q = t.localRotation();
    if (q.w != 1.0f || q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) pose.rotation = pose.rotation * q;
}

bool identity(const glm::quat& q) {
    return q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f;
}

// A pose given in outer's frame, taken into the frame outer is given in.
template <class Pose>
Pose within(const Pose& outer, const Pose& inner) {
    return {outer.offset + outer.rotation * inner.offset, outer.rotation * inner.rotation};
}

}  // namespace

bool WheelMountPoses::bodyPose(const engine::Transform& body, InBody& pose) {
    pose.offset = body.localPosition();
    pose.rotation = body.localRotation();
    if (!unscaled(body)) return false;
    for (const engine::Transform* p = body.parent(); p; p = p->parent()) {
        if (!unscaled(*p)) return false;
        pose.offset = p->localPosition() + p->localRotation() * pose.offset;
        pose.rotation = p->localRotation() * pose.rotation;
    }
    return true;
}

bool WheelMountPoses::refresh(const engine::Transform& front, const engine::Transform& rear,
                              const engine::Transform& body) {
    const unsigned long bodyVersion = body.version();
    unsigned long frontVersion, rearVersion;
    const engine::Transform* steer = front.parent();
    const engine::Transform* top = rear.parent();
    if (steer && top && steer->parent() == top) {
        // The usual model: the links from the rear mount's parent up are summed once for both.
        const unsigned long shared = top->version() - bodyVersion;
        frontVersion = front.ownVersion() + steer->ownVersion() + shared;
        rearVersion = rear.ownVersion() + shared;
    } else {
        frontVersion = front.version() - bodyVersion;
        rearVersion = rear.version() - bodyVersion;
    }
    if (front_ == &front && rear_ == &rear && body_ == &body && frontVersion == frontVersion_ &&
        rearVersion == rearVersion_)
        return rigid_;
    front_ = &front;
    rear_ = &rear;
    body_ = &body;
    frontVersion_ = frontVersion;
    rearVersion_ = rearVersion;
    rigid_ = false;
    if (refreshShared(front, rear, body)) return rigid_ = true;

    Chain f, r;
    bool frontFound = false, rearFound = false;
    const size_t nf = chainTo(front, body, f, frontFound);
    const size_t nr = chainTo(rear, body, r, rearFound);
    if (!frontFound || !rearFound) return false;
    // The links both chains share are the top ones; they are composed once.
    size_t shared = 0;
    while (shared < nf && shared < nr && f[nf - 1 - shared] == r[nr - 1 - shared]) ++shared;
    for (size_t i = 0; i < nf; ++i)
        if (!unscaled(*f[i])) return false;
    for (size_t i = 0; i < nr - shared; ++i)
        if (!unscaled(*r[i])) return false;

    // Top down: each link's local pose applied inside its parent's.
    InBody common;
    for (size_t i = 0; i < shared; ++i) applyLink(common, *f[nf - 1 - i]);
    auto tail = [&common](const Chain& c, size_t n, size_t skip) {
        InBody pose = common;
        for (size_t i = n - skip; i-- > 0;) applyLink(pose, *c[i]);
        return pose;
    };
    frontInBody_ = tail(f, nf, shared);
    rearInBody_ = tail(r, nr, shared);
    rigid_ = true;
    return true;
}

bool WheelMountPoses::refreshShared(const engine::Transform& front, const engine::Transform& rear,
                                    const engine::Transform& body) {
    // The usual model: the front mount hangs from a steering pivot that shares the rear mount's
    // parent. The same products in the same order as the general walk below, without collecting
    // and matching the two chains first.
    const engine::Transform* steer = front.parent();
    const engine::Transform* top = rear.parent();
    if (!steer || !top || steer->parent() != top || &rear == &body || steer == &body || top == &body)
        return false;
    if (!unscaled(front) || !unscaled(*steer) || !unscaled(rear)) return false;
    Chain above;  // top and its ancestors below the body, nearest first
    size_t n = 0;
    for (const engine::Transform* t = top; t != &body; t = t->parent()) {
        if (!t || n == kMaxDepth || !unscaled(*t)) return false;
        above[n++] = t;
    }
    // The top link inside the body is its own local pose; the rest are applied inside it.
    InBody common{above[n - 1]->localPosition(), above[n - 1]->localRotation()};
    for (size_t i = n - 1; i-- > 0;) applyLink(common, *above[i]);
    frontInBody_ = common;
    applyLink(frontInBody_, *steer);
    applyLink(frontInBody_, front);
    rearInBody_ = common;
    applyLink(rearInBody_, rear);
    return true;
}

void WheelMountPoses::read(const engine::Transform& front, const engine::Transform& rear,
                           const engine::Transform& body, WorldPose& frontPose, WorldPose& rearPose) {
    InBody b;
    if (!refresh(front, rear, body) || !bodyPose(body, b)) {
        frontPose = WorldPose{front.position(), front.rotation(), false};
        rearPose = WorldPose{rear.position(), rear.rotation(), false};
        return;
    }
    // A body that keeps its rotation locked (the bike's heading lives on a pivot) is unturned:
    // its poses are the offsets moved, the same values without the products.
    const bool turned = !identity(b.rotation);
    const InBody f =
        turned ? within(b, frontInBody_) : InBody{b.offset + frontInBody_.offset, frontInBody_.rotation};
    const InBody r =
        turned ? within(b, rearInBody_) : InBody{b.offset + rearInBody_.offset, rearInBody_.rotation};
    frontPose = WorldPose{f.offset, f.rotation, true};
    rearPose = WorldPose{r.offset, r.rotation, true};
}

void WheelMountPoses::positions(const engine::Transform& front, const engine::Transform& rear,
                                const engine::Transform& body, glm::vec3& frontPosition,
                                glm::vec3& rearPosition) {
    InBody b;
    if (!refresh(front, rear, body) || !bodyPose(body, b)) {
        frontPosition = front.position();
        rearPosition = rear.position();
        return;
    }
    const bool turned = !identity(b.rotation);
    frontPosition = b.offset + (turned ? b.rotation * frontInBody_.offset : frontInBody_.offset);
    rearPosition = b.offset + (turned ? b.rotation * rearInBody_.offset : rearInBody_.offset);
}
