#pragma once
// A marker: while any object carrying one is active in the hierarchy, no bike is offered for
// boarding. The scene puts it on what must not be interrupted by getting on (the cutscenes).
#include "engine/core/component.h"

namespace engine {
class Engine;
}

class BlockBikeEnterWhenActive : public engine::Component {
  public:
    // Searches inactive objects too, as a marker may sit below a switched-off root.
    static bool IsAnyBlockerActive(const engine::Engine& engine);
};
