#include "content/hud/boarding_hint.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/render/camera.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/boarding/bike_enter_exit_system.h"

namespace courier::content {

bool BoardingHint::done() const {
    return engine().settings().getInt(kDoneKey, 0) == 1;
}

void BoardingHint::hide() {
    target_ = -1;
    if (hint) hint->setActive(false);
    if (marker) marker->object().setActive(false);
}

void BoardingHint::onFrame() {
    BikeEnterExitSystem* b = boarding.get();
    if (!b) return hide();
    if (b->IsPlayerOnBike()) {
        if (!done()) {
            engine().settings().setInt(kDoneKey, 1);
            engine().settings().flush();
        }
        return hide();
    }
    // After the first ride only the marker is left, for a rider close to a bike but not in its
    // reach (from behind, beside the box looks like beside the bike), while getting on is allowed.
    const bool firstRun = !done();
    if (!firstRun && b->blockEnterButtonUntilMissionComplete) return hide();
    // A pause or result panel is up: the hint waits under it.
    if (engine().timeScale() <= 0.0f) return hide();
    engine::SceneObject* player = b->activePlayer();
    engine::Camera* cam = engine::Camera::main(engine());
    if (!player || !cam) return hide();

    // The nearest parked bike that stands in the world.
    const glm::vec3 from = player->transform().position();
    float best = std::numeric_limits<float>::infinity();
    int index = -1;
    glm::vec3 at{0.0f};
    for (size_t i = 0; i < b->bikes.size(); ++i) {
        engine::SceneObject* dummy = b->bikes[i].dummyBike.get();
        if (!dummy || !dummy->activeInHierarchy()) continue;
        const glm::vec3 p = dummy->transform().position();
        const float d = glm::distance(p, from);
        if (d < best) {
            best = d;
            index = int(i);
            at = p;
        }
    }
    if (index < 0) return hide();
    const float reach = b->bikes[size_t(index)].interactionDistance;
    if (!firstRun && (best < reach || best > nearDistance)) return hide();
    target_ = index;
    // Beside the bike the get-on control says it with its own label: one prompt, not two.
    const engine::SceneObject* offer = b->enterButtonUI.get();
    const bool offered = offer && offer->activeInHierarchy();
    if (hint) hint->setActive(firstRun && !offered);
    // The get-on key is the player's own binding; "GET ON" stays on one line when the hint wraps.
    if (line && firstRun && !offered) {
        const std::string_view key = engine::keyName(b->enterKey);
        line->setText(
            b->nearestBikeIndex >= 0
                ? fmt::format("Press {} or tap GET\u00A0ON to ride", key)
                : fmt::format("Walk to your bike at the yellow marker, then press {} or tap GET\u00A0ON",
                              key));
    }
    engine::RectTransform* rt = marker.get();
    if (!rt) return;
    engine::Canvas* canvas = rt->canvas();
    if (!canvas) return;
    rt->object().setActive(true);
    const glm::vec2 window = engine().input().windowSize;
    glm::vec3 s = cam->worldToScreen(at + glm::vec3(0.0f, 1.6f, 0.0f), window);
    glm::vec2 p{s.x, s.y};
    if (s.z <= 0.0f) {
        // Behind the camera: mirror it and push it to the bottom edge, the way to turn.
        p = glm::vec2(window.x - s.x, window.y);
    }
    const float k = canvas->scaleFactor();
    const float top = topBand * k;
    p.x = std::clamp(p.x, edge, std::max(edge, window.x - edge));
    p.y = std::clamp(p.y, top, std::max(top, window.y - edge));
    // The marker is anchored at the canvas's bottom-left, in canvas units.
    rt->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt->anchoredPosition = {p.x / k, (window.y - p.y) / k};
    if (distance) distance->setText(fmt::format("{} m", int(std::lround(best))));
}

}  // namespace courier::content
