#pragma once
// Remembers the pose that IK and rig constraints start from, so their work never compounds.
//
// Bones that no clip animates would otherwise carry last frame's IK or constraint result into
// this frame's solve, and a weight of 0.5 would creep all the way to the target. Each frame the
// rig restores the bones it drove last frame to the pose they had before it drove them, unless
// something else (game code, physics) moved them in between: then that new pose is kept as the
// start.
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;
class Transform;

class DrivenPose {
  public:
    // Start of the rig's evaluation, before clips are sampled.
    void restore();
    // Before an IK or constraint pass writes a bone's local pose.
    void touch(Transform& bone);
    // After the last pass: remembers what was written.
    void finish();
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        Ref<SceneObject> object;
        const SceneObject* key = nullptr;
        BonePose base;
        BonePose output;
        bool touched = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
