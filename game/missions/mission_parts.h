#pragma once
// What the parts of the mission controller share: the mission's progress, which the offer and
// the sequence both move, and the small show/hide helpers for optional scene references.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/contracts/mission_state.h"

struct MissionProgress {
    // A mission has been accepted and is not yet complete.
    bool isMissionActive = false;
    MissionState currentState = MissionState::None;
};

// Shows or hides a control's object (when the control is set).
inline void showControl(engine::Component* control, bool active) {
    if (control) control->object().setActive(active);
}

inline void showObject(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}
