#pragma once
// Keeps only the selected rider's object in the scene: on creation it activates the rider of the
// stored selection and destroys the others. A stored index outside the list falls back to rider
// 0 (with a warning; the stored value is left as it is), so there is always a rider.
#include <vector>

#include "engine/core/behaviour.h"

class ActivePlayer : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::SceneObject>> Player;

    void onCreate() override;
};
