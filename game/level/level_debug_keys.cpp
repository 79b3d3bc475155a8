/*
 * Polls three keys each frame and forwards each to its own button; an unset button is skipped, and
 * keys pressed together each click theirs.
 */
#include "game/level/level_debug_keys.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

void LevelDebugKeys::onFrame() {
    const engine::Input& in = engine().input();
    auto press = [](const engine::Ref<engine::Button>& b) {
        if (auto* button = b.get()) button->click();
    };
    if (in.keyPressed(engine::Key::F1)) press(AcceptOrder);
    if (in.keyPressed(engine::Key::F2)) press(Deliver);
    if (in.keyPressed(engine::Key::F3)) press(Fail);
}
