#pragma once
// Routes pointers to the UI and builds its draw list: the UI as an engine system.
//
// In beginFrame it takes this frame's pointer events in order and routes each pointer as described
// in pointer_handler.h, then lets the selected control read typed text. In render it lays out
// every active root canvas of this engine (ascending sortOrder), builds the draw list (children
// over parents, later siblings over earlier ones) and submits it to the render system, if any.
// Canvases register themselves, so the system may be added before or after them; without a UI
// system nothing is routed or drawn, but code can still click buttons (Button::click()).
#include <glm/glm.hpp>

#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/glyph_atlas.h"

namespace engine {

class Canvas;
class Graphic;
class Selectable;

class UiSystem : public EngineSystem {
  public:
    // Before the render system, whose render hook draws what this one submits.
    SystemOrder order() const override { return SystemOrder::Ui; }
    void beginFrame(Engine& engine) override;
    void render(Engine& engine) override;

    // Topmost raycast target under a point (window pixels), or null.
    Graphic* raycast(Engine& engine, glm::vec2 windowPixels) const;
    // The object that pointer `id` went down on and still holds, or null.
    SceneObject* pressObject(int pointerId) const;
    Selectable* selected() const { return selected_.get(); }
    // Every text is laid out this much larger (the player's text size); 1 by default.
    float textScale() const { return textScale_; }
    void setTextScale(float k) { textScale_ = k > 0.25f && k < 4.0f ? k : 1.0f; }
    // The draw list built by the latest render (kept for tests and headless checks).
    const UiDrawList& drawList() const { return list_; }
    GlyphAtlas& glyphAtlas() { return atlas_; }
    // Root canvases of this engine, in draw order.
    std::vector<Canvas*> canvases(Engine& engine) const;

  private:
    float textScale_ = 1.0f;
    struct PointerState {
        Ref<SceneObject> pressObject;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };
    void pointerDown(Engine& engine, int id, glm::vec2 p);
    void pointerMove(int id, glm::vec2 p);
    void pointerUp(Engine& engine, int id, glm::vec2 p);
    void setSelected(Selectable* s);

    std::map<int, PointerState> pointers_;
    Ref<Selectable> selected_;
    UiDrawList list_;
    GlyphAtlas atlas_;
};

}  // namespace engine
