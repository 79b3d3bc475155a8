/*
 * Clicks and both public setters end in set(), which stores the state, lets the group switch its
 * other members off, updates the graphic and then raises the event if asked. The group holds plain
 * pointers, so a toggle takes itself out when it is destroyed.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/toggle_group.h"

namespace engine {

void Toggle::setIsOn(bool on) {
    set(on, true);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    set(on, false);
}

void Toggle::set(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    // The others go off and raise their events before this toggle raises its own, even when this
    // change is made without notice.
    if (on && group_) group_->turnedOn(this);
    updateGraphic();
    if (notify) onValueChanged.raise(on);
}

void Toggle::setGroup(ToggleGroup* g) {
    if (group_.get() == g) return;
    if (group_) group_->remove(this);
    group_ = g;
    if (!g) return;
    if (isOn_ && g->activeToggle()) {
        isOn_ = false;  // the group already has its one toggle that is on
        updateGraphic();
    }
    g->add(this);
}

void Toggle::onPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    setIsOn(!isOn_);
}

void Toggle::updateGraphic() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::componentActivated() {
    Selectable::componentActivated();
    updateGraphic();
}

void Toggle::componentDestroyed() {
    Selectable::componentDestroyed();
    if (group_) group_->remove(this);
}

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::add(Toggle* t) {
    toggles_.push_back(t);
}

void ToggleGroup::remove(Toggle* t) {
    std::erase(toggles_, t);
}

void ToggleGroup::turnedOn(Toggle* on) {
    // set() raises events, and a handler may add or remove members, which would invalidate
    // iteration over toggles_ itself.
    auto copy = toggles_;
    for (Toggle* t : copy)
        if (t != on && t->isOn()) t->set(false, true);
}

}  // namespace engine
