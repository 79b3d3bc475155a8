/*
 * Sets anchors, pivot, size and position for common placements, and forwards layout and canvas
 * queries to the object's hierarchy.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

void RectTransform::stretch(float left, float bottom, float right, float top) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    // The pivot must be set before this call, which reads it.
    setOffsets({left, bottom}, {-right, -top});
}

void RectTransform::place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position, glm::vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::setOffsets(glm::vec2 min, glm::vec2 max) {
    sizeDelta = max - min;
    // Offsets (10, 20) and (-30, -40) with a centred pivot give sizeDelta (-40, -60) and position
    // (-10, -10).
    anchoredPosition = min + sizeDelta * pivot;
}

UiRect RectTransform::rect() const {
    return layout().windowRect();
}

UiNodeLayout RectTransform::layout() const {
    return layoutOf(object());
}

Canvas* RectTransform::canvas() const {
    return object().getComponentInParent<Canvas>();
}

}  // namespace engine
