#include "content/hud/hide_while_paused.h"

#include "engine/core/engine.h"

namespace courier::content {

void HideWhilePaused::onFrame() {
    engine::SceneObject* t = target.get();
    if (!t) return;
    const engine::SceneObject* other = whileShown.get();
    const bool still = engine().timeScale() <= 0.0f || (other && other->activeInHierarchy());
    if (still && t->activeSelf()) {
        t->setActive(false);
        hidden_ = true;
    } else if (!still && hidden_) {
        hidden_ = false;
        t->setActive(true);
    }
}

}  // namespace courier::content
