#pragma once
// Keyframe tracks on bone names: position and scale interpolate linearly, rotation by shortest
// slerp. A clip is authored once (content/models) and shared by every animator that plays it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct BonePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// Which channels a track (or a sampled pose) sets.
enum BoneChannel : unsigned { kChannelPosition = 1u, kChannelRotation = 2u, kChannelScale = 4u };

class AnimationClip {
  public:
    template <class V>
    struct Key {
        float time;
        V value;
    };
    // One bone's keys. The bone is named as under the rig root: a name found anywhere below it,
    // an "A/B" path from the root, or "" for the root itself.
    struct Track {
        std::string bone;
        std::vector<Key<glm::vec3>> position;
        std::vector<Key<glm::quat>> rotation;
        std::vector<Key<glm::vec3>> scale;
        unsigned channels() const;
    };

    AnimationClip() = default;
    explicit AnimationClip(std::string name, float length = 0.0f, bool loop = false);

    const std::string& name() const { return name_; }
    // Seconds; when never set, the time of the last key.
    float length() const;
    void setLength(float seconds) { length_ = seconds; }
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    // Keys may be added in any order; each track keeps its keys sorted by time.
    AnimationClip& addPositionKey(std::string_view bone, float time, const glm::vec3& value);
    AnimationClip& addRotationKey(std::string_view bone, float time, const glm::quat& value);
    AnimationClip& addEulerKey(std::string_view bone, float time, const glm::vec3& degrees);
    AnimationClip& addScaleKey(std::string_view bone, float time, const glm::vec3& value);

    const std::vector<Track>& tracks() const { return tracks_; }
    const Track* track(std::string_view bone) const;

    // Clip-local time for a playing time: wrapped when looping, held at the ends otherwise.
    float wrapTime(float time) const;
    // Samples one track at clip-local time; only the channels the track has are written.
    static unsigned sample(const Track& track, float time, BonePose& out);

  private:
    Track& trackFor(std::string_view bone);

    std::string name_;
    float length_ = 0.0f;
    bool loop_ = false;
    std::vector<Track> tracks_;
};

}  // namespace engine
