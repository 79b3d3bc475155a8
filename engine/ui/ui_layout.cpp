/*
 * Computes an object's rect and its map to the window from its parent's alone, so a tree walk can
 * carry the result down step by step. A single object's layout is found by climbing to the root
 * canvas and replaying the same steps downwards, which keeps it equal to what the walks compute.
 * Nothing is cached, so each call costs a climb through the ancestors.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// With a window height of 1000, a canvas scale of 2 and no offset or scaling, local (10, 20)
// becomes window (20, 960).
glm::vec2 UiNodeLayout::toWindow(glm::vec2 local) const {
    glm::vec2 c = offset + scale * local;
    return {c.x * canvasScale, windowHeight - c.y * canvasScale};
}

glm::vec2 UiNodeLayout::fromWindow(glm::vec2 px) const {
    glm::vec2 c{px.x / canvasScale, (windowHeight - px.y) / canvasScale};
    // A scale near zero is replaced by a tiny one of the same sign, which avoids dividing by zero
    // and keeps a mirrored axis mirrored.
    glm::vec2 s = scale;
    for (int i = 0; i < 2; ++i)
        if (std::abs(s[i]) < 1e-6f) s[i] = s[i] < 0 ? -1e-6f : 1e-6f;
    return (c - offset) / s;
}

UiRect UiNodeLayout::windowRect() const {
    glm::vec2 a = toWindow(min);
    glm::vec2 b = toWindow(min + size);
    // The flip to y down swaps the corners vertically, and a negative scale can swap them again,
    // so they are sorted to keep width and height from going negative.
    glm::vec2 lo = glm::min(a, b);
    glm::vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiNodeLayout layoutChild(const UiNodeLayout& parent, const SceneObject& object) {
    UiNodeLayout out = parent;
    const Transform& tf = object.transform();
    // A growing object's own place is its parent's to set; inside it, everything is larger.
    const float g = parent.grow;
    glm::vec2 shift = glm::vec2(tf.localPosition().x, tf.localPosition().y) * g;
    glm::vec2 pivotPoint;
    if (const RectTransform* rt = object.getComponent<RectTransform>()) {
        if (rt->growsWithText) out.grow = std::max(g, parent.textScale);
        glm::vec2 a0 = parent.min + rt->anchorMin * parent.size;
        glm::vec2 a1 = parent.min + rt->anchorMax * parent.size;
        // Along an axis it stretches, its size is its parent's, less margins in the parent's units.
        const glm::vec2 own{rt->anchorMin.x == rt->anchorMax.x ? out.grow : g,
                            rt->anchorMin.y == rt->anchorMax.y ? out.grow : g};
        // With anchors 0 and 1 in a parent 400 wide, a sizeDelta of -20 gives 380. Margins larger
        // than the parent give zero, not a negative size.
        out.size = glm::max(a1 - a0 + rt->sizeDelta * own, glm::vec2(0.0f));
        pivotPoint = a0 + (a1 - a0) * rt->pivot + rt->anchoredPosition * g + shift;
        out.min = pivotPoint - out.size * rt->pivot;
    } else {
        out.size = parent.size;
        out.min = parent.min + shift;
        pivotPoint = out.min + out.size * 0.5f;
    }
    // With a pivot at 100, a scale of 2 and an identity parent, the offset is -100, so the pivot
    // maps to -100 + 2 * 100 = 100 and stays in place.
    glm::vec2 sc{tf.localScale().x, tf.localScale().y};
    // Scale around the pivot: world(p) = parent(pivot + sc * (p - pivot)).
    out.offset = parent.offset + parent.scale * pivotPoint * (glm::vec2(1.0f) - sc);
    out.scale = parent.scale * sc;
    return out;
}

UiNodeLayout layoutOf(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    const Canvas* root = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (const Canvas* c = o->getComponent<Canvas>(); c && c->isRootCanvas()) {
            root = c;
            break;
        }
        // The root canvas is not added, because rootLayout() already covers it; asking for the
        // canvas itself leaves the chain empty and returns that layout unchanged.
        chain.push_back(o);
    }
    UiNodeLayout layout;
    if (root) {
        layout = root->rootLayout();
    } else {
        glm::vec2 window = glm::max(object.scene().engine().input().windowSize, glm::vec2(1.0f));
        layout.size = window;
        layout.windowHeight = window.y;
        // With no canvas the object itself is the root.
        if (!chain.empty()) chain.pop_back();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) layout = layoutChild(layout, **it);
    return layout;
}

}  // namespace engine
