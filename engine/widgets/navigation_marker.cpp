/*
 * Keeps one icon, with a pointer and a distance text, placed on the canvas for a target in the
 * world. The main work runs once a frame in onPostFrame: it finds the camera, projects the target
 * into window pixels, pins the point to an inset edge when it is out of view, and converts the
 * result to canvas units. The interface objects are built by ensureUi the first time they are
 * needed and then reused; hide() only switches them off. They hang under the canvas, not under
 * this component's object, so deactivation and destruction have to reach them through root_.
 */
#include "engine/widgets/navigation_marker.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"

namespace engine {

std::string NavigationMarker::formatDistance(float metres) {
    // Written as a negated test so that NaN, which fails every comparison, becomes 0 along with
    // negative values. 84.6 gives "85 m" and 1234 gives "1.2 km".
    if (!(metres >= 0.0f)) metres = 0.0f;
    if (metres < 1000.0f) return fmt::format("{} m", int(std::lround(metres)));
    return fmt::format("{:.1f} km", metres / 1000.0f);
}

void NavigationMarker::onActivate() {
    // Stays false until onPostFrame has placed the marker.
    shown_ = false;
}

void NavigationMarker::onDeactivate() {
    hide();
}

void NavigationMarker::onDestroy() {
    // The root is a child of the canvas, so it has to be destroyed explicitly here.
    if (SceneObject* o = root_.get()) engine().destroy(*o);
}

void NavigationMarker::hide() {
    shown_ = false;
    if (SceneObject* o = root_.get()) o->setActive(false);
}

bool NavigationMarker::ensureUi() {
    if (root_) return true;
    if (!canvas) {
        // The canvas found is stored in the public field, so the search is not repeated while that
        // reference holds.
        for (Canvas* c : engine().findObjectsOfType<Canvas>())
            if (c->isRootCanvas()) {
                canvas = c;
                break;
            }
    }
    Canvas* c = canvas.get();
    if (!c) {
        log::warnOnce(warnings_, "canvas", "NavigationMarker: no canvas to draw the marker of '{}' on",
                      object().name());
        return false;
    }
    Scene& s = c->scene();
    SceneObject& root = createPanel(s, c->object(), "NavigationMarker_" + object().name(),
                                    UiPlace::at({0.0f, 0.0f}, iconSize));
    // A centred pivot makes anchoredPosition the icon's centre, which is what onPostFrame
    // computes.
    root.getComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    root.getComponent<RectTransform>()->growsWithText = true;  // its distance reads at the player's size
    // First on its canvas, so panels and controls drawn on the same canvas cover it.
    root.transform().setSiblingIndex(0);
    iconImage_ = &createImage(s, root, "Icon", UiPlace::fill(), color, icon);
    iconImage_->raycastTarget = false;
    const glm::vec2 pointerSize = iconSize * 0.3f;
    pointer_ = &createImage(s, root, "Pointer", UiPlace::at({0.5f, 0.5f}, pointerSize), color);
    pointer_->raycastTarget = false;
    pointer_->rectTransform()->pivot = {0.5f, 0.5f};
    // Anchored to the icon's bottom centre with its own pivot at the top, so the text hangs 6
    // units below the icon. A 56-unit icon gets a box 168 units wide.
    UiPlace below = UiPlace::at({0.5f, 0.0f}, {iconSize.x * 3.0f, 36.0f}, {0.0f, -6.0f});
    below.pivot = {0.5f, 1.0f};
    label_ = &createText(s, root, "Distance", below, "", 28.0f, TextAnchor::UpperCenter, glm::vec4(1.0f));
    root_ = &root;
    return true;
}

void NavigationMarker::onPostFrame() {
    SceneObject* marked = target ? target.get() : &object();
    // The main camera is looked up by tag, which walks the scene: a few times a second is enough,
    // and at once when the one in use goes off.
    const long frame = engine().time().frameCount;
    if (!camera_ || !camera_->isActiveAndEnabled() || frame - cameraFrame_ >= 15) {
        camera_ = Camera::main(engine());
        cameraFrame_ = frame;
    }
    Camera* cam = camera_.get();
    // ensureUi() comes last so that nothing is built while the marker would be hidden anyway.
    if (!marked || !cam || (hideWhileFrozen && engine().timeScale() <= 0.0f) || !ensureUi()) {
        hide();
        return;
    }
    Canvas* c = canvas.get();
    const glm::vec2 window = c->windowSize();
    const float scale = c->scaleFactor();
    const glm::vec3 world = marked->transform().position() + worldOffset;
    const glm::vec3 projected = cam->worldToScreen(world, window);
    const glm::vec2 centre = window * 0.5f;
    const float margin = edgeMargin * scale;
    const float top = std::max(margin, topMargin * scale);
    const glm::vec2 lo{margin, top}, hi = window - glm::vec2(margin);

    glm::vec2 p{projected.x, projected.y};
    const bool behind = projected.z <= 0.0f;
    // Tested against the whole window, not the inset rectangle, so a target in view close to a
    // side edge keeps its true position.
    onScreen_ = !behind && p.x >= 0.0f && p.y >= 0.0f && p.x <= window.x && p.y <= window.y;
    glm::vec2 toward = p - centre;
    // Behind the camera the projection mirrors through the centre.
    if (behind) toward = -toward;
    // With no usable direction the marker points down, since window y grows downwards; normalizing
    // a zero vector would give NaN.
    if (glm::length(toward) < 1e-3f) toward = {0.0f, 1.0f};
    pointing_ = glm::normalize(toward);
    if (!onScreen_) {
        // Along the direction from the centre, to the inset edge.
        const glm::vec2 half = (hi - lo) * 0.5f;
        // Distance along the direction to the vertical and horizontal edges; the nearer one wins.
        // In a 1920x1080 window at scale 1 with 56 margins, half is (904, 484), so direction (1,
        // 0) ends at (1864, 540). The 1e9 stands in for an edge that is never reached.
        const float tx = std::fabs(pointing_.x) > 1e-6f ? half.x / std::fabs(pointing_.x) : 1e9f;
        const float ty = std::fabs(pointing_.y) > 1e-6f ? half.y / std::fabs(pointing_.y) : 1e9f;
        p = centre + pointing_ * std::min(tx, ty);
    }
    p.y = std::max(p.y, topMargin * scale);
    screenPosition_ = p;

    // Measured to the target's origin, without worldOffset.
    const glm::vec3 from = distanceFrom ? distanceFrom->transform().position() : cam->transform().position();
    distance_ = glm::distance(from, marked->transform().position());
    distanceText_ = showDistance ? formatDistance(distance_) : std::string();

    SceneObject* root = root_.get();
    if (!root->activeSelf()) root->setActive(true);
    auto* rt = root->getComponent<RectTransform>();
    // Turns pixels with y down into canvas units with y up: at scale 2 in a window 1080 high,
    // (400, 300) becomes (200, 390).
    rt->anchoredPosition = {p.x / scale, (window.y - p.y) / scale};
    rt->sizeDelta = iconSize;
    if (Image* pointer = pointer_.get()) {
        pointer->object().setActive(!onScreen_);
        // Canvas units have y up; the pointer sits on the icon's rim towards the target.
        const glm::vec2 dir{pointing_.x, -pointing_.y};
        pointer->rectTransform()->anchoredPosition = dir * (iconSize.x * 0.5f + iconSize.x * 0.2f);
    }
    if (Image* img = iconImage_.get()) img->color = color;
    if (Text* t = label_.get()) t->setText(distanceText_);
    shown_ = true;
}

}  // namespace engine
