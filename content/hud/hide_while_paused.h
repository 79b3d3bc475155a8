#pragma once
// Keeps a HUD card out of the way while the game stands still (pause, result and loading
// panels set the time scale to 0) and while another object that says the same is shown, and
// brings it back afterwards, unless something else put it away meanwhile.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace courier::content {

class HideWhilePaused : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> target;
    // While this is shown (the first-ride hint), the target stays away too.
    engine::Ref<engine::SceneObject> whileShown;

    void onFrame() override;

  private:
    bool hidden_ = false;  // this behaviour switched the target off and owes it back
};

}  // namespace courier::content
