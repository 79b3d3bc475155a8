#pragma once
// Keeps a HUD card out of the way while the game stands still (pause, result and loading
// panels set the time scale to 0), and brings it back when play resumes, unless something else
// put it away meanwhile.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace courier::content {

class HideWhilePaused : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> target;

    void onFrame() override;

  private:
    bool hidden_ = false;  // this behaviour switched the target off and owes it back
};

}  // namespace courier::content
