#pragma once
// The player's controls: every action with its key and gamepad button, stored in the settings
// store ("controls.key.<action>", "controls.pad.<action>") and read by the input providers and
// the HUD hints as a scene is built. A key or button may serve one action of each mode: on foot
// and riding are never active together, so W walks and throttles; camera and pause belong to
// both. Adding an action is one row in controlActions().
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"

namespace engine {
class SettingsStore;
}

enum class ControlMode { OnFoot, Riding, Both };

struct ControlAction {
    const char* id;     // stored under this name
    const char* label;  // shown on the Controls page
    ControlMode mode;
    engine::Key key;  // the default key
    const char* pad;  // the default gamepad button ("" for none)
};

// Every action in the order the Controls page lists them.
const std::vector<ControlAction>& controlActions();

class ControlBindings {
  public:
    ControlBindings();  // the defaults
    static ControlBindings load(const engine::SettingsStore& store);
    void save(engine::SettingsStore& store) const;

    engine::Key key(std::string_view action) const;
    std::string pad(std::string_view action) const;

    // Binds `key` (or gamepad `button`) to `action`. Refused, with the message to show, when
    // another action of the same mode already has it or the action is unknown.
    std::optional<std::string> bindKey(std::string_view action, engine::Key key);
    std::optional<std::string> bindPad(std::string_view action, std::string_view button);
    void reset();

  private:
    struct Binding {
        engine::Key key;
        std::string pad;
    };
    int indexOf(std::string_view action) const;
    std::vector<Binding> bindings_;  // in controlActions() order
};

// The gamepad buttons a binding may name.
const std::vector<std::string_view>& gamepadButtons();
