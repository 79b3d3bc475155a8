#pragma once
// Shows the on-foot controls (the walking stick) while the player walks and the riding controls
// while they ride, following the boarding system's state each frame.
#include "engine/core/behaviour.h"

class BoardingHud : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> onFootControls;
    engine::Ref<engine::SceneObject> ridingControls;

    void onFrame() override;
};
