#pragma once
// Fills a bar over the time a screen's hand-over takes, from the moment its loading panel opens,
// so the panel shows the wait moving instead of a frozen bar.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

class MenuLoadingBar : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> fill;
    // Seconds of game time from the panel opening to the next scene.
    float duration = 5.0f;

    void onActivate() override;
    void onFrame() override;

  private:
    double openedAt_ = 0.0;
};
