#pragma once
// A key or gamepad button that clicks an on-screen button, for desktop play: when either goes
// down, the first of `buttons` that can take a click (active and interactable) gets it, so one
// key can serve a pair such as pause and resume.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/input/key.h"

namespace engine {

class Button;

class KeyShortcut : public Behaviour {
  public:
    Key key = Key::None;
    std::string padButton;  // a gamepad button name ("Start"); empty for none
    std::vector<Ref<Button>> buttons;

    void onFrame() override;
};

}  // namespace engine
