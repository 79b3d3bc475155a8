/*
 * Blends the sources' world rotations, each with its stored offset, and turns the bone towards the
 * result by the weight. bind takes the offsets relative to each source; apply matches them by
 * index, so a reordered source list needs a rebind.
 */
#include "engine/animation/multi_rotation_constraint.h"

#include "engine/animation/driven_pose.h"
#include "engine/animation/source_blend.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {

void MultiRotationConstraint::bind() {
    // Identity stays in place for a source that is missing now, so it is followed exactly if it
    // turns up later.
    offsets_.assign(sources.size(), glm::quat(1, 0, 0, 0));
    Transform* self = get(constrainedObject);
    if (!maintainOffset || !self) return;
    for (size_t i = 0; i < sources.size(); ++i)
        if (Transform* s = sources[i].transform())
            offsets_[i] = glm::normalize(glm::inverse(s->rotation()) * self->rotation());
}

void MultiRotationConstraint::apply(DrivenPose& pose, float w) {
    Transform* self = get(constrainedObject);
    if (!self) return warnMissing("constrainedObject");
    if (offsets_.size() != sources.size()) offsets_.resize(sources.size(), glm::quat(1, 0, 0, 0));
    SourceBlend blend;
    for (size_t i = 0; i < sources.size(); ++i)
        if (Transform* s = sources[i].transform())
            blend.add(glm::vec3(0.0f), glm::normalize(s->rotation() * offsets_[i]), sources[i].weight);
    if (!blend.any()) return warnMissing("a source");
    pose.touch(*self);
    self->setRotation(math::slerp(self->rotation(), blend.rotation(), w));
}

}  // namespace engine
