#pragma once
// A loading screen with a progress bar: from its start it loads NAME_Of_Scene in the background
// with activation held, fills SLIDER as the load advances and lets the scene activate at 0.9.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_catalogue.h"

namespace engine {
class Image;
}

class ReadyNextScene : public engine::Behaviour {
  public:
    // Name of the scene to load; whoever places the loading screen sets it before its start.
    static std::string NAME_Of_Scene;
    // Shown while loading, hidden once the load is ready.
    engine::Ref<engine::SceneObject> L_Txt;
    // The filled progress bar; may be empty.
    engine::Ref<engine::Image> SLIDER;

    void onStart() override;

    const std::shared_ptr<engine::SceneLoad>& load() const { return asyncOpe; }

  private:
    engine::Routine loading();

    std::shared_ptr<engine::SceneLoad> asyncOpe;
};
