/*
 * Keeps active environments in their engine's live list; current() copies the front one's
 * settings, or builds defaults when the list is empty.
 */
#include "engine/render/render_environment.h"

#include "engine/core/engine.h"

namespace engine {

RenderEnvironment::~RenderEnvironment() {
    // Destruction also leaves the list, so no pointer to this object stays in it.
    componentDeactivated();
}

EnvironmentSettings RenderEnvironment::current(const Engine& engine) {
    const auto& list = LiveList<RenderEnvironment>::of(engine);
    return list.empty() ? EnvironmentSettings{} : list.front()->settings;
}

void RenderEnvironment::componentActivated() {
    LiveList<RenderEnvironment>::add(*this, engine(), slot_);
}

void RenderEnvironment::componentDeactivated() {
    LiveList<RenderEnvironment>::remove(*this, slot_,
                                        [](RenderEnvironment& o) -> LiveSlot& { return o.slot_; });
}

}  // namespace engine
