#pragma once
// One line of text across the top of the window, over every scene, for what the player must know
// about the run itself (progress that will not be kept, a game that cannot start). It takes no
// taps, so the screens under it work as usual.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace courier::app {

class NoticeBanner final : public engine::EngineSystem {
  public:
    explicit NoticeBanner(std::string text) : text_(std::move(text)) {}
    // Built with the other overlays, after the behaviours and before the UI draws.
    engine::SystemOrder order() const override { return engine::SystemOrder::AdsOverlay; }
    void afterFrame(engine::Engine& engine, float dt) override;
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    engine::Ref<engine::SceneObject> root_;
};

}  // namespace courier::app
