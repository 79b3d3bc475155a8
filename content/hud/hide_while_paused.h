#pragma once
// Keeps a HUD card out of the way while the game stands still (pause, result and loading
// panels set the time scale to 0) and while any of the panels it would cover is shown (the
// first-ride hint, an order offer, the crash and fuel panels), and brings it back afterwards,
// unless something else put it away meanwhile.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace courier::content {

class HideWhilePaused : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> target;
    // While any of these is shown, the target stays away too.
    std::vector<engine::Ref<engine::SceneObject>> whileShown;

    void onFrame() override;

  private:
    bool hidden_ = false;  // this behaviour switched the target off and owes it back
};

}  // namespace courier::content
