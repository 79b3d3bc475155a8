#include "content/hud/hide_while_paused.h"

#include "engine/core/engine.h"

namespace courier::content {

void HideWhilePaused::onFrame() {
    engine::SceneObject* t = target.get();
    if (!t) return;
    const bool still = engine().timeScale() <= 0.0f;
    if (still && t->activeSelf()) {
        t->setActive(false);
        hidden_ = true;
    } else if (!still && hidden_) {
        hidden_ = false;
        t->setActive(true);
    }
}

}  // namespace courier::content
