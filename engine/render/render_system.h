#pragma once
// The renderer as an engine system: a GL backend for windows and a null twin for headless runs.
#include <glm/glm.hpp>

#include <string>

#include "engine/core/engine.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class RenderSystem : public EngineSystem {
  public:
    // Renders after every other system's render hook (the UI builds its draw list there).
    SystemOrder order() const override { return SystemOrder::Render; }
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
    // Frames drawn so far.
    virtual long framesRendered() const { return 0; }
};

}  // namespace engine
