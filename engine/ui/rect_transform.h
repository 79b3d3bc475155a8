#pragma once
// Layout of one UI object inside its parent's rect.
//
// Anchors, pivot and anchoredPosition use the bottom-left convention: (0,0) is the parent's
// bottom-left corner, (1,1) its top-right, y grows upwards, and positions and sizes are canvas
// units (the canvas's 1920x1080 reference). rect() reports the result in window pixels with the
// origin top-left, which is what drawing and pointers use. The transform's local scale (x, y)
// scales the object and its children around the pivot, and its local position (x, y) adds to
// anchoredPosition, so tweens may move either; rotation is not applied to UI. Positions and sizes
// are in the parent's units: inside an object that grows with the text they grow with it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    // Grows with the player's text size: this object's size, and the sizes and positions of
    // everything under it, are multiplied by the text scale, so the texts inside are drawn at
    // their grown size in boxes grown to hold them. Its own position stays its parent's, and so
    // does its size along an axis it stretches (anchorMin != anchorMax) over its parent.
    bool growsWithText = false;

    void setAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent, inset by the given margins (canvas units).
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Fixed size at a point of the parent: the pivot sits on the anchor, moved by `position`.
    void place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0},
               glm::vec2 pivotAt = {0.5f, 0.5f});
    // Edges relative to the anchors, as a layout tool shows them: offsetMin = (left, bottom).
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void setOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);

    // The rect in window pixels for the current window size (computed on each call).
    UiRect rect() const;
    // Size in canvas units before any scale.
    glm::vec2 size() const { return layout().size; }
    // The full layout of this object: walks up to its canvas.
    UiNodeLayout layout() const;
    // Nearest canvas at or above this object; null when the object is not under one.
    Canvas* canvas() const;
};

}  // namespace engine
