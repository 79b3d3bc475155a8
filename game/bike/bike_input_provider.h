#pragma once
// Merges keys, on-screen hold buttons and (on a desktop) a gamepad into one BikeInput every frame,
// keeps its six controls and hands them to the bike. Nitro is not among them: the nitro allowance
// reads its own hold button. While disabled it sends nothing, so the bike keeps the last controls
// it was given.
#include "engine/core/behaviour.h"
#include "engine/input/key.h"
#include "engine/log/log.h"
#include "game/bike/bike_input.h"

#include <string>

class ControlBindings;
class VelmoraBikeController;
class UiButton_VLM_Kit;

class BikeInputProvider : public engine::Behaviour {
  public:
    engine::Ref<VelmoraBikeController> velmoraBikeController;
    engine::Key AccelerateKey = engine::Key::None;
    engine::Key ReverseKey = engine::Key::None;
    engine::Key HandBrakeKey = engine::Key::None;
    engine::Key SteeringLeftKey = engine::Key::None;
    engine::Key SteeringRightKey = engine::Key::None;
    engine::Key WheelieKey = engine::Key::None;
    engine::Ref<UiButton_VLM_Kit> AccelerateButton;
    engine::Ref<UiButton_VLM_Kit> ReverseButton;
    engine::Ref<UiButton_VLM_Kit> HandBrakeButton;
    engine::Ref<UiButton_VLM_Kit> SteeringLeftButton;
    engine::Ref<UiButton_VLM_Kit> SteeringRightButton;
    engine::Ref<UiButton_VLM_Kit> WheelieButton;
    // Desktop extra: left stick steers, right trigger throttles, left trigger brakes and reverses,
    // "A" is the hand brake and "Y" the wheelie. Off for touch-only builds.
    bool useGamepad = true;
    std::string AcceleratePad = "RightShoulder", ReversePad = "LeftShoulder", HandBrakePad = "A",
                SteeringLeftPad = "DPadLeft", SteeringRightPad = "DPadRight", WheeliePad = "Y";
    // The nitro control, beside the six: it goes into the frame's command, which the bike holds,
    // but only the nitro allowance acts on nitro, through its own hold button.
    engine::Key NitroKey = engine::Key::None;
    engine::Ref<UiButton_VLM_Kit> NitroButton;
    std::string NitroPad = "B";
    float gamepadSteerThreshold = 0.35f;
    float gamepadTriggerDeadZone = 0.1f;

  private:
    float Accelerate = 0.0f;
    float Reverse = 0.0f;
    float HandBrake = 0.0f;
    float SteeringLeft = 0.0f;
    float SteeringRight = 0.0f;
    float Wheelie = 0.0f;
    float Nitro = 0.0f;

  public:
    void onFrame() override;

    // Computes the six controls and passes them to the bike.
    void SetPlayerInput();
    // Binds the desktop keys: W, S, Space, A, D and Left Shift. A set-up step for scene authors.
    void setDefaultInput();
    // Takes the player's keys and gamepad buttons for riding.
    void applyBindings(const ControlBindings& bindings);
    // The controls computed in the latest frame.
    BikeInput current() const {
        return {Accelerate, Reverse, HandBrake, SteeringLeft, SteeringRight, Wheelie, Nitro};
    }

    const engine::OperationTable& operations() const override;

  private:
    // This frame's command from keys, hold buttons and the gamepad.
    BikeInput read() const;
    float control(engine::Key key, const engine::Ref<UiButton_VLM_Kit>& button) const;
    engine::log::Once warnings_;
};
