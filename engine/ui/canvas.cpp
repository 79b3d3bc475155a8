#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
void unregister(Canvas* c) {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}
}  // namespace

glm::vec2 Canvas::windowSize() const {
    return glm::max(engine().input().windowSize, glm::vec2(1.0f));
}

float Canvas::scaleFor(glm::vec2 window, glm::vec2 reference, float match) {
    window = glm::max(window, glm::vec2(1.0f));
    reference = glm::max(reference, glm::vec2(1.0f));
    // Interpolating the logarithms keeps the result symmetric: twice as wide and half as tall
    // at match 0.5 gives scale 1.
    float m = std::clamp(match, 0.0f, 1.0f);
    float logW = std::log2(window.x / reference.x);
    float logH = std::log2(window.y / reference.y);
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    return scaleFor(windowSize(), referenceResolution, matchWidthOrHeight);
}

UiNodeLayout Canvas::rootLayout() const {
    UiNodeLayout l;
    glm::vec2 window = windowSize();
    l.canvasScale = scaleFactor();
    if (const UiSystem* ui = engine().system<UiSystem>()) l.textScale = ui->textScale();
    l.windowHeight = window.y;
    l.min = {0.0f, 0.0f};
    l.size = window / l.canvasScale;
    return l;
}

bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = object().parent(); o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

const std::vector<Canvas*>& Canvas::activeCanvases() {
    return registry();
}

void Canvas::componentActivated() {
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::componentDeactivated() {
    unregister(this);
}

void Canvas::componentDestroyed() {
    unregister(this);
}

// Also here, in case a scene is freed without its hooks (a background load dropped half-built).
Canvas::~Canvas() {
    unregister(this);
}

}  // namespace engine
