#pragma once
// Fades, blocks or disables a whole subtree of UI at once (a panel fading in, a locked screen).
#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;          // multiplies the alpha of everything below
    bool interactable = true;    // false: controls below are not interactable
    bool blocksRaycasts = true;  // false: pointers pass through everything below
};

}  // namespace engine
