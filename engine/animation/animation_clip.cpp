/*
 * Stores keyframes per bone and turns a time into a pose. Authoring calls go through trackFor()
 * and insertSorted(), so the key lists are in time order, which the binary search in segment() and
 * the last-key lookup in length() both rely on. Playback first maps a running time into the clip
 * with wrapTime(), then passes the result to sample() for each track. Sampling changes nothing in
 * the clip, so one clip can serve several players.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include "engine/math/math.h"

namespace engine {
namespace {

// A key whose time is already present goes after the existing one and does not replace it.
template <class V>
void insertSorted(std::vector<AnimationClip::Key<V>>& keys, float time, const V& value) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationClip::Key<V>& k) { return t < k.time; });
    keys.insert(it, {time, value});
}

// Index i of the key segment [i, i+1] holding time, and the fraction along it.
template <class V>
bool segment(const std::vector<AnimationClip::Key<V>>& keys, float time, size_t& i, float& f) {
    // Leaves i and f untouched, so callers check for keys first.
    if (keys.empty()) return false;
    if (time <= keys.front().time || keys.size() == 1) {
        i = 0;
        f = 0.0f;
        return true;
    }
    // At or past the end i is the last key and there is no key i + 1. The zero fraction is what
    // tells callers not to read it.
    if (time >= keys.back().time) {
        i = keys.size() - 1;
        f = 0.0f;
        return true;
    }
    // Finds the first key later than time and steps back one. With keys at 0, 1 and 2, time 1.5
    // gives i = 1 and f = 0.5. Where two keys share a time, the later-added one starts the
    // segment, which allows a sudden jump.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationClip::Key<V>& k) { return t < k.time; });
    i = size_t(it - keys.begin()) - 1;
    float span = keys[i + 1].time - keys[i].time;
    f = span > 0.0f ? (time - keys[i].time) / span : 0.0f;
    return true;
}

glm::vec3 sampleVec(const std::vector<AnimationClip::Key<glm::vec3>>& keys, float time) {
    size_t i = 0;
    float f = 0.0f;
    segment(keys, time, i, f);
    // Must return before keys[i + 1] is touched, as i may be the last key.
    if (f <= 0.0f) return keys[i].value;
    return keys[i].value * (1.0f - f) + keys[i + 1].value * f;
}

}  // namespace

unsigned AnimationClip::Track::channels() const {
    unsigned c = 0;
    if (!position.empty()) c |= kChannelPosition;
    if (!rotation.empty()) c |= kChannelRotation;
    if (!scale.empty()) c |= kChannelScale;
    return c;
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length), loop_(loop) {}

// A positive set length wins, even if keys lie beyond it. Otherwise the last key of each sorted
// list is its latest, and a clip without keys has length 0.
float AnimationClip::length() const {
    if (length_ > 0.0f) return length_;
    float last = 0.0f;
    for (const Track& t : tracks_) {
        if (!t.position.empty()) last = std::max(last, t.position.back().time);
        if (!t.rotation.empty()) last = std::max(last, t.rotation.back().time);
        if (!t.scale.empty()) last = std::max(last, t.scale.back().time);
    }
    return last;
}

// The reference points into tracks_ and is valid only until another track is added, so the callers
// use it at once.
AnimationClip::Track& AnimationClip::trackFor(std::string_view bone) {
    for (Track& t : tracks_)
        if (t.bone == bone) return t;
    tracks_.push_back(Track{std::string(bone), {}, {}, {}});
    return tracks_.back();
}

AnimationClip& AnimationClip::addPositionKey(std::string_view bone, float time, const glm::vec3& value) {
    insertSorted(trackFor(bone).position, time, value);
    return *this;
}

AnimationClip& AnimationClip::addRotationKey(std::string_view bone, float time, const glm::quat& value) {
    // Stored at unit length, as slerp expects unit quaternions.
    insertSorted(trackFor(bone).rotation, time, glm::normalize(value));
    return *this;
}

AnimationClip& AnimationClip::addEulerKey(std::string_view bone, float time, const glm::vec3& degrees) {
    return addRotationKey(bone, time, math::quatFromEuler(degrees));
}

AnimationClip& AnimationClip::addScaleKey(std::string_view bone, float time, const glm::vec3& value) {
    insertSorted(trackFor(bone).scale, time, value);
    return *this;
}

const AnimationClip::Track* AnimationClip::track(std::string_view bone) const {
    for (const Track& t : tracks_)
        if (t.bone == bone) return &t;
    return nullptr;
}

float AnimationClip::wrapTime(float time) const {
    float len = length();
    // Guards the wrap against a zero length; a clip with a single key at time 0 is sampled there.
    // Otherwise a non-looping clip of 1 s asked for 1.2 s holds at 1.
    if (len <= 0.0f) return 0.0f;
    if (loop_) return math::repeat(time, len);
    return std::clamp(time, 0.0f, len);
}

// Fields of out without keys keep what the caller put there, so a caller can fill in a rest pose
// beforehand. The returned bits say which fields were set.
unsigned AnimationClip::sample(const Track& track, float time, BonePose& out) {
    unsigned written = 0;
    if (!track.position.empty()) {
        out.position = sampleVec(track.position, time);
        written |= kChannelPosition;
    }
    if (!track.rotation.empty()) {
        size_t i = 0;
        float f = 0.0f;
        segment(track.rotation, time, i, f);
        out.rotation = f <= 0.0f ? track.rotation[i].value
                                 : math::slerp(track.rotation[i].value, track.rotation[i + 1].value, f);
        written |= kChannelRotation;
    }
    if (!track.scale.empty()) {
        out.scale = sampleVec(track.scale, time);
        written |= kChannelScale;
    }
    return written;
}

}  // namespace engine
