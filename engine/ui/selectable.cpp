/*
 * Tracks which pointers hold a control, whether it is selected, and which tint shows that state. A
 * press is taken only while the control is active and interactable, and a pointer let go by its
 * own up event or by releaseAll reaches the released hook. The hooks run after the state and the
 * tint are updated, so a derived control can query the new state from them.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

void Selectable::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // The flag is already off here, so released hooks see a disabled control and a new press is
    // refused.
    if (!on) releaseAll();
    refreshTint();
}

bool Selectable::isInteractable() const {
    if (!interactable_) return false;
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (const CanvasGroup* g : o->getComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

UiRect Selectable::rect() const {
    return layoutOf(object()).windowRect();
}

void Selectable::onPointerDown(const PointerEventData& e) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    if (std::find(pressedBy_.begin(), pressedBy_.end(), e.pointerId) != pressedBy_.end()) return;
    pressedBy_.push_back(e.pointerId);
    refreshTint();
    pressed(e);
}

void Selectable::onPointerUp(const PointerEventData& e) {
    // Interactability is not checked: a pointer recorded earlier must be let go even if a canvas
    // group has been switched off since.
    auto it = std::find(pressedBy_.begin(), pressedBy_.end(), e.pointerId);
    if (it == pressedBy_.end()) return;
    pressedBy_.erase(it);
    refreshTint();
    released(e);
}

void Selectable::releaseAll() {
    while (!pressedBy_.empty()) {
        PointerEventData e;
        e.pointerId = pressedBy_.back();
        // Removed before the hook runs, so isPressed() is already right inside it.
        pressedBy_.pop_back();
        refreshTint();
        released(e);
    }
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return object().getComponent<Graphic>();
}

void Selectable::refreshTint() {
    Graphic* g = target();
    if (!g) return;
    g->setTint(!isInteractable() ? colors.disabled : isPressed() ? colors.pressed : colors.normal);
}

void Selectable::select() {
    if (selected_) return;
    selected_ = true;
    selectedChanged(true);
}

void Selectable::deselect() {
    if (!selected_) return;
    selected_ = false;
    selectedChanged(false);
}

void Selectable::componentActivated() {
    refreshTint();
}

void Selectable::componentDeactivated() {
    releaseAll();
    deselect();
}

void Selectable::componentDestroyed() {
    pressedBy_.clear();
}

}  // namespace engine
