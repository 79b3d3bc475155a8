#pragma once
// --show-banners: both top banners up on every screen, as an app-open advertisement leaves them.
#include "engine/core/engine.h"
#include "game/ads/ads_manager.h"

namespace courier::app {

class ShowBanners final : public engine::EngineSystem {
  public:
    // First in the frame, before anything reads it: the banners are raised again on what the
    // last frame left, each frame but the first (which has no frame before it).
    engine::SystemOrder order() const override { return engine::SystemOrder::FrameStart; }
    void beginFrame(engine::Engine&) override {
        if (first_) {
            first_ = false;
            return;
        }
        if (AdsManager::instance) AdsManager::instance->ShowSmartBanners();
    }

  private:
    bool first_ = true;
};

}  // namespace courier::app
