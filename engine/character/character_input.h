#pragma once
// Reads the player's walking controls every frame — keys, the HUD's touch joystick, a gamepad's
// left stick — and drives the CharacterMover, relative to the camera's heading so that "forward"
// is into the screen. Disabled, it lets go of the mover.
#include <glm/glm.hpp>

#include <string>

#include "engine/core/behaviour.h"
#include "engine/input/key.h"

namespace engine {

class CharacterMover;
class TouchJoystick;

class CharacterInput : public Behaviour {
  public:
    Ref<CharacterMover> mover;         // default: the one on this object
    Ref<TouchJoystick> joystick;       // optional
    Ref<SceneObject> cameraTransform;  // default: the main camera
    Key forwardKey = Key::W, backKey = Key::S, leftKey = Key::A, rightKey = Key::D;
    Key runKey = Key::LeftShift;
    std::string runButton = "LeftStick";  // gamepad button held to run ("" for none)
    bool useArrowKeys = true;
    bool useGamepad = true;
    // A stick pushed this far (or further) runs.
    float runDeflection = 0.85f;

    // The wanted direction of the latest frame, before turning it into world space.
    glm::vec2 stick() const { return stick_; }
    bool running() const { return running_; }

    void onCreate() override;
    void onFrame() override;
    void onDeactivate() override;

  private:
    glm::vec2 stick_{0.0f};
    bool running_ = false;
};

}  // namespace engine
