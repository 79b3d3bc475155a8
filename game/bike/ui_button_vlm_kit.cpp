/*
 * Keeps one pressed flag in step with the pointer and with deactivation, raising the matching
 * event each time.
 */
#include "game/bike/ui_button_vlm_kit.h"

void UiButton_VLM_Kit::onDeactivate() {
    // A button that was not held must not report a release.
    if (!isPressed) return;
    isPressed = false;
    onButtonUp.raise();
}

void UiButton_VLM_Kit::onPointerDown(const engine::PointerEventData&) {
    isPressed = true;
    onButtonDown.raise();
}

void UiButton_VLM_Kit::onPointerUp(const engine::PointerEventData&) {
    isPressed = false;
    onButtonUp.raise();
}
