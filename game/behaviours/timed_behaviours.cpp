/*
 * Holds the delayed switch-off, the per-frame turn and the operation table of the timed
 * behaviours.
 */
#include "game/behaviours/timed_behaviours.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

const engine::OperationTable& OnEnableEvent_::operations() const {
    // The name here must match the one given to callLater and cancelCalls.
    static const engine::OperationTable t =
        engine::OperationTable::of<OnEnableEvent_>().add("LoadGame", &OnEnableEvent_::LoadGame);
    return t;
}

engine::Routine HideTime::hideLater() {
    co_await engine::waitGameTime(time);
    object().setActive(false);
}

void moveObstacle::onFrame() {
    // Scaling by the frame time keeps the rate steady: 5 degrees a second over a 0.02 s frame
    // turns 0.1 degrees.
    const glm::quat turn =
        engine::math::angleAxis(speed * engine().time().deltaTime, engine::math::worldUp());
    transform().setLocalRotation(transform().localRotation() * turn);
}
