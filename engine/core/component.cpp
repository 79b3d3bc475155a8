/*
 * Forwards a component's lookups to its object, and on an enabled change in a live scene asks the
 * engine to work out its activity again.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}
Scene& Component::scene() const {
    return object_->scene();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && object_->scene().live()) engine().refreshComponent(*this);
}

}  // namespace engine
