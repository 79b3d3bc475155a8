#pragma once
// Keeps each controlled object switched on only while one of the characters is within
// activationDistance of it (the boundary counts as near). Used for mission markers and prompts.
#include <vector>

#include "engine/core/behaviour.h"

class ProximityActivator : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::SceneObject>> objectsToControl;
    std::vector<engine::Ref<engine::SceneObject>> characters;
    float activationDistance = 10.0f;

  private:
    float activationDistSqr = 0.0f;

  public:
    void onStart() override;
    void onFrame() override;
};
