#pragma once
// A keyed response curve: cubic Hermite between neighbouring keys, held flat outside them.
#include <initializer_list>
#include <vector>

namespace engine::math {

class Curve {
  public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        // Slopes (value per unit time) arriving at and leaving the key.
        float inTangent = 0.0f;
        float outTangent = 0.0f;
        bool operator==(const Key&) const = default;
    };

    Curve() = default;
    // Keys in any order; {time, value} alone gives flat tangents, so each segment eases in and out.
    Curve(std::initializer_list<Key> keys);
    explicit Curve(std::vector<Key> keys);

    static Curve constant(float value) { return Curve({Key{0.0f, value}, Key{1.0f, value}}); }
    static Curve constant(float t0, float t1, float value) { return Curve({Key{t0, value}, Key{t1, value}}); }
    // Straight line from (t0, v0) to (t1, v1).
    static Curve linear(float t0, float v0, float t1, float v1);
    // Smooth step from (t0, v0) to (t1, v1) with flat ends.
    static Curve easeInOut(float t0, float v0, float t1, float v1);

    // Value at time t: the first key's value before it, the last key's after it, 0 with no keys.
    float evaluate(float t) const;
    float operator()(float t) const { return evaluate(t); }

    // Inserts keeping the keys sorted by time; a key at an existing time goes after it.
    void addKey(const Key& key);
    const std::vector<Key>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    bool operator==(const Curve&) const = default;

  private:
    std::vector<Key> keys_;
};

}  // namespace engine::math
