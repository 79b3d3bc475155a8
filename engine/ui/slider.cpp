/*
 * Turns pointer positions into a bounded value and shows it by re-anchoring two optional rects. A
 * press or drag becomes a fraction along the direction, then a value, which set() clamps, stores,
 * displays and last announces. The range fields are public and may change at any time, so value()
 * clamps again on each read.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding can leave a fractional range: with 0.5 to 3.5, a value of 3.5 rounds to 4 and is
    // brought back to 3.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

float Slider::value() const {
    return clampValue(value_);
}

void Slider::setValue(float v) {
    set(v, true);
}

void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Also works with the range reversed: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) {
    setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::set(float v, bool notify) {
    v = clampValue(v);
    // Compared after clamping, so pushing further past an end raises nothing.
    bool changed = v != value_;
    value_ = v;
    updateVisuals();
    if (changed && notify) onValueChanged.raise(value_);
}

void Slider::pressed(const PointerEventData& e) {
    valueFromPointer(e.position);
}

void Slider::onPointerDrag(const PointerEventData& e) {
    // A canvas group switched off mid-drag leaves the pointer recorded, so being pressed is not
    // enough.
    if (isPressed() && isInteractable()) valueFromPointer(e.position);
}

void Slider::valueFromPointer(glm::vec2 px) {
    UiNodeLayout l = layoutOf(object());
    glm::vec2 local = l.fromWindow(px);
    // The floor avoids dividing by zero in an empty rect. At a quarter of the width, RightToLeft
    // gives 0.75, which is 6 in a range of 0 to 8.
    glm::vec2 t = (local - l.min) / glm::max(l.size, glm::vec2(1e-6f));
    float n = 0.0f;
    switch (direction) {
        case Direction::LeftToRight:
            n = t.x;
            break;
        case Direction::RightToLeft:
            n = 1.0f - t.x;
            break;
        case Direction::BottomToTop:
            n = t.y;
            break;
        case Direction::TopToBottom:
            n = 1.0f - t.y;
            break;
    }
    setNormalizedValue(n);
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = {0.0f, 0.0f};
        fill->anchorMax = {1.0f, 1.0f};
        if (reversed)
            fill->anchorMin[axis] = 1.0f - n;
        else
            fill->anchorMax[axis] = n;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = {0.0f, 0.0f};
        handle->anchorMax = {1.0f, 1.0f};
        // Equal anchors pin the handle to one point on the axis, while it stays stretched across
        // the other.
        handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1.0f - n : n;
    }
}

void Slider::componentActivated() {
    Selectable::componentActivated();
    value_ = clampValue(value_);
    updateVisuals();
}

}  // namespace engine
