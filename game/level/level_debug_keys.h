#pragma once
// Debug keys for playing a level by hand before the delivery flow exists: F1 accepts an order,
// F2 completes the delivery, F3 fails the level. Each key clicks the matching on-screen debug
// button, so a key does exactly what the button does and nothing once the button is hidden.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

class LevelDebugKeys : public engine::Behaviour {
  public:
    engine::Ref<engine::Button> AcceptOrder;
    engine::Ref<engine::Button> Deliver;
    engine::Ref<engine::Button> Fail;

    void onFrame() override;
};
