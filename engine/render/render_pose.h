#pragma once
// A component that knows a smoother pose to draw than its transform holds — a rigid body
// interpolated between fixed steps — implements this and keeps itself in
// LiveList<RenderPoseSource> while active:
//     LiveList<RenderPoseSource>::add(*this, engine(), slot_);          // on activation
//     LiveList<RenderPoseSource>::remove(*this, slot_, slotOf);          // on deactivation
// The GL renderer then draws that transform, and everything under it, from the pose.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/live_list.h"

namespace engine {

class Transform;

class RenderPoseSource {
public:
    virtual ~RenderPoseSource() = default;
    // The transform whose pose is replaced while drawing.
    virtual const Transform& poseTransform() const = 0;
    // World position and rotation to draw this frame; false draws the transform as it is.
    virtual bool renderPose(glm::vec3& position, glm::quat& rotation) const = 0;
};

}  // namespace engine
