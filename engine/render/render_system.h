#pragma once
// The renderer as an engine system: a GL backend for windows and a null twin for headless runs.
#include <glm/glm.hpp>

#include <cstddef>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;        // the scene's and the UI's
    int shadowDrawCalls = 0;  // the shadow map's, counted apart
    // 1 when the kept shadow map of the static casters was drawn again this frame (it is
    // redrawn when the light, the view's region or the static casters change), else 0.
    int staticShadowRenders = 0;
    int triangles = 0;
    int culled = 0;  // renderers left out by the view (and light) frustum or the draw distance
    bool shadowPass = false;
    size_t textureBytes = 0;  // textures, render targets and the shadow map held by the GPU
};

class RenderSystem : public EngineSystem {
  public:
    // Renders after every other system's render hook (the UI builds its draw list there).
    SystemOrder order() const override { return SystemOrder::Render; }
    // Steps the particle emitters once per frame, drawn or not, then draws the frame; every
    // backend shares this so particles move the same in a window, headless and in tests.
    void render(Engine& engine) final;
    // The backend's frame: the 3D scene, then the UI list submitted this frame.
    virtual void draw(Engine&) {}
    // The UI's triangles for this frame, drawn over the 3D scene; replaced on every call.
    virtual void submitUi(const UiDrawList& list) = 0;
    // Size of what is drawn into, in pixels (the window, or the headless target).
    virtual glm::ivec2 framebufferSize() const = 0;
    // Quality level 0..2: resolution scale, shadows, draw distance.
    virtual void setQualityLevel(int level) = 0;
    virtual int qualityLevel() const = 0;
    // Writes the last frame as PNG; false when the backend cannot (null) or the write failed.
    virtual bool screenshot(const std::string& /*file*/) { return false; }
    // The last frame's pixels as an RGBA8 texture, rows top to bottom; null when the backend
    // draws nothing (null).
    virtual TexturePtr capture() { return nullptr; }
    // False when nothing is ever drawn (null): meshes' vertices and textures' pixels need not
    // be made.
    virtual bool draws() const { return true; }
    // Whether the engine has a renderer that draws: content need not make what only one reads.
    static bool drawsIn(const Engine& engine) {
        const RenderSystem* r = engine.system<RenderSystem>();
        return r && r->draws();
    }
    // Frames drawn so far.
    virtual long framesRendered() const { return 0; }
    // The last frame's figures; all zero for a backend that draws nothing.
    virtual RenderStats renderStats() const { return {}; }
};

}  // namespace engine
