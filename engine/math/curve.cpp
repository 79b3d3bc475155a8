#include "engine/math/curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::math {

namespace {
bool earlier(const Curve::Key& a, const Curve::Key& b) {
    return a.time < b.time;
}
}  // namespace

Curve::Curve(std::initializer_list<Key> keys) : Curve(std::vector<Key>(keys)) {}

Curve::Curve(std::vector<Key> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), earlier);
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({Key{t0, v0, slope, slope}, Key{t1, v1, slope, slope}});
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
    return Curve({Key{t0, v0}, Key{t1, v1}});
}

void Curve::addKey(const Key& key) {
    keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key, earlier), key);
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    const Key& first = keys_.front();
    const Key& last = keys_.back();
    // NaN fails every comparison below; reading it as the start keeps callers finite.
    if (std::isnan(t) || t <= first.time) return first.value;
    if (t >= last.time) return last.value;
    // The first key after t. A handful of keys (the usual tuning curve) is scanned forwards,
    // which finds the same key as the binary search in fewer steps; t < last.time ends the scan.
    auto next = keys_.begin() + 1;
    if (keys_.size() <= 16)
        while (next->time <= t) ++next;
    else
        next = std::upper_bound(keys_.begin(), keys_.end(), Key{t, 0.0f}, earlier);
    const Key& k1 = *next;
    const Key& k0 = *(next - 1);
    float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    float s = (t - k0.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

}  // namespace engine::math
