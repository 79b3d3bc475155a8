/*
 * Keeps active lights in the engine's live list and picks the strongest of them as the main one.
 */
#include "engine/render/directional_light.h"

#include "engine/core/engine.h"

namespace engine {

DirectionalLight::~DirectionalLight() {
    // May run after componentDestroyed has already removed the light, so LiveList::remove has to
    // accept a repeated call.
    componentDeactivated();
}

glm::vec3 DirectionalLight::direction() const {
    return transform().forward();
}

DirectionalLight* DirectionalLight::main(const Engine& engine) {
    DirectionalLight* best = nullptr;
    // On equal intensity the earlier light in the list stays, because the comparison is strict.
    for (DirectionalLight* l : live(engine))
        if (!best || l->intensity > best->intensity) best = l;
    return best;
}

void DirectionalLight::componentActivated() {
    LiveList<DirectionalLight>::add(*this, engine(), slot_);
}

void DirectionalLight::componentDeactivated() {
    LiveList<DirectionalLight>::remove(*this, slot_,
                                       [](DirectionalLight& o) -> LiveSlot& { return o.slot_; });
}

}  // namespace engine
