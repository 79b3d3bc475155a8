/*
 * Caches the constraints found under this object and runs the active ones in order, passing on the
 * group weight.
 */
#include "engine/animation/rig.h"

#include "engine/animation/rig_constraint.h"
#include "engine/core/scene_object.h"

namespace engine {

void Rig::collect() {
    constraints_.clear();
    for (RigConstraint* c : object().getComponentsInChildren<RigConstraint>(true))
        constraints_.emplace_back(c);
    built_ = true;
}

size_t Rig::constraintCount() {
    if (!built_) collect();
    return constraints_.size();
}

void Rig::evaluate(DrivenPose& pose) {
    if (!built_) collect();
    for (auto& ref : constraints_) {
        if (!ref) {
            // The rest still run this time; the next evaluate or constraintCount collects afresh.
            built_ = false;
            continue;
        }
        if (ref->isActiveAndEnabled()) ref->evaluate(pose, weight);
    }
}

}  // namespace engine
