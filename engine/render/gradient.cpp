/*
 * Turns a number into a colour by blending linearly between keys and holding the end colours
 * outside their range; evaluate relies on addKey keeping the keys sorted by time.
 */
#include "engine/render/gradient.h"

#include <algorithm>

namespace engine {

Gradient::Gradient(std::initializer_list<Key> keys) {
    for (const Key& k : keys) addKey(k.time, k.color);
}

void Gradient::addKey(float time, const glm::vec4& color) {
    // Equal times keep insertion order, so two inner keys at 0.5 make a hard step: 0.5 itself
    // gives the first colour, anything just above starts from the second.
    auto at =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    keys_.insert(at, Key{time, color});
}

glm::vec4 Gradient::evaluate(float t) const {
    if (keys_.empty()) return glm::vec4(1.0f);
    if (t <= keys_.front().time) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    for (size_t i = 1; i < keys_.size(); ++i) {
        if (t > keys_[i].time) continue;
        const Key &a = keys_[i - 1], &b = keys_[i];
        float span = b.time - a.time;
        return span > 0 ? glm::mix(a.color, b.color, (t - a.time) / span) : b.color;
    }
    return keys_.back().color;
}

}  // namespace engine
