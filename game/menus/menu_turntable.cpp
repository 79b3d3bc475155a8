/*
 * Adds a steady turn and the first pointer's horizontal drag into one rotation per frame;
 * dragging_ and lastX_ carry the drag between frames.
 */
#include "game/menus/menu_turntable.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

void MenuTurntable::onFrame() {
    float degrees = degreesPerSecond * float(engine().time().unscaledDeltaTime);
    const engine::Input& in = engine().input();
    if (dragDegreesPerPixel == 0.0f || in.pointers().empty()) {
        dragging_ = false;
    } else {
        const engine::Pointer& p = in.pointers().front();
        auto* ui = engine().system<engine::UiSystem>();
        if (!dragging_) {
            // A press the UI took (a control, a panel) is not a drag of the showpiece.
            dragging_ = !(ui && ui->pressObject(p.id));
            // Recorded before any drag is applied, so the first step doesn't jump from an old
            // position.
            lastX_ = p.position.x;
        } else {
            // At 0.35 degrees per pixel, 10 pixels to the right add -3.5 degrees.
            degrees -= (p.position.x - lastX_) * dragDegreesPerPixel;
            lastX_ = p.position.x;
        }
    }
    transform().rotate({0.0f, degrees, 0.0f}, true);
}
