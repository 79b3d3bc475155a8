/*
 * Turns one finger's position on a UI rectangle into a stick vector of length 1 at most and moves
 * the knob to match. The pointer that pressed first owns the stick until release resets it.
 */
#include "engine/character/touch_joystick.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void TouchJoystick::onPointerDown(const PointerEventData& e) {
    if (pointer_ >= 0) return;  // a second finger on the stick is ignored
    pointer_ = e.pointerId;
    follow(e.position);
}

void TouchJoystick::onPointerDrag(const PointerEventData& e) {
    if (e.pointerId == pointer_) follow(e.position);
}

void TouchJoystick::onPointerUp(const PointerEventData& e) {
    if (e.pointerId == pointer_) release();
}

// Without this a finger still down would leave the stick deflected and owned.
void TouchJoystick::onDeactivate() {
    release();
}

void TouchJoystick::follow(glm::vec2 pixels) {
    auto* rt = getComponent<RectTransform>();
    if (!rt) return;
    const UiRect r = rt->rect();
    // The lower limit avoids dividing by zero for an empty rectangle.
    const float radius = std::max(1.0f, std::min(r.width, r.height) * 0.5f);
    // Window pixels run downwards; the stick's y runs up.
    glm::vec2 d = (pixels - r.center()) / radius;
    d.y = -d.y;
    const float len = glm::length(d);
    // A finger beyond the rim keeps its direction at full deflection.
    if (len > 1.0f) d /= len;
    // The dead zone affects only the value; the knob still follows the finger.
    value_ = glm::length(d) < deadZone ? glm::vec2(0.0f) : d;
    if (RectTransform* k = knob.get()) {
        const Canvas* canvas = rt->canvas();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        // anchoredPosition is in canvas units: 100 pixels at scale 2 are 50.
        k->anchoredPosition = d * (radius / scale);
    }
}

void TouchJoystick::release() {
    pointer_ = -1;
    value_ = glm::vec2(0.0f);
    if (RectTransform* k = knob.get()) k->anchoredPosition = glm::vec2(0.0f);
}

}  // namespace engine
