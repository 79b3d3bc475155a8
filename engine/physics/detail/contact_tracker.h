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

    // Velocity of a point moving with a collider's body before the step (zero for static ones).
    using PointVelocity = std::function<glm::vec3(const Collider&, const glm::vec3&)>;

    static std::uint64_t keyOf(std::uint32_t idA, std::uint32_t idB) {
        return idA < idB ? (std::uint64_t(idA) << 32) | idB : (std::uint64_t(idB) << 32) | idA;
    }

    // Scanning the manifolds of a step: marks the pair as touching in `step` and returns it with
    // its points cleared on the first touch of the step. `swapped` tells that c0 is the pair's b.
    Pair& touch(Collider& c0, std::uint32_t id0, Collider& c1, std::uint32_t id1, bool trigger, long step,
                bool& swapped);
    // After the scan: End for the pairs no longer seen, then Begin for new pairs and Persist for
    // the others.
    void deliverStep(long step, const PointVelocity& velocity);
    // A collider leaves the world: its pairs end now. Only the other side hears of it, and only
    // when `deliver` is set. `wake` is called with every other side.
    void removeCollider(std::uint32_t id, bool deliver, const PointVelocity& velocity,
                        const std::function<void(Collider&)>& wake);

    size_t size() const { return pairs_.size(); }
    bool touching(std::uint32_t idA, std::uint32_t idB) const { return index_.count(keyOf(idA, idB)) > 0; }

private:
    struct Scratch {
        Contact contact;
        std::vector<Ref<Behaviour>> receivers;
    };
    void deliverPair(const Pair& p, Phase phase, bool toA, bool toB, const PointVelocity& velocity);
    void deliverSide(Collider& self, Collider& other, const Pair& p, bool selfIsA, Phase phase,
                     const PointVelocity& velocity);
    void reindex();

    std::vector<Pair> pairs_;  // in order of first touch, so delivery order is reproducible
    std::unordered_map<std::uint64_t, size_t> index_;
    std::vector<std::pair<std::uint64_t, Phase>> events_;
    std::vector<Pair> ended_;
    Pair stepCopy_;
    std::deque<Scratch> scratch_;  // one per nesting level: a receiver may end other pairs
    int depth_ = 0;
};

}  // namespace engine::detail
