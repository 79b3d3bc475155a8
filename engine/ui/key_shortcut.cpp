/*
 * On a key or pad press, tries the buttons in order and stops at the first whose click() succeeds,
 * skipping references that resolve to null.
 */
#include "engine/ui/key_shortcut.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

namespace engine {

void KeyShortcut::onFrame() {
    const Input& in = engine().input();
    const bool pressed =
        (key != Key::None && in.keyPressed(key)) || (!padButton.empty() && in.buttonPressed(padButton));
    if (!pressed) return;
    for (const Ref<Button>& b : buttons)
        if (Button* button = b.get(); button && button->click()) return;
}

}  // namespace engine
