/*
 * Scans the engine's buttons for the first whose object has the given name, and clicks it from
 * code, turning a missing button or a refused click into a logged warning and false.
 */
#include "engine/ui/ui_lookup.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"

namespace engine {

Button* findButton(Engine& engine, std::string_view name, bool includeInactive) {
    for (Button* b : engine.findObjectsOfType<Button>(includeInactive))
        if (b->object().name() == name) return b;
    return nullptr;
}

bool clickButton(Engine& engine, std::string_view name) {
    // Inactive buttons are left out by default, so a hidden one counts as missing.
    Button* b = findButton(engine, name);
    if (!b) {
        log::warn("UI: no active button named '{}'", name);
        return false;
    }
    if (!b->click()) {
        log::warn("UI: button '{}' is not interactable", name);
        return false;
    }
    return true;
}

}  // namespace engine
