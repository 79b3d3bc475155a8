/*
 * Turns the window size into a scale and a root layout for a UI tree, and keeps a list of active
 * canvases shared per engine. rootLayout() divides the window by scaleFactor() to get canvas
 * units. Activation appends to the list; deactivation, destruction and the destructor all leave it
 * through unregister().
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
struct ActiveCanvases {
    std::vector<Canvas*> list;
};
}  // namespace

glm::vec2 Canvas::windowSize() const {
    // At least one pixel each way, so later divisions and logarithms stay finite when the window
    // reports zero.
    return glm::max(engine().input().windowSize, glm::vec2(1.0f));
}

float Canvas::scaleFor(glm::vec2 window, glm::vec2 reference, float match) {
    window = glm::max(window, glm::vec2(1.0f));
    reference = glm::max(reference, glm::vec2(1.0f));
    // Interpolating the logarithms keeps the result symmetric: twice as wide and half as tall
    // at match 0.5 gives scale 1.
    float m = std::clamp(match, 0.0f, 1.0f);
    // With a 3840x1080 window, a 1920x1080 reference and match 0.5, logW is 1 and logH is 0, so
    // the scale is 2^0.5, about 1.41.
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
    // A disabled canvas above does not count, so this one can still be a root.
    for (const SceneObject* o = object().parent(); o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

const std::vector<Canvas*>& Canvas::activeCanvases(const Engine& engine) {
    static const std::vector<Canvas*> none;
    const ActiveCanvases* a = engine.findShared<ActiveCanvases>();
    return a ? a->list : none;
}

void Canvas::unregister() {
    // registeredIn_ doubles as the membership flag: clearing it below makes a second call, such as
    // destruction after deactivation, do nothing.
    if (!registeredIn_) return;
    if (ActiveCanvases* a = registeredIn_->findShared<ActiveCanvases>()) std::erase(a->list, this);
    registeredIn_ = nullptr;
}

void Canvas::componentActivated() {
    if (registeredIn_) return;
    registeredIn_ = &engine();
    registeredIn_->shared<ActiveCanvases>().list.push_back(this);
}

void Canvas::componentDeactivated() {
    unregister();
}

void Canvas::componentDestroyed() {
    unregister();
}

// Also here, in case a scene is freed without its hooks (a background load dropped half-built).
Canvas::~Canvas() {
    unregister();
}

}  // namespace engine
