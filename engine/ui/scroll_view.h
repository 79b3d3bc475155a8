#pragma once
// A frame that holds content larger than itself: the content (a child) is moved by dragging the
// frame, and clipped to it by a RectMask on the same object. Content that fits is centred;
// content taller than the frame starts with its top showing, content wider with its middle. Used
// where a page grown with the player's text size no longer fits the screen. A thin thumb (an
// optional child at the frame's right) shows where in the content the frame is, and is hidden
// while the content's height fits.
#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class RectTransform;
class SceneObject;

class ScrollView : public Behaviour, public PointerHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> thumb;

    // How far the content is moved, in the frame's units: x from its left edge, y from its top,
    // each from 0 to maxOffset().
    glm::vec2 offset() const { return offset_; }
    glm::vec2 maxOffset() const;
    void scrollTo(glm::vec2 offset);
    // Moves the content so `o` (under it) shows whole, or as much of it as the frame holds.
    void scrollIntoView(const SceneObject& o);

    void onPointerDrag(const PointerEventData& e) override;
    void onStart() override { apply(); }
    void onFrame() override { apply(); }

  private:
    void apply();
    glm::vec2 offset_{0.0f};
    glm::vec2 lastRoom_{-1.0f};  // the overflow the offset was set for; a new one starts over
};

}  // namespace engine
