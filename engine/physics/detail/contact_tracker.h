#pragma once
// Touching collider pairs, kept once per pair across steps, and the Begin/Persist/End calls to
// the behaviours on both sides. Internal to engine/physics.
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/physics/physics_types.h"

namespace engine {
class Behaviour;
class SceneObject;
}  // namespace engine

namespace engine::detail {

class ContactTracker {
  public:
    enum class Phase { Begin, Persist, End };

    struct Pair {
        std::uint64_t key = 0;
        std::uint32_t idA = 0, idB = 0;
        Ref<Collider> a, b;  // a has the lower id
        bool trigger = false;
        bool begun = false;
        long seenStep = -1;
        std::vector<ContactPoint> points;  // as seen from a: normals point from b to a
    };

    // What the tracker asks of the world.
    struct Hooks {
        // Velocity of a point moving with a collider's body before the step (zero when static).
        std::function<glm::vec3(const Collider&, const glm::vec3&)> velocity;
        // The behaviours to call for a collider: on its object and on its body's object.
        std::function<void(Collider&, std::vector<Behaviour*>&)> receivers;
        // A pair ended because `other`'s partner left: wake other's body.
        std::function<void(Collider& other)> wake;
    };

    explicit ContactTracker(Hooks hooks) : hooks_(std::move(hooks)) {}

    static std::uint64_t keyOf(std::uint32_t idA, std::uint32_t idB) {
        return idA < idB ? (std::uint64_t(idA) << 32) | idB : (std::uint64_t(idB) << 32) | idA;
    }

    // Scanning the manifolds of a step: marks the pair as touching in `step` and returns it with
    // its points cleared on the first touch of the step. `swapped` tells that c0 is the pair's b.
    Pair& touch(Collider& c0, std::uint32_t id0, Collider& c1, std::uint32_t id1, bool trigger, long step,
                bool& swapped);
    // After the scan: End for the pairs no longer seen, then Begin for new pairs and Persist for
    // the others.
    void deliverStep(long step);
    // A collider leaves the world: its pairs end now, and only the other side hears of it.
    void removeCollider(std::uint32_t id);

    size_t size() const { return pairs_.size(); }

  private:
    struct Scratch {
        Contact contact;
        std::vector<Behaviour*> toA, toB;
    };
    void deliverPair(const Pair& p, Phase phase, bool toA, bool toB, bool copyFirst);
    void call(std::vector<Behaviour*>& to, Collider& self, Collider& other, const Pair& p, bool selfIsA,
              Phase phase, Contact& c);
    void reindex();

    Hooks hooks_;
    std::vector<Pair> pairs_;  // in order of first touch, so delivery order is reproducible
    std::unordered_map<std::uint64_t, size_t> index_;
    unsigned long generation_ = 0;  // bumped whenever pairs leave the table
    struct Event {
        std::uint64_t key;
        size_t slot;
        Phase phase;
    };
    std::vector<Event> events_;
    std::vector<Pair> ended_;
    Pair stepCopy_;
    std::deque<Scratch> scratch_;  // one per nesting level: a receiver may end other pairs
    int depth_ = 0;
};

}  // namespace engine::detail
