#include "engine/widgets/navigation_marker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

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

namespace {

constexpr int kArrowDirections = 32;
constexpr int kArrowSize = 32;

// A white arrowhead on a clear square pointing along `dir` (window pixels, y down; texture rows
// run down the same way), tinted by the image's colour.
TexturePtr paintArrow(glm::vec2 dir) {
    auto t = std::make_shared<Texture>(kArrowSize, kArrowSize, [dir](std::vector<uint8_t>& px) {
        px.assign(size_t(kArrowSize * kArrowSize * 4), 0);
        const glm::vec2 side{-dir.y, dir.x};
        for (int y = 0; y < kArrowSize; ++y)
            for (int x = 0; x < kArrowSize; ++x) {
                const glm::vec2 q = (glm::vec2(float(x), float(y)) + 0.5f) / float(kArrowSize) - 0.5f;
                const float u = glm::dot(q, dir), v = std::fabs(glm::dot(q, side));
                // Tip at u = 0.45, base at u = -0.25, a little narrower at the base than it is long.
                const float halfWidth = (0.45f - u) * 0.45f;
                if (u < -0.25f || u > 0.45f || v > halfWidth) continue;
                uint8_t* o = &px[size_t((y * kArrowSize + x) * 4)];
                o[0] = o[1] = o[2] = o[3] = 255;
            }
    });
    t->repeat = false;
    return t;
}

}  // namespace

TexturePtr NavigationMarker::arrowTexture(glm::vec2 dir) {
    static std::array<TexturePtr, kArrowDirections> arrows;
    const float turn = std::atan2(dir.y, dir.x) / (2.0f * 3.14159265f);
    const int i =
        (int(std::lround(turn * kArrowDirections)) % kArrowDirections + kArrowDirections) % kArrowDirections;
    if (!arrows[size_t(i)]) {
        const float a = float(i) / float(kArrowDirections) * 2.0f * 3.14159265f;
        arrows[size_t(i)] = paintArrow({std::cos(a), std::sin(a)});
    }
    return arrows[size_t(i)];
}

UiRect NavigationMarker::iconRect() const {
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const glm::vec2 size = iconSize * scale;
    return {screenPosition_.x - size.x * 0.5f, screenPosition_.y - size.y * 0.5f, size.x, size.y};
}

