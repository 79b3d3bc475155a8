/*
 * Keeps one record per touching collider pair and turns the differences between steps into begin,
 * persist and end calls. touch() stamps the pairs found in a step's scan, and deliverStep(),
 * called afterwards with the same step number, drops the pairs without that stamp and calls the
 * behaviours. Those calls can lead back into removeCollider(), so the table may shrink during
 * delivery, and generation_ shows when remembered slots are out of date. pairs_ and index_ have to
 * change together.
 */
#include "engine/physics/detail/contact_tracker.h"

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {

ContactTracker::Pair& ContactTracker::touch(Collider& c0, std::uint32_t id0, Collider& c1, std::uint32_t id1,
                                            bool trigger, long step, bool& swapped) {
    const std::uint64_t key = keyOf(id0, id1);
    // The lower id becomes side a, so ids (7, 3) and (3, 7) lead to the same pair.
    swapped = id0 > id1;
    auto it = index_.find(key);
    if (it == index_.end()) {
        Pair p;
        p.key = key;
        p.idA = swapped ? id1 : id0;
        p.idB = swapped ? id0 : id1;
        p.a = swapped ? &c1 : &c0;
        p.b = swapped ? &c0 : &c1;
        it = index_.emplace(key, pairs_.size()).first;
        pairs_.push_back(std::move(p));
    }
    Pair& p = pairs_[it->second];
    // Only the first touch of a step clears the old points; later touches in that step return the
    // pair with what has been gathered so far.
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

void ContactTracker::deliverStep(long step) {
    if (pairs_.empty()) return;  // nothing touching, nothing ending: no step to deliver
    events_.clear();
    ended_.clear();
    size_t keep = 0;
    const size_t before = pairs_.size();
    for (size_t i = 0; i < pairs_.size(); ++i) {
        Pair& p = pairs_[i];
        // Survivors slide down over the gaps in their old order, and each event records the new
        // slot: if the middle one of three pairs ends, the third moves from slot 2 to slot 1.
        if (p.seenStep == step && p.a && p.b) {
            events_.push_back({p.key, keep, p.begun ? Phase::Persist : Phase::Begin});
            p.begun = true;
            if (keep != i) pairs_[keep] = std::move(p);
            ++keep;
        } else if (p.begun) {
            ended_.push_back(std::move(p));
        }
    }
    if (keep != before) {
        pairs_.resize(keep);
        reindex();
        ++generation_;
    }

    // The lists leave their members while receivers run and are put back at the end, so their
    // storage is reused.
    auto ended = std::move(ended_);
    for (const Pair& p : ended) deliverPair(p, Phase::End, true, true, false);
    // Receivers may end pairs (by deactivating objects): then look each pair up again.
    const unsigned long gen = generation_;
    auto events = std::move(events_);
    for (const Event& e : events) {
        size_t i = e.slot;
        if (generation_ != gen) {
            auto it = index_.find(e.key);
            if (it == index_.end()) continue;
            i = it->second;
        }
        deliverPair(pairs_[i], e.phase, true, true, true);
    }
    events_ = std::move(events);
    ended_ = std::move(ended);
}

void ContactTracker::removeCollider(std::uint32_t id) {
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
    // The matching pairs are already out of the table, which is made consistent again before any
    // receiver runs and can call back into the tracker.
    if (gone.empty()) return;
    pairs_.resize(keep);
    reindex();
    ++generation_;
    for (const Pair& p : gone) {
        Collider* other = p.idA == id ? p.b.get() : p.a.get();
        if (other && hooks_.wake) hooks_.wake(*other);
        // If the leaving collider is b, only a is told, and the other way round.
        if (p.begun) deliverPair(p, Phase::End, p.idB == id, p.idA == id, false);
    }
}

void ContactTracker::deliverPair(const Pair& pair, Phase phase, bool toA, bool toB, bool copyFirst) {
    Collider* a = pair.a.get();
    Collider* b = pair.b.get();
    if (!a || !b) return;
    // Adding at the end of a deque leaves references to its elements valid, so an outer call's
    // scratch survives a nested call that adds a level.
    if (size_t(depth_) >= scratch_.size()) scratch_.emplace_back();
    Scratch& s = scratch_[size_t(depth_)];
    s.toA.clear();
    s.toB.clear();
    if (toA) hooks_.receivers(*a, s.toA);
    if (toB) hooks_.receivers(*b, s.toB);
    if (s.toA.empty() && s.toB.empty()) return;
    // A pair still in the table may move under a receiver: work from a copy.
    const Pair* p = &pair;
    if (copyFirst) {
        // One copy is enough: only deliverStep() asks for it, and a nested removeCollider()
        // delivers from its own list.
        stepCopy_ = pair;
        p = &stepCopy_;
    }
    ++depth_;
    call(s.toA, *a, *b, *p, true, phase, s.contact);
    // The references are checked again because the receivers on side a have just run.
    if (p->a && p->b) call(s.toB, *b, *a, *p, false, phase, s.contact);
    --depth_;
}

void ContactTracker::call(std::vector<Behaviour*>& to, Collider& self, Collider& other, const Pair& p,
                          bool selfIsA, Phase phase, Contact& c) {
    if (to.empty()) return;
    if (!p.trigger) {
        c.self = &self;
        c.other = &other;
        c.otherBody = other.attachedRigidBody();
        c.points.assign(p.points.begin(), p.points.end());
        // Stored normals point from b to a, so flipping them for b's receivers makes both sides
        // see normals that point towards themselves.
        if (!selfIsA)
            for (ContactPoint& cp : c.points) cp.normal = -cp.normal;
        // A pair without points still needs a place to measure velocity, so the collider's centre
        // is used.
        glm::vec3 at = c.points.empty() ? self.worldCenter() : c.points.front().point;
        c.relativeVelocity = hooks_.velocity(other, at) - hooks_.velocity(self, at);
    }
    // Destroys are deferred, so the receivers outlive this loop; a receiver may switch others off.
    for (Behaviour* b : to) {
        if (!b->isActiveAndEnabled()) continue;
        if (p.trigger) {
            switch (phase) {
                case Phase::Begin:
                    b->onTriggerBegin(other);
                    break;
                case Phase::Persist:
                    b->onTriggerPersist(other);
                    break;
                case Phase::End:
                    b->onTriggerEnd(other);
                    break;
            }
        } else {
            switch (phase) {
                case Phase::Begin:
                    b->onContactBegin(c);
                    break;
                case Phase::Persist:
                    b->onContactPersist(c);
                    break;
                case Phase::End:
                    b->onContactEnd(c);
                    break;
            }
        }
    }
}

}  // namespace engine::detail
