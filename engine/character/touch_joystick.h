#pragma once
// An on-screen stick for the HUD: press anywhere on its rect and drag; the knob (a child UI
// object) follows the finger within the rect's radius. value() is the deflection, x to the
// right and y upwards (forward), each in -1..1 and no longer than 1. Letting go centres it.
#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class RectTransform;

class TouchJoystick : public Behaviour, public PointerHandler {
  public:
    Ref<RectTransform> knob;  // moved inside this object's rect; optional
    float deadZone = 0.12f;   // deflections shorter than this read as 0

    glm::vec2 value() const { return value_; }
    bool held() const { return pointer_ >= 0; }

    void onPointerDown(const PointerEventData& e) override;
    void onPointerDrag(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onDeactivate() override;

  private:
    void follow(glm::vec2 pixels);
    void release();

    int pointer_ = -1;
    glm::vec2 value_{0.0f};
};

}  // namespace engine
