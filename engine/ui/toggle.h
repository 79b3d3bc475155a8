#pragma once
// An on/off control: a click flips it; its graphic (a check mark) is shown while on. In a group,
// turning one on turns the others off.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
  public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* group);

    void onPointerClick(const PointerEventData& e) override;

  protected:
    void componentActivated() override;
    void componentDestroyed() override;

  private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void updateGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
