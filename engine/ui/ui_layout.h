#pragma once
// Where one UI object sits: its local rect in canvas units and the map from its local space to
// window pixels. The UI's tree walks pass these down from a canvas to its descendants.
#include <glm/glm.hpp>

#include "engine/ui/ui_rect.h"

namespace engine {

class SceneObject;

struct UiNodeLayout {
    // Local rect in canvas units, y up, in the unscaled space of the parent.
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    // Local canvas units to canvas units of the whole canvas: p' = offset + scale * p.
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    // Window pixels per canvas unit, and the window height for the flip to y down.
    float canvasScale = 1.0f;
    float windowHeight = 0.0f;
    // How much larger than their font size texts are laid out (the player's text size).
    float textScale = 1.0f;
    // What this object's canvas units are multiplied by: the text scale inside an object that
    // grows with the text (RectTransform::growsWithText), 1 elsewhere.
    float grow = 1.0f;

    // A point in local canvas units (y up) to window pixels (y down).
    glm::vec2 toWindow(glm::vec2 local) const;
    // Window pixels back to local canvas units; the inverse of toWindow (a zero scale counts as tiny).
    glm::vec2 fromWindow(glm::vec2 px) const;
    UiRect windowRect() const;
    // Scale from the object's local units to window pixels (for glyphs and borders).
    glm::vec2 pixelScale() const { return glm::abs(scale) * canvasScale; }
};

// Lays out `object` inside its parent's layout (its RectTransform, or the whole parent rect when
// it has none; its transform's local scale and x/y position apply around the pivot). Inside a
// growing parent its size and position are multiplied by the parent's growth.
UiNodeLayout layoutChild(const UiNodeLayout& parent, const SceneObject& object);
// The layout of any object: from the root canvas above it down to it; an object under no canvas
// is laid out against the whole window at one pixel per unit.
UiNodeLayout layoutOf(const SceneObject& object);

}  // namespace engine
