#pragma once
// The renderer for headless runs and tests: no GL, but the same state as the real one (quality
// level, the UI list of the last frame, a framebuffer size) and the same particle simulation, so
// game code behaves the same with or without a picture.
#include "engine/render/render_system.h"

namespace engine {

class NullRenderSystem : public RenderSystem {
  public:
    explicit NullRenderSystem(glm::ivec2 framebufferSize = {1280, 720});

    void beginFrame(Engine& engine) override;
    void draw(Engine& engine) override;

    void submitUi(const UiDrawList& list) override { ui_ = list; }
    const UiDrawList& lastUi() const { return ui_; }
    glm::ivec2 framebufferSize() const override { return size_; }
    // Stands in for a window resize.
    void setFramebufferSize(glm::ivec2 size);
    void setQualityLevel(int level) override;
    int qualityLevel() const override { return quality_; }
    long framesRendered() const override { return frames_; }
    bool draws() const override { return false; }

  private:
    glm::ivec2 size_;
    bool sizeApplied_ = false;
    int quality_ = 2;
    long frames_ = 0;
    UiDrawList ui_;
};

}  // namespace engine
