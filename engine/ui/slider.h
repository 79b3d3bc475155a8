#pragma once
// A value in [minValue, maxValue] set by pressing and dragging along the slider's rect. The fill
// and handle rects (optional children) are re-anchored to show the value.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Raised when the value changes by a drag or setValue (not by setValueWithoutNotify).
    Event<float> onValueChanged;

    float value() const;
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void onPointerDrag(const PointerEventData& e) override;

  protected:
    void pressed(const PointerEventData& e) override;
    void componentActivated() override;

  private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void valueFromPointer(glm::vec2 windowPixels);
    void updateVisuals();
    float value_ = 0.0f;
};

}  // namespace engine
