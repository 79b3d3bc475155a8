#pragma once
// The OpenGL 3.3 renderer. Each frame: shadow map from the main light (quality
// 1 up), sky, opaque queues front to back, blended queues back to front, then the UI over
// the top at full window resolution, then the picture goes to the window. The finished frame is
// kept in its own target, so screenshots read exactly what was shown.
#include <memory>

#include "engine/render/render_system.h"

namespace engine {

class Window;

class GlRenderSystem : public RenderSystem {
  public:
    using Stats = RenderStats;

    // Takes the window (and with it the GL context, which must outlive every GL object here).
    explicit GlRenderSystem(std::unique_ptr<Window> window);
    ~GlRenderSystem() override;

    void beginFrame(Engine& engine) override;
    void draw(Engine& engine) override;
    // The frame that switched scenes keeps the last picture and only sends the new scene's
    // meshes and textures; drawing it waits for the next frame, so neither frame pays for both.
    void sceneLoaded(Engine& engine, Scene& scene) override;

    void submitUi(const UiDrawList& list) override;
    const UiDrawList& lastUi() const;
    glm::ivec2 framebufferSize() const override;
    void setQualityLevel(int level) override;
    int qualityLevel() const override;
    bool screenshot(const std::string& file) override;
    TexturePtr capture() override;
    long framesRendered() const override;
    RenderStats renderStats() const override;

    Window& window();
    const Stats& stats() const;
    // Off: frames stay in the renderer's own target and are not swapped to the window
    // (benchmarks measure drawing alone).
    void setPresentToWindow(bool on);
    // Waits until the GPU (or the software rasteriser) has finished every command so far, so
    // a benchmark times the drawing and not just the queueing.
    void finish();
    // On: every draw uses a flat unlit shader at full resolution, with no shadows, fog or sky:
    // the least the rasteriser can spend on the same draw list (benchmarks compare against it).
    void setFloorShading(bool on);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