glm::vec2 NavigationMarker::clearOfPanels(glm::vec2 p, glm::vec2 half, glm::vec2 lo, glm::vec2 hi) const {
    if (keepClearOf.empty()) return p;
    // The places the icon's centre may not be: each rect grown by half the icon.
    std::vector<UiRect> zones;
    zones.reserve(keepClearOf.size());
    for (const UiRect& r : keepClearOf)
        if (r.width > 0.0f && r.height > 0.0f)
            zones.push_back({r.x - half.x, r.y - half.y, r.width + 2.0f * half.x, r.height + 2.0f * half.y});
    auto blocked = [&](glm::vec2 q) {
        for (const UiRect& z : zones)
            if (q.x > z.x && q.x < z.x + z.width && q.y > z.y && q.y < z.y + z.height) return true;
        return false;
    };
    if (!blocked(p)) return p;
    // The nearest clear point just outside a zone's side or corner, kept in the window's inset.
    constexpr float kNudge = 1.0f;
    glm::vec2 best = p;
    float bestDistance = std::numeric_limits<float>::max();
    for (const UiRect& z : zones) {
        const float xs[] = {z.x - kNudge, p.x, z.x + z.width + kNudge};
        const float ys[] = {z.y - kNudge, p.y, z.y + z.height + kNudge};
        for (float x : xs)
            for (float y : ys) {
                const glm::vec2 q = glm::clamp(glm::vec2(x, y), lo, hi);
                const float d = glm::distance(q, p);
                if (d < bestDistance && !blocked(q)) {
                    best = q;
                    bestDistance = d;
                }
            }
    }
    return best;
}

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
    root.getComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    root.getComponent<RectTransform>()->growsWithText = true;  // its distance reads at the player's size
    // First on its canvas, so panels and controls drawn on the same canvas cover it.
    root.transform().setSiblingIndex(0);
    iconImage_ = &createImage(s, root, "Icon", UiPlace::fill(), color, icon);
    iconImage_->raycastTarget = false;
    const glm::vec2 pointerSize = iconSize * 0.6f;
    pointer_ = &createImage(s, root, "Pointer", UiPlace::at({0.5f, 0.5f}, pointerSize), color,
                            arrowTexture({0.0f, -1.0f}));
    pointer_->raycastTarget = false;
    pointer_->rectTransform()->pivot = {0.5f, 0.5f};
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
    onScreen_ = !behind && p.x >= 0.0f && p.y >= 0.0f && p.x <= window.x && p.y <= window.y;
    glm::vec2 toward = p - centre;
    if (behind) {
        // Across the camera (its right) and how far back, seen from above: a target behind points
        // down the screen and to its side, so it never sits at the top, which reads as ahead.
        const glm::vec3 local =
            glm::inverse(cam->transform().rotation()) * (world - cam->transform().position());
        toward = {local.x, std::max(-local.z, 0.0f)};
    }
    if (glm::length(toward) < 1e-3f) toward = {0.0f, 1.0f};
    pointing_ = glm::normalize(toward);
    if (!onScreen_) {
        // Along the direction from the centre, to the inset edge.
        const glm::vec2 half = (hi - lo) * 0.5f;
        const float tx = std::fabs(pointing_.x) > 1e-6f ? half.x / std::fabs(pointing_.x) : 1e9f;
        const float ty = std::fabs(pointing_.y) > 1e-6f ? half.y / std::fabs(pointing_.y) : 1e9f;
        p = centre + pointing_ * std::min(tx, ty);
    }
    p.y = std::max(p.y, topMargin * scale);
    // Out of the panels; the distance beneath the icon counts as part of it.
    const glm::vec2 half = iconSize * scale * 0.5f + glm::vec2(0.0f, showDistance ? 21.0f * scale : 0.0f);
    p = clearOfPanels(p, half, lo, glm::max(hi, lo));
    screenPosition_ = p;

    const glm::vec3 from = distanceFrom ? distanceFrom->transform().position() : cam->transform().position();
    distance_ = glm::distance(from, marked->transform().position());
    distanceText_ = showDistance ? formatDistance(distance_) : std::string();

    SceneObject* root = root_.get();
    if (!root->activeSelf()) root->setActive(true);
    auto* rt = root->getComponent<RectTransform>();
    rt->anchoredPosition = {p.x / scale, (window.y - p.y) / scale};
    rt->sizeDelta = iconSize;
    if (Image* pointer = pointer_.get()) {
        pointer->object().setActive(!onScreen_);
        // Canvas units have y up; the pointer sits on the icon's rim towards the target.
        const glm::vec2 dir{pointing_.x, -pointing_.y};
        pointer->rectTransform()->anchoredPosition = dir * (iconSize.x * 0.5f + iconSize.x * 0.22f);
        pointer->sprite = arrowTexture(pointing_);
    }
    if (Text* t = label_.get()) {
        // Over the icon while the arrow points down, so the arrow stays clear of it.
        const bool above = !onScreen_ && pointing_.y > 0.5f;
        RectTransform* lr = t->rectTransform();
        lr->anchorMin = lr->anchorMax = {0.5f, above ? 1.0f : 0.0f};
        lr->pivot = {0.5f, above ? 0.0f : 1.0f};
        lr->anchoredPosition = {0.0f, above ? 6.0f : -6.0f};
    }
    if (Image* img = iconImage_.get()) img->color = color;
    if (Text* t = label_.get()) t->setText(distanceText_);
    shown_ = true;
}

}  // namespace engine
