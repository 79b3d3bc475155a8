/*
 * Holds the table of actions and the player's bindings for them, with the conflict check, loading
 * and saving. bindings_ runs parallel to controlActions(): indexOf turns an action id into a
 * position that is valid in both, so the two must keep the same length and order. Rebinding
 * changes memory only; the caller saves. Stored entries are found by action id, so rows may be
 * reordered without losing them, but a renamed id loses its stored binding.
 */
#include "game/controls/control_bindings.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/storage/settings_store.h"

using engine::Key;

const std::vector<ControlAction>& controlActions() {
    // Built on first use and kept for the whole run, so references to its rows stay valid. A
    // default may repeat across modes, as W and X do, but the table itself isn't checked for
    // conflicts; a new row has to avoid them. The walking rows have an empty pad name because they
    // have no button of their own.
    static const std::vector<ControlAction> actions{
        {"walkForward", "Walk forward", ControlMode::OnFoot, Key::W, ""},
        {"walkBack", "Walk back", ControlMode::OnFoot, Key::S, ""},
        {"walkLeft", "Walk left", ControlMode::OnFoot, Key::A, ""},
        {"walkRight", "Walk right", ControlMode::OnFoot, Key::D, ""},
        {"run", "Run", ControlMode::OnFoot, Key::LeftShift, "LeftStick"},
        {"getOn", "Get on", ControlMode::OnFoot, Key::E, "X"},
        {"getOff", "Get off", ControlMode::Riding, Key::F, "X"},
        {"throttle", "Throttle", ControlMode::Riding, Key::W, "RightShoulder"},
        {"brake", "Brake and reverse", ControlMode::Riding, Key::S, "LeftShoulder"},
        {"steerLeft", "Steer left", ControlMode::Riding, Key::A, "DPadLeft"},
        {"steerRight", "Steer right", ControlMode::Riding, Key::D, "DPadRight"},
        {"handBrake", "Hand brake", ControlMode::Riding, Key::Space, "A"},
        {"wheelie", "Wheelie", ControlMode::Riding, Key::LeftShift, "Y"},
        {"nitro", "Nitro", ControlMode::Riding, Key::LeftCtrl, "B"},
        {"camera", "Camera", ControlMode::Both, Key::C, "Back"},
        {"pause", "Pause", ControlMode::Both, Key::Escape, "Start"},
    };
    return actions;
}

const std::vector<std::string_view>& gamepadButtons() {
    static const std::vector<std::string_view> names{"A",
                                                     "B",
                                                     "X",
                                                     "Y",
                                                     "Back",
                                                     "Start",
                                                     "LeftStick",
                                                     "RightStick",
                                                     "LeftShoulder",
                                                     "RightShoulder",
                                                     "DPadUp",
                                                     "DPadDown",
                                                     "DPadLeft",
                                                     "DPadRight"};
    return names;
}

namespace {

bool sameMode(ControlMode a, ControlMode b) {
    // Both overlaps with either mode, so C, held by the camera, is refused to walking and riding
    // actions alike.
    return a == b || a == ControlMode::Both || b == ControlMode::Both;
}

std::string keyKey(const ControlAction& a) {
    return std::string("controls.key.") + a.id;
}
std::string padKey(const ControlAction& a) {
    return std::string("controls.pad.") + a.id;
}

}  // namespace

ControlBindings::ControlBindings() {
    reset();
}

void ControlBindings::reset() {
    bindings_.clear();
    // Refills in table order, which is what makes the shared index work.
    for (const ControlAction& a : controlActions()) bindings_.push_back({a.key, a.pad});
}

int ControlBindings::indexOf(std::string_view action) const {
    const auto& all = controlActions();
    for (size_t i = 0; i < all.size(); ++i)
        if (action == all[i].id) return int(i);
    // Callers must test for -1 before indexing; key() and pad() answer an unknown action with
    // Key::None and an empty string.
    return -1;
}

Key ControlBindings::key(std::string_view action) const {
    const int i = indexOf(action);
    return i < 0 ? Key::None : bindings_[size_t(i)].key;
}

std::string ControlBindings::pad(std::string_view action) const {
    const int i = indexOf(action);
    return i < 0 ? std::string() : bindings_[size_t(i)].pad;
}

// Returns a message on refusal and an empty optional on success; a refused call leaves the old
// binding untouched. With the defaults, moving getOff to W fails because the throttle holds W
// while riding, but moving it to E works, since getOn uses E on foot only.
std::optional<std::string> ControlBindings::bindKey(std::string_view action, Key key) {
    const int i = indexOf(action);
    if (i < 0) return fmt::format("No action named '{}'", action);
    // Key::Count is the end marker of the enum, not a key.
    if (key == Key::None || key == Key::Count) return std::string("That key cannot be bound");
    const auto& all = controlActions();
    for (size_t k = 0; k < all.size(); ++k)
        if (int(k) != i && bindings_[k].key == key && sameMode(all[k].mode, all[size_t(i)].mode))
            return fmt::format("{} is already {}", engine::keyName(key), all[k].label);
    bindings_[size_t(i)].key = key;
    return std::nullopt;
}

std::optional<std::string> ControlBindings::bindPad(std::string_view action, std::string_view button) {
    const int i = indexOf(action);
    if (i < 0) return fmt::format("No action named '{}'", action);
    const auto& names = gamepadButtons();
    // An empty name isn't in the list, so a button can be replaced but not removed this way.
    if (std::find(names.begin(), names.end(), button) == names.end())
        return fmt::format("No gamepad button named '{}'", button);
    const auto& all = controlActions();
    for (size_t k = 0; k < all.size(); ++k)
        if (int(k) != i && bindings_[k].pad == button && sameMode(all[k].mode, all[size_t(i)].mode))
            return fmt::format("{} is already {}", button, all[k].label);
    bindings_[size_t(i)].pad = std::string(button);
    return std::nullopt;
}

// A stored binding that no longer fits (unknown name, or taken since) keeps the default.
ControlBindings ControlBindings::load(const engine::SettingsStore& store) {
    // Starts from the defaults, so an action without a usable entry keeps its own.
    ControlBindings b;
    for (const ControlAction& a : controlActions()) {
        if (store.hasKey(keyKey(a))) {
            const Key k = engine::keyFromName(store.getString(keyKey(a)));
            if (k != Key::None && k != a.key) {
                // Let the stored key go to this action even if a default holds it: the store was
                // saved whole, so that default was moved too and is read in its own turn.
                b.bindings_[size_t(b.indexOf(a.id))].key = k;
            }
        }
        if (store.hasKey(padKey(a))) {
            const std::string p = store.getString(padKey(a));
            const auto& names = gamepadButtons();
            // The empty name that save() writes for the walking rows fails this test, which leaves
            // their empty default in place.
            if (std::find(names.begin(), names.end(), p) != names.end())
                b.bindings_[size_t(b.indexOf(a.id))].pad = p;
        }
    }
    return b;
}

// Writes every row, changed or not, because load() depends on a complete set. If the throttle
// moves to Q and the brake then takes W, both entries must be there, or loading would leave W on
// both.
void ControlBindings::save(engine::SettingsStore& store) const {
    const auto& all = controlActions();
    for (size_t i = 0; i < all.size(); ++i) {
        // Stored by name, so keyFromName has to be able to read back what keyName gives.
        store.setString(keyKey(all[i]), engine::keyName(bindings_[i].key));
        store.setString(padKey(all[i]), bindings_[i].pad);
    }
}
