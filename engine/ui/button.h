#pragma once
// A push button and hold button in one. onPress fires when a pointer goes down on it, onRelease
// when that pointer lets go (anywhere), onClick when it lets go over the same button; while any
// pointer holds it isPressed() is true (throttle, brake and steering held at once). A button that
// is not interactable takes pointers (so nothing under it gets them) but does nothing.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
  public:
    Event<> onClick;
    Event<> onPress;
    Event<> onRelease;

    // A click from code (scene-bound actions, autoplay): fires onClick when the button is active
    // and interactable, and returns whether it did.
    bool click();

    void onPointerClick(const PointerEventData& e) override;

  protected:
    void pressed(const PointerEventData& e) override;
    void released(const PointerEventData& e) override;
};

}  // namespace engine
