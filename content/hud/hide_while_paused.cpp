/*
 * Polls the time scale and the listed panels each frame, switching the target only on a change.
 */
#include "content/hud/hide_while_paused.h"

#include "engine/core/engine.h"

namespace courier::content {

void HideWhilePaused::onFrame() {
    engine::SceneObject* t = target.get();
    if (!t) return;
    bool still = engine().timeScale() <= 0.0f;
    for (const auto& other : whileShown)
        if (const engine::SceneObject* o = other.get(); o && o->activeInHierarchy()) still = true;
    // A target already off by its own flag leaves hidden_ unchanged, so it isn't claimed here.
    if (still && t->activeSelf()) {
        t->setActive(false);
        hidden_ = true;
    } else if (!still && hidden_) {
        hidden_ = false;
        t->setActive(true);
    }
}

}  // namespace courier::content
