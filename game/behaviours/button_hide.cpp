/*
 * Records a press as the integer 1 under uniqueKey and reads it back at start to switch myButton
 * off.
 */
#include "game/behaviours/button_hide.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/storage/settings_store.h"

void ButtonHide::onStart() {
    // A key that was never stored reads as 0, so the button stays as the scene has it.
    if (engine().settings().getInt(uniqueKey, 0) == 1)
        if (engine::SceneObject* b = myButton.get()) b->setActive(false);
}

void ButtonHide::OnButtonClick() {
    if (engine::SceneObject* b = myButton.get()) b->setActive(false);
    engine().settings().setInt(uniqueKey, 1);
    engine().settings().save();
}

const engine::OperationTable& ButtonHide::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<ButtonHide>().add("OnButtonClick", &ButtonHide::OnButtonClick);
    return t;
}
