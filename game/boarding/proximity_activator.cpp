/*
 * Each frame compares squared distances from every controlled object to the characters, stopping
 * at the first one near enough.
 */
#include "game/boarding/proximity_activator.h"

#include <glm/gtx/norm.hpp>

#include "engine/core/scene_object.h"

void ProximityActivator::onStart() {
    // Computed once, so changing activationDistance after the start has no effect; 10 gives 100.
    activationDistSqr = activationDistance * activationDistance;
}

void ProximityActivator::onFrame() {
    for (const auto& ref : objectsToControl) {
        engine::SceneObject* o = ref.get();
        if (!o) continue;
        const glm::vec3 at = o->transform().position();
        bool near = false;
        for (const auto& c : characters)
            if (engine::SceneObject* ch = c.get();
                ch && glm::distance2(ch->transform().position(), at) <= activationDistSqr) {
                near = true;
                break;
            }
        // Calls setActive only when the state changes.
        if (o->activeSelf() != near) o->setActive(near);
    }
}
