#include "engine/physics/detail/contact_tracker.h"

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {

ContactTracker::Pair& ContactTracker::touch(Collider& c0, std::uint32_t id0, Collider& c1, std::uint32_t id1,
                                            bool trigger, long step, bool& swapped) {
    const std::uint64_t key = keyOf(id0, id1);
    swapped = id0 > id1;
    auto it = index_.find(key);
    if (it == index_.end()) {
        Pair p;
        p.key = key;
        p.idA = swapped ? id1 : id0;
        p.idB = swapped ? id0 : id1;
        p.a = swapped ? &c1 : &c0;
        p.b = swapped ? &c0 : &c1;
        p.trigger = trigger;
        it = index_.emplace(key, pairs_.size()).first;
        pairs_.push_back(std::move(p));
    }
    Pair& p = pairs_[it->second];
    if (p.seenStep != step) {
        p.seenStep = step;
        p.points.clear();
        p.trigger = trigger;
    }
    return p;
}

void ContactTracker::reindex() {
    index_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i) index_.emplace(pairs_[i].key, i);
}

void ContactTracker::deliverStep(long step, const PointVelocity& velocity) {
    events_.clear();
    ended_.clear();
    size_t keep = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        Pair& p = pairs_[i];
        if (p.seenStep == step && p.a && p.b) {
            events_.emplace_back(p.key, p.begun ? Phase::Persist : Phase::Begin);
            p.begun = true;
            if (keep != i) pairs_[keep] = std::move(p);
            ++keep;
        } else {
            if (p.begun) ended_.push_back(std::move(p));
        }
    }
    pairs_.resize(keep);
    reindex();

    // Receivers may end further pairs (deactivating objects): look each pair up again.
    auto ended = std::move(ended_);
    for (const Pair& p : ended) deliverPair(p, Phase::End, true, true, velocity);
    auto events = std::move(events_);
    for (auto& [key, phase] : events) {
        auto it = index_.find(key);
        if (it == index_.end()) continue;
        stepCopy_ = pairs_[it->second];  // the table may change under a receiver
        deliverPair(stepCopy_, phase, true, true, velocity);
    }
    events_ = std::move(events);
    ended_ = std::move(ended);
}

void ContactTracker::removeCollider(std::uint32_t id, bool deliver, const PointVelocity& velocity,
                                    const std::function<void(Collider&)>& wake) {
    std::vector<Pair> gone;
    size_t keep = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        Pair& p = pairs_[i];
        if (p.idA == id || p.idB == id) {
            gone.push_back(std::move(p));
        } else {
            if (keep != i) pairs_[keep] = std::move(p);
            ++keep;
        }
    }
    if (gone.empty()) return;
    pairs_.resize(keep);
    reindex();
    for (const Pair& p : gone) {
        Collider* other = p.idA == id ? p.b.get() : p.a.get();
        if (other && wake) wake(*other);
        if (deliver && p.begun) deliverPair(p, Phase::End, p.idB == id, p.idA == id, velocity);
    }
}

void ContactTracker::deliverPair(const Pair& p, Phase phase, bool toA, bool toB, const PointVelocity& velocity) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) return;
    if (toA) deliverSide(*a, *b, p, true, phase, velocity);
    // The first receiver may have destroyed nothing yet (destroys are deferred), but check anyway.
    a = p.a.get();
    b = p.b.get();
    if (toB && a && b) deliverSide(*b, *a, p, false, phase, velocity);
}

namespace {
void collectReceivers(SceneObject& o, std::vector<Ref<Behaviour>>& out) {
    if (o.pendingDestroy() || !o.activeInHierarchy()) return;
    for (auto& c : o.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.emplace_back(b);
}
}  // namespace

void ContactTracker::deliverSide(Collider& self, Collider& other, const Pair& p, bool selfIsA, Phase phase,
                                 const PointVelocity& velocity) {
    if (size_t(depth_) >= scratch_.size()) scratch_.emplace_back();
    Scratch& s = scratch_[size_t(depth_)];
    s.receivers.clear();
    SceneObject& own = self.object();
    collectReceivers(own, s.receivers);
    if (RigidBody* body = self.attachedRigidBody(); body && &body->object() != &own)
        collectReceivers(body->object(), s.receivers);
    if (s.receivers.empty()) return;

    Contact& c = s.contact;
    if (!p.trigger) {
        c.self = &self;
        c.other = &other;
        c.otherBody = other.attachedRigidBody();
        c.points.assign(p.points.begin(), p.points.end());
        if (!selfIsA)
            for (ContactPoint& cp : c.points) cp.normal = -cp.normal;
        glm::vec3 at = c.points.empty() ? self.worldCenter() : c.points.front().point;
        c.relativeVelocity = velocity(other, at) - velocity(self, at);
    }

    ++depth_;
    const Ref<Collider> otherRef(&other);
    for (auto& r : s.receivers) {
        Behaviour* b = r.get();
        if (!b || !b->isActiveAndEnabled() || !otherRef) continue;
        if (p.trigger) {
            switch (phase) {
                case Phase::Begin: b->onTriggerBegin(other); break;
                case Phase::Persist: b->onTriggerPersist(other); break;
                case Phase::End: b->onTriggerEnd(other); break;
            }
        } else {
            switch (phase) {
                case Phase::Begin: b->onContactBegin(c); break;
                case Phase::Persist: b->onContactPersist(c); break;
                case Phase::End: b->onContactEnd(c); break;
            }
        }
    }
    --depth_;
}

}  // namespace engine::detail
