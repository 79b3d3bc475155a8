#include "engine/ui/key_shortcut.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

namespace engine {

void KeyShortcut::onFrame() {
    if (key == Key::None || !engine().input().keyPressed(key)) return;
    for (const Ref<Button>& b : buttons)
        if (Button* button = b.get(); button && button->click()) return;
}

}  // namespace engine
