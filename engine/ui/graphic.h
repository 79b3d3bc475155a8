#pragma once
// Something a UI object draws: the base of Image and Text. Colour is straight alpha; a Selectable
// multiplies its state tint in (pressed, disabled) without touching `color`.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class UiDrawBuilder;

class Graphic : public Component {
  public:
    glm::vec4 color{1.0f};
    // Takes pointers: the topmost raycast target under a pointer receives it (and passes it up to
    // the nearest pointer handler among its ancestors).
    bool raycastTarget = true;

    const glm::vec4& tint() const { return tint_; }
    void setTint(const glm::vec4& t) { tint_ = t; }

    RectTransform* rectTransform() const;
    // Window pixels, for the current window size.
    UiRect rect() const;

    // Appends this graphic's triangles; alpha is the product of the canvas groups above it.
    virtual void populate(UiDrawBuilder& out, const UiNodeLayout& layout, float alpha) = 0;

  protected:
    glm::vec4 drawColor(float alpha) const { return color * tint_ * glm::vec4(1, 1, 1, alpha); }

  private:
    glm::vec4 tint_{1.0f};
};

}  // namespace engine
