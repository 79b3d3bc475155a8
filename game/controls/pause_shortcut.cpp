/*
 * Each frame, a press of the key or pad button goes to the resume button first, and to the pause
 * button only if that click is refused.
 */
#include "game/controls/pause_shortcut.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

void PauseShortcut::onFrame() {
    const engine::Input& in = engine().input();
    const bool pressed =
        (key != engine::Key::None && in.keyPressed(key)) || (!pad.empty() && in.buttonPressed(pad));
    if (!pressed) return;
    for (engine::Button* b : {resumeButton.get(), pauseButton.get()})
        if (b && b->click()) return;
}
