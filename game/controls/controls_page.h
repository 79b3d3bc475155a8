#pragma once
// The Controls page of the settings panel: one row per action with its key and gamepad button.
// Pressing a row's key (or pad) button listens; the next key (or gamepad button) pressed is bound
// to the action, unless another action of the same mode holds it, which the message line says.
// "Reset" restores the defaults. Every change is stored at once.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/controls/control_bindings.h"

namespace engine {
class Text;
}

class ControlsPage : public engine::Behaviour {
  public:
    struct Row {
        engine::Ref<engine::Text> keyText;
        engine::Ref<engine::Text> padText;
    };
    std::vector<Row> rows;  // in controlActions() order
    engine::Ref<engine::Text> message;

    void onStart() override;
    const engine::OperationTable& operations() const override;
    void onFrame() override;

    // Starts listening for a key (pad false) or gamepad button for the action in row `row`.
    void listen(int row, bool pad);
    void Reset();
    const ControlBindings& bindings() const { return bindings_; }
    bool listening() const { return listenRow_ >= 0; }

  private:
    void refresh();
    void say(const std::string& text);
    ControlBindings bindings_;
    int listenRow_ = -1;
    bool listenPad_ = false;
};
