#pragma once
// A hold button: knows whether a finger is down on it. Several can be held at once (throttle and
// steering together), each by its own finger. It stays pressed until the pointer that pressed it
// is released, even if that pointer slides off. Needs a raycast-target graphic on its object or
// below it to receive pointers.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_handler.h"

class UiButton_VLM_Kit : public engine::Behaviour, public engine::PointerHandler {
  public:
    bool isPressed = false;
    engine::Event<> onButtonDown;
    engine::Event<> onButtonUp;

    // A button switched off while held lets go, so no control stays stuck on.
    void onDeactivate() override;

    // The state changes first, then the event is raised.
    void onPointerDown(const engine::PointerEventData&) override;
    void onPointerUp(const engine::PointerEventData&) override;
};
