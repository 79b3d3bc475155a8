#pragma once
// Root of a UI tree, drawn over the 3D scene. Its rect covers the whole window; children lay out
// in canvas units of a reference resolution (1920x1080) scaled to the window. With
// matchWidthOrHeight 0.5 the scale is the geometric mean of the width and height ratios, so a
// wide phone screen grows the canvas sideways and a tall one upwards. Canvases draw in ascending
// sortOrder (ties: the one activated first below); a canvas inside another canvas's tree draws as
// part of that tree.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class Canvas : public Component {
  public:
    ~Canvas() override;
    enum class ScaleMode { ScaleWithScreenSize, ConstantPixelSize };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;   // 0 follows the width, 1 the height
    float constantScaleFactor = 1.0f;  // ConstantPixelSize only
    int sortOrder = 0;

    // Window size in pixels (the engine's input keeps it current).
    glm::vec2 windowSize() const;
    // Window pixels per canvas unit.
    float scaleFactor() const;
    static float scaleFor(glm::vec2 window, glm::vec2 reference, float match);
    // Canvas size in canvas units.
    glm::vec2 size() const { return windowSize() / scaleFactor(); }
    UiNodeLayout rootLayout() const;
    // True when no other canvas sits above this one in the hierarchy.
    bool isRootCanvas() const;

    // The engine's active canvases, in activation order.
    static const std::vector<Canvas*>& activeCanvases(const Engine& engine);

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

  private:
    void unregister();
    Engine* registeredIn_ = nullptr;
};

}  // namespace engine
