#pragma once
// Turns a showpiece slowly about the world up axis, and lets the player spin it by dragging
// anywhere that no control takes the pointer. Runs on real time, so it keeps turning while a
// result panel or an advertisement holds the game's time.
#include "engine/core/behaviour.h"

class MenuTurntable : public engine::Behaviour {
  public:
    float degreesPerSecond = 20.0f;
    // Degrees per window pixel of horizontal drag; 0 turns dragging off.
    float dragDegreesPerPixel = 0.35f;

    void onFrame() override;

  private:
    bool dragging_ = false;
    float lastX_ = 0.0f;
};
