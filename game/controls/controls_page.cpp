/*
 * Shows the bindings and runs a small listening state: listen() picks a row and a device,
 * onFrame() waits for the first press and tries to bind it, and refresh() redraws all rows.
 * listenRow_ is -1 when idle and otherwise indexes controlActions(), as rows does.
 */
#include "game/controls/controls_page.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/operations.h"
#include "engine/input/input.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/text.h"

const engine::OperationTable& ControlsPage::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<ControlsPage>().add("Reset", &ControlsPage::Reset);
    return t;
}

void ControlsPage::onStart() {
    bindings_ = ControlBindings::load(engine().settings());
    refresh();
}

void ControlsPage::refresh() {
    const auto& all = controlActions();
    // Stops at the shorter of the two, so a page with fewer rows than actions still works.
    for (size_t i = 0; i < rows.size() && i < all.size(); ++i) {
        const bool waiting = int(i) == listenRow_;
        if (engine::Text* t = rows[i].keyText.get())
            t->setText(waiting && !listenPad_ ? "Press a key"
                                              : std::string(engine::keyName(bindings_.key(all[i].id))));
        if (engine::Text* t = rows[i].padText.get()) {
            const std::string pad = bindings_.pad(all[i].id);
            t->setText(waiting && listenPad_ ? "Press a button" : pad.empty() ? "Left stick" : pad);
        }
    }
}

void ControlsPage::say(const std::string& text) {
    if (engine::Text* t = message.get()) t->setText(text);
}

void ControlsPage::listen(int row, bool pad) {
    if (row < 0 || size_t(row) >= controlActions().size()) return;
    // Tests the default button, not the current one: an action without one is moved by the stick
    // and can't be given a button.
    if (pad && !*controlActions()[size_t(row)].pad) {
        say(fmt::format("{} follows the left stick", controlActions()[size_t(row)].label));
        return;
    }
    listenRow_ = row;
    listenPad_ = pad;
    say(fmt::format("{}: press the new {}", controlActions()[size_t(row)].label, pad ? "button" : "key"));
    refresh();
}

void ControlsPage::Reset() {
    bindings_.reset();
    bindings_.save(engine().settings());
    listenRow_ = -1;
    say("Controls reset to the defaults");
    refresh();
}

void ControlsPage::onFrame() {
    if (listenRow_ < 0) return;
    const engine::Input& in = engine().input();
    const ControlAction& action = controlActions()[size_t(listenRow_)];
    // Two levels: the outer is empty while nothing has been pressed, the inner is empty when the
    // binding succeeded and holds the message when it was refused.
    std::optional<std::optional<std::string>> result;
    if (listenPad_) {
        for (std::string_view b : gamepadButtons())
            if (in.buttonPressed(b)) {
                result = bindings_.bindPad(action.id, b);
                break;
            }
    } else {
        // When several keys go down in one frame, the lowest-numbered one is taken. Escape doesn't
        // cancel; it is tried like the others and refused while Pause holds it.
        for (size_t k = 1; k < engine::kKeyCount; ++k)
            if (in.keyPressed(engine::Key(k))) {
                result = bindings_.bindKey(action.id, engine::Key(k));
                break;
            }
    }
    if (!result) return;
    // Listening ends after one press even if it was refused, so the player has to choose the row
    // again. It is cleared before refresh() so that the prompt gives way to the binding.
    listenRow_ = -1;
    if (*result) {
        say(**result);
    } else {
        bindings_.save(engine().settings());
        say(fmt::format(
            "{} is now {}", action.label,
            listenPad_ ? bindings_.pad(action.id) : std::string(engine::keyName(bindings_.key(action.id)))));
    }
    refresh();
}
