/*
 * Raises the button's events: pointer clicks go through the same guarded click() as calls from
 * code, while presses and releases raise theirs unconditionally.
 */
#include "engine/ui/button.h"

namespace engine {

bool Button::click() {
    if (!isActiveAndEnabled() || !isInteractable()) return false;
    onClick.raise();
    return true;
}

void Button::onPointerClick(const PointerEventData&) {
    click();
}

void Button::pressed(const PointerEventData&) {
    onPress.raise();
}

void Button::released(const PointerEventData&) {
    onRelease.raise();
}

}  // namespace engine
