#pragma once
// The pause key and gamepad button of the play scene: each presses the HUD's resume button while
// the game is paused and its pause button otherwise, so pausing by key goes the same way as by
// touch (and does nothing while neither button is shown).
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/input/key.h"

namespace engine {
class Button;
}

class PauseShortcut : public engine::Behaviour {
  public:
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> resumeButton;
    engine::Key key = engine::Key::Escape;
    std::string pad = "Start";

    void onFrame() override;
};
