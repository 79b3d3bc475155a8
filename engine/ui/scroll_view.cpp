#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

namespace engine {

glm::vec2 ScrollView::maxOffset() const {
    const RectTransform* c = content.get();
    if (!c) return glm::vec2(0.0f);
    return glm::max(glm::vec2(0.0f), c->size() - layoutOf(object()).size);
}

void ScrollView::scrollTo(glm::vec2 offset) {
    offset_ = glm::clamp(offset, glm::vec2(0.0f), maxOffset());
    apply();
}

void ScrollView::scrollIntoView(const SceneObject& o) {
    // Window pixels to the frame's units, measured from its top-left corner.
    const UiNodeLayout frame = layoutOf(object());
    const UiRect f = frame.windowRect(), r = layoutOf(o).windowRect();
    const glm::vec2 perUnit = glm::max(frame.pixelScale(), glm::vec2(1e-6f));
    const glm::vec2 lo = (r.min() - f.min()) / perUnit, hi = (r.max() - f.min()) / perUnit;
    glm::vec2 to = offset_;
    for (int a = 0; a < 2; ++a) {
        if (hi[a] > frame.size[a])
            to[a] += std::min(hi[a] - frame.size[a], lo[a]);
        else if (lo[a] < 0.0f)
            to[a] += lo[a];
    }
    scrollTo(to);
}

void ScrollView::onPointerDrag(const PointerEventData& e) {
    // The content follows the finger.
    const glm::vec2 perUnit = glm::max(layoutOf(object()).pixelScale(), glm::vec2(1e-6f));
    scrollTo(offset_ - e.delta / perUnit);
}

void ScrollView::apply() {
    RectTransform* c = content.get();
    if (!c) return;
    const UiNodeLayout frame = layoutOf(object());
    const glm::vec2 size = c->size(), room = frame.size;
    const glm::vec2 over = glm::max(glm::vec2(0.0f), size - room);
    if (glm::any(glm::greaterThan(glm::abs(over - lastRoom_), glm::vec2(0.5f)))) {
        // Newly too large (a larger text size, a smaller window): the top, and the middle across.
        offset_ = {over.x * 0.5f, 0.0f};
        lastRoom_ = over;
    }
    offset_ = glm::clamp(offset_, glm::vec2(0.0f), over);
    // The content's centre from the frame's centre, in the frame's units; children's positions
    // are set in units before the frame's growth.
    const glm::vec2 centre{over.x * 0.5f - offset_.x, -over.y * 0.5f + offset_.y};
    const float g = std::max(frame.grow, 1e-6f);
    c->anchorMin = c->anchorMax = c->pivot = {0.5f, 0.5f};
    c->anchoredPosition = centre / g;
    if (RectTransform* t = thumb.get()) {
        const bool overflow = over.y > 0.5f;
        if (t->object().activeSelf() != overflow) t->object().setActive(overflow);
        if (overflow) {
            t->anchorMin = t->anchorMax = {1.0f, 1.0f};
            t->pivot = {1.0f, 1.0f};
            t->sizeDelta.y = room.y * room.y / size.y / g;
            t->anchoredPosition.y = -offset_.y * room.y / size.y / g;
        }
    }
}

}  // namespace engine
