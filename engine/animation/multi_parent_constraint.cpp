/*
 * Carries a bone along with its sources: each source proposes a pose from its own transform and a
 * stored offset, and the weighted blend of these is mixed into the bone's current pose. bind
 * measures the offsets in each source's local space, and apply pairs them with sources by index,
 * so reordering sources calls for a rebind.
 */
#include "engine/animation/multi_parent_constraint.h"

#include "engine/animation/driven_pose.h"
#include "engine/animation/source_blend.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {

void MultiParentConstraint::bind() {
    offsets_.assign(sources.size(), Offset{});
    Transform* self = get(constrainedObject);
    if (!maintainOffset || !self) return;
    for (size_t i = 0; i < sources.size(); ++i) {
        Transform* s = sources[i].transform();
        if (!s) continue;
        glm::quat inv = glm::inverse(s->rotation());
        // With the source unrotated at (1,0,0) and the bone at (1,2,0) this stores (0,2,0); once
        // the source turns 90 degrees about Z, apply puts the bone at (-1,0,0).
        offsets_[i].position = inv * (self->position() - s->position());
        offsets_[i].rotation = glm::normalize(inv * self->rotation());
    }
}

void MultiParentConstraint::apply(DrivenPose& pose, float w) {
    Transform* self = get(constrainedObject);
    if (!self) return warnMissing("constrainedObject");
    // Sources added since bind get a zero offset and are followed exactly.
    if (offsets_.size() != sources.size()) offsets_.resize(sources.size());
    SourceBlend blend;
    for (size_t i = 0; i < sources.size(); ++i) {
        Transform* s = sources[i].transform();
        if (!s) continue;
        glm::quat r = s->rotation();
        blend.add(s->position() + r * offsets_[i].position, glm::normalize(r * offsets_[i].rotation),
                  sources[i].weight);
    }
    if (!blend.any()) return warnMissing("a source");
    pose.touch(*self);
    if (constrainPosition) self->setPosition(math::lerp(self->position(), blend.position(), w));
    if (constrainRotation) self->setRotation(math::slerp(self->rotation(), blend.rotation(), w));
}

}  // namespace engine
