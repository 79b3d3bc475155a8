#include "layout_audit.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/services/house_ads_overlay.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_system.h"

namespace courier::test {
namespace {

std::string describe(const engine::UiRect& r) {
    return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.width, r.height);
}

bool under(const engine::SceneObject& o, const engine::SceneObject* root) {
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (p == root) return true;
    return false;
}

// Drawn at all: no group above it fades it out.
bool visible(const engine::SceneObject& o) {
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (auto* g = p->getComponent<engine::CanvasGroup>(); g && g->alpha <= 0.0f) return false;
    return true;
}

bool inside(const engine::UiRect& r, glm::vec2 window) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= window.x + 0.5f &&
           r.y + r.height <= window.y + 0.5f;
}

}  // namespace

bool intersects(const engine::UiRect& a, const engine::UiRect& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width &&
           b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool LayoutReport::reached(const std::string& name) const {
    return std::any_of(reachable.begin(), reachable.end(), [&](auto& r) { return r.first == name; });
}

bool LayoutReport::bannerShown(const std::string& name) const {
    return std::any_of(banners.begin(), banners.end(), [&](auto& r) { return r.first == name; });
}

LayoutReport auditLayout(engine::Engine& engine, const LayoutRules& rules) {
    LayoutReport out;
    const glm::vec2 window = engine.input().windowSize;
    auto* overlay = engine.system<engine::HouseAdsOverlay>();
    const engine::SceneObject* overlayRoot = overlay ? overlay->root() : nullptr;
    for (const char* b : {"HouseBannerLeft", "HouseBannerRight", "HouseRectBanner"}) {
        auto* o = engine.findAnywhere(b, true);
        if (o && o->activeInHierarchy())
            out.banners.emplace_back(b, o->getComponent<engine::RectTransform>()->rect());
    }
    std::vector<std::pair<std::string, engine::UiRect>> clear = out.banners;
    clear.insert(clear.end(), rules.keepClear.begin(), rules.keepClear.end());
    auto fault = [&](std::string line) { out.faults.push_back(std::move(line)); };

    // Controls: the ones a tap on their centre reaches.
    auto* ui = engine.system<engine::UiSystem>();
    for (engine::Selectable* b : engine.findObjectsOfType<engine::Selectable>()) {
        if (!b->object().activeInHierarchy() || under(b->object(), overlayRoot) || !ui) continue;
        const engine::UiRect r = b->rect();
        engine::Graphic* hit = ui->raycast(engine, r.center());
        bool reached = false;
        for (engine::SceneObject* o = hit ? &hit->object() : nullptr; o && !reached; o = o->parent())
            reached = o == &b->object();
        if (reached) out.reachable.emplace_back(b->object().name(), r);
    }
    for (size_t i = 0; i < out.reachable.size(); ++i) {
        const auto& [name, r] = out.reachable[i];
        if (!inside(r, window)) fault(fmt::format("control {} {} runs out of the window", name, describe(r)));
        if (std::min(r.width, r.height) < rules.minControlPixels)
            fault(fmt::format("control {} {} is too small for a finger", name, describe(r)));
        for (const auto& [zone, z] : clear)
            if (intersects(r, z)) fault(fmt::format("control {} {} lies under {}", name, describe(r), zone));
        for (size_t j = i + 1; j < out.reachable.size(); ++j)
            if (intersects(r, out.reachable[j].second))
                fault(fmt::format("control {} overlaps {}", name, out.reachable[j].first));
    }

    // Labels: every text drawn on screen.
    for (engine::Text* t : engine.findObjectsOfType<engine::Text>()) {
        const engine::SceneObject& o = t->object();
        if (!t->isActiveAndEnabled() || t->text.empty() || t->color.a <= 0.0f) continue;
        if (under(o, overlayRoot) || !visible(o)) continue;
        ++out.labelsChecked;
        const std::string what = fmt::format("label {} '{}'", o.name(), t->text);
        if (!t->fitsWhole()) {
            const engine::TextLayout& l = t->layout();
            fault(fmt::format("{} does not fit its rect whole: {:.0f}x{:.0f} px at {:.0f} px in {}{}", what,
                              l.size.x, l.size.y, l.pixelSize, describe(t->rectTransform()->rect()),
                              l.brokeWord ? ", a word split" : ""));
        }
        const engine::UiRect ink = t->inkRect();
        const float px = t->usedFontSize() * engine::layoutOf(o).pixelScale().y;
        if (px < rules.minTextPixels - 0.01f) fault(fmt::format("{} is drawn {:.1f} px high", what, px));
        if (!inside(ink, window)) fault(fmt::format("{} {} runs out of the window", what, describe(ink)));
        for (const auto& [zone, z] : clear)
            if (intersects(ink, z)) fault(fmt::format("{} {} lies under {}", what, describe(ink), zone));
    }
    return out;
}

}  // namespace courier::test
