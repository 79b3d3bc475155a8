#pragma once
// Behaviours that act on game time, so they stand still while the time scale is 0.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"

// Raises OnEnableEvent Delay seconds after each activation, unless deactivated first.
class OnEnableEvent_ : public engine::Behaviour {
  public:
    float Delay = 0.0f;
    engine::Event<> OnEnableEvent;

    void onActivate() override { callLater("LoadGame", Delay); }
    void onDeactivate() override { cancelCalls("LoadGame"); }
    void LoadGame() { OnEnableEvent.raise(); }

    const engine::OperationTable& operations() const override;
};

// Switches its own object off `time` seconds after each activation.
class HideTime : public engine::Behaviour {
  public:
    float time = 0.0f;
    void onActivate() override { launch(hideLater()); }

  private:
    engine::Routine hideLater();
};

// Turns its object about its own vertical axis, `speed` degrees a second.
class moveObstacle : public engine::Behaviour {
  public:
    float speed = 5.0f;
    void onFrame() override;
};
