#pragma once
// Base of the interactive controls (Button, Toggle, Slider, TextField): the interactable flag,
// press tracking for several pointers, the state tint on a target graphic, and selection (the
// control last pressed is selected until a press lands elsewhere; text fields edit while selected).
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Engine;
class Input;

struct ColorBlock {
    glm::vec4 normal{1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public PointerHandler {
  public:
    // The graphic that shows the state; the object's own Graphic when left unset.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool interactable() const { return interactable_; }
    // Turning a held control off lets go of it (its release fires), so nothing stays stuck.
    void setInteractable(bool on);
    // Interactable, and no canvas group above it has switched interaction off.
    bool isInteractable() const;
    // True while at least one pointer that went down on it is still down.
    bool isPressed() const { return !pressedBy_.empty(); }
    bool isSelected() const { return selected_; }
    UiRect rect() const;
    glm::vec2 rectCenter() const { return rect().center(); }

    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;

    // ---- called by the UI system ----
    void refreshTint();
    void select();
    void deselect();
    // Once a frame while selected, after pointers are routed (text fields read typed text here).
    virtual void updateSelected(Engine&) {}

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;
    // Hooks for the controls; the base has already updated the pressed state.
    virtual void pressed(const PointerEventData&) {}
    virtual void released(const PointerEventData&) {}
    virtual void selectedChanged(bool /*selected*/) {}
    void releaseAll();

  private:
    Graphic* target() const;
    bool interactable_ = true;
    bool selected_ = false;
    std::vector<int> pressedBy_;
};

}  // namespace engine
