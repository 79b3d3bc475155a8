/*
 * Walks the live scene and turns each broken layout rule into one line of `LayoutReport::faults`.
 * `auditLayout` gathers the areas to keep clear, then the controls a tap reaches, then the labels
 * drawn; the panel check and the text growth check both reuse that label list. Rectangles are
 * compared in window pixels, mostly after being cut to the clipping frames above them. The growth
 * check must stay last, because it changes the UI's text scale and lays boxes out again before
 * putting the scale back.
 */
#include "layout_audit.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/services/house_ads_overlay.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/fit_in_parent.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_system.h"

namespace courier::test {
namespace {

// Rounds to whole pixels for the message only: a width of 100.6 prints as 101, so printed numbers
// can differ slightly from those compared.
std::string describe(const engine::UiRect& r) {
    return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.width, r.height);
}

// An object counts as under itself. A null root matches nothing, so without an ads overlay no
// object is left out.
bool under(const engine::SceneObject& o, const engine::SceneObject* root) {
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (p == root) return true;
    return false;
}

// Drawn at all: no group above it fades it out.
bool visible(const engine::SceneObject& o) {
    // Starts at the object itself. Each group is tested alone and only an alpha of zero or less
    // hides, so a group at 0.01 still counts as drawn.
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (auto* g = p->getComponent<engine::CanvasGroup>(); g && g->alpha <= 0.0f) return false;
    return true;
}

// The part of the window the frames above `o` that clip (scrolling pages) let show; the whole
// window when none does.
engine::UiRect shownArea(const engine::SceneObject& o, glm::vec2 window) {
    // The walk starts at the parent, so a mask on `o` cuts its children but not `o`.
    glm::vec2 lo{0.0f}, hi = window;
    for (const engine::SceneObject* p = o.parent(); p; p = p->parent())
        if (auto* m = p->getComponent<engine::RectMask>(); m && m->enabled()) {
            const engine::UiRect r = engine::layoutOf(*p).windowRect();
            lo = glm::max(lo, r.min());
            hi = glm::min(hi, r.max());
        }
    // Frames that do not meet would give a negative size. With frames at x 100 to 500 and 600 to
    // 900, lo is 600 and hi 500; hi is raised to 600 and the width becomes 0.
    hi = glm::max(hi, lo);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rectangles that do not meet give a width or height of zero, which `intersects` never counts as
// an overlap.
engine::UiRect clipped(const engine::UiRect& r, const engine::UiRect& area) {
    const glm::vec2 lo = glm::max(r.min(), area.min()), hi = glm::max(glm::min(r.max(), area.max()), lo);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Window pixels per em of each label, at the UI system's current text scale.
float drawnPixels(const engine::Text& t) {
    return t.usedFontSize() * engine::layoutOf(t.object()).pixelScale().y;
}

// Applies the fit at once, so labels can be measured right after a change of text scale without
// stepping a frame.
void fitAll(engine::Engine& engine) {
    for (engine::FitInParent* f : engine.findObjectsOfType<engine::FitInParent>())
        if (f->isActiveAndEnabled()) f->apply();
}

bool inside(const engine::UiRect& r, glm::vec2 window) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= window.x + 0.5f &&
           r.y + r.height <= window.y + 0.5f;
}

// Half a pixel of slack on each side, so a layer that rounding leaves at 0.4 still counts as full.
bool fillsWindow(const engine::SceneObject& o, glm::vec2 window) {
    const engine::UiRect r = engine::layoutOf(o).windowRect();
    return r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= window.x - 0.5f &&
           r.y + r.height >= window.y - 0.5f;
}

// The highest object above `o` (or `o`) that neither is a canvas nor fills the window: the piece
// of the screen it belongs to. Null when `o` is drawn on a full-window layer (a dim, a loading
// screen) or under an object allowed to cover the rest.
const engine::SceneObject* pieceOf(const engine::SceneObject& o, glm::vec2 window, const LayoutRules& rules) {
    // Overwritten on the way up, so the last one kept is the highest. A label in a badge in a top
    // bar, below a full-window holder without an image, belongs to the top bar.
    const engine::SceneObject* piece = nullptr;
    for (const engine::SceneObject* p = &o; p; p = p->parent()) {
        // Matches by prefix: "Card" also covers "Card 2", and an empty entry would match every
        // object. It is tested before the canvas stop, so a canvas can be named too.
        for (const std::string& name : rules.mayCover)
            if (p->name().rfind(name, 0) == 0) return nullptr;
        if (p->getComponent<engine::Canvas>()) break;
        if (fillsWindow(*p, window)) {
            // Only a full-window object with an active image is a layer that may cover the rest. A
            // bare full-window holder is passed over and the climb goes on.
            if (auto* image = p->getComponent<engine::Image>(); image && image->isActiveAndEnabled())
                return nullptr;
            continue;
        }
        piece = p;
    }
    return piece;
}

// Compares panels with panels and panels with labels, never labels with each other. Two drawings
// of the same piece may overlap freely, as a button does with its own background.
template <class Fault>
void checkPanelsApart(engine::Engine& engine, const LayoutRules& rules,
                      const std::vector<engine::Text*>& labels, const engine::SceneObject* overlayRoot,
                      Fault&& fault) {
    const glm::vec2 window = engine.input().windowSize;
    struct Drawn {
        const engine::SceneObject* object;
        const engine::SceneObject* piece;
        engine::UiRect rect;
        bool control;
    };
    auto inset = [](engine::UiRect r) {  // edges that only touch do not count
        // Both rectangles lose a pixel per side, so an overlap must exceed two pixels to count: 0
        // to 100 and 98 to 200 become 1 to 99 and 99 to 199, which only touch. Faults print these
        // smaller rectangles.
        return engine::UiRect{r.x + 1.0f, r.y + 1.0f, r.width - 2.0f, r.height - 2.0f};
    };
    std::vector<Drawn> panels, texts;
    for (engine::Image* image : engine.findObjectsOfType<engine::Image>()) {
        const engine::SceneObject& o = image->object();
        if (!image->isActiveAndEnabled() || image->color.a < rules.panelAlpha || under(o, overlayRoot) ||
            !visible(o))
            continue;
        const engine::SceneObject* piece = pieceOf(o, window, rules);
        if (!piece) continue;
        const engine::UiRect r = clipped(image->rect(), shownArea(o, window));
        // A panel scrolled out of its frame has no area left and cannot cover anything.
        if (r.width <= 0 || r.height <= 0) continue;
        panels.push_back({&o, piece, inset(r), o.getComponent<engine::Selectable>() != nullptr});
    }
    for (engine::Text* t : labels)
        if (const engine::SceneObject* piece = pieceOf(t->object(), window, rules))
            texts.push_back(
                {&t->object(), piece, inset(clipped(t->inkRect(), shownArea(t->object(), window))), false});
    for (size_t i = 0; i < panels.size(); ++i) {
        const Drawn& a = panels[i];
        // Starting after `i` reports each pair once.
        for (size_t j = i + 1; j < panels.size(); ++j) {
            const Drawn& b = panels[j];
            // Two controls meeting are reported with the controls.
            if (a.piece != b.piece && !(a.control && b.control) && intersects(a.rect, b.rect))
                fault(fmt::format("panel {} {} and panel {} {} overlap", a.object->name(), describe(a.rect),
                                  b.object->name(), describe(b.rect)));
        }
        for (const Drawn& l : texts)
            if (a.piece != l.piece && intersects(a.rect, l.rect))
                fault(fmt::format("panel {} {} and label {} {} overlap", a.object->name(), describe(a.rect),
                                  l.object->name(), describe(l.rect)));
    }
}

}  // namespace

// The comparisons are strict: 0 to 10 and 10 to 20 do not intersect, and a rectangle without area
// meets nothing.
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
    // A copy, so the caller's areas join the check without appearing among the report's banners.
    std::vector<std::pair<std::string, engine::UiRect>> clear = out.banners;
    clear.insert(clear.end(), rules.keepClear.begin(), rules.keepClear.end());
    auto fault = [&](std::string line) { out.faults.push_back(std::move(line)); };

    // Controls: the ones a tap on their centre reaches.
    auto* ui = engine.system<engine::UiSystem>();
    std::vector<const engine::SceneObject*> reachedObjects;
    for (engine::Selectable* b : engine.findObjectsOfType<engine::Selectable>()) {
        // Without a UI system nothing can be tapped, so no control is listed. The overlay's own
        // controls are not audited.
        if (!b->object().activeInHierarchy() || under(b->object(), overlayRoot) || !ui) continue;
        const engine::UiRect r = b->rect();
        engine::Graphic* hit = ui->raycast(engine, r.center());
        bool reached = false;
        // The tap may land on a child, such as a button's caption, so the climb from the hit looks
        // for the control. A control covered by something else is left out of `reachable` without
        // a fault; tests ask `reached` for it.
        for (engine::SceneObject* o = hit ? &hit->object() : nullptr; o && !reached; o = o->parent())
            reached = o == &b->object();
        if (!reached) continue;
        out.reachable.emplace_back(b->object().name(), r);
        reachedObjects.push_back(&b->object());
    }
    // A control in a scrolling page counts where the page shows it.
    std::vector<engine::UiRect> shown;
    // Runs parallel to `out.reachable` and `reachedObjects`; the same index must mean the same
    // control in all three.
    for (size_t i = 0; i < out.reachable.size(); ++i)
        shown.push_back(clipped(out.reachable[i].second, shownArea(*reachedObjects[i], window)));
    for (size_t i = 0; i < out.reachable.size(); ++i) {
        const auto& [name, whole] = out.reachable[i];
        const engine::UiRect& r = shown[i];
        if (!inside(r, window)) fault(fmt::format("control {} {} runs out of the window", name, describe(r)));
        // Measures the whole control, so a button half scrolled away is not called small. The
        // shorter side decides: 120x36 fails the default of 40.
        if (std::min(whole.width, whole.height) < rules.minControlPixels)
            fault(fmt::format("control {} {} is too small for a finger", name, describe(whole)));
        for (const auto& [zone, z] : clear)
            if (intersects(r, z)) fault(fmt::format("control {} {} lies under {}", name, describe(r), zone));
        for (size_t j = i + 1; j < out.reachable.size(); ++j)
            if (intersects(r, shown[j]))
                fault(fmt::format("control {} overlaps {}", name, out.reachable[j].first));
    }

    // Labels: every text drawn on screen.
    std::vector<engine::Text*> labels;
    for (engine::Text* t : engine.findObjectsOfType<engine::Text>()) {
        const engine::SceneObject& o = t->object();
        if (!t->isActiveAndEnabled() || t->text.empty() || t->color.a <= 0.0f) continue;
        if (under(o, overlayRoot) || !visible(o)) continue;
        const engine::UiRect area = shownArea(o, window);
        // Uses the area of the drawn letters, not the label's box, which may be far larger than
        // its text.
        if (!intersects(t->inkRect(), area)) continue;  // scrolled out of its page
        labels.push_back(t);
        ++out.labelsChecked;
        const std::string what = fmt::format("label {} '{}'", o.name(), t->text);
        if (!t->fitsWhole()) {
            const engine::TextLayout& l = t->layout();
            fault(fmt::format("{} does not fit its rect whole: {:.0f}x{:.0f} px at {:.0f} px in {}{}", what,
                              l.size.x, l.size.y, l.pixelSize, describe(t->rectTransform()->rect()),
                              l.brokeWord ? ", a word split" : ""));
        }
        const engine::UiRect ink = clipped(t->inkRect(), area);
        const float px = drawnPixels(*t);
        // The small allowance keeps a label at exactly the minimum from failing through float
        // rounding.
        if (px < rules.minTextPixels - 0.01f) fault(fmt::format("{} is drawn {:.1f} px high", what, px));
        if (!inside(ink, window)) fault(fmt::format("{} {} runs out of the window", what, describe(ink)));
        for (const auto& [zone, z] : clear)
            if (intersects(ink, z)) fault(fmt::format("{} {} lies under {}", what, describe(ink), zone));
    }

    if (rules.panelsApart) checkPanelsApart(engine, rules, labels, overlayRoot, fault);

    // Grown text: each label against itself at the normal size, with every box laid out again
    // for it (the boxes that shrink to fit their parents too), then the player's size restored.
    const float k = ui ? ui->textScale() : 1.0f;
    if (k > 1.0f && !labels.empty()) {
        std::vector<float> grown;
        // Taken before the scale changes; afterwards these sizes could no longer be read.
        for (engine::Text* t : labels) grown.push_back(drawnPixels(*t));
        ui->setTextScale(1.0f);
        fitAll(engine);
        for (size_t i = 0; i < labels.size(); ++i) {
            const float normal = drawnPixels(*labels[i]);
            // At k = 1.5 and the default share of 0.95, a label 20 px high at normal size must
            // reach 28.5 px; at 28 it is reported.
            if (grown[i] < normal * k * rules.minGrowth)
                fault(
                    fmt::format("label {} '{}' is drawn {:.1f} px high at {:.0f} %, {:.1f} px at 100 %: "
                                "shrunk back, not grown",
                                labels[i]->object().name(), labels[i]->text, grown[i], k * 100.0f, normal));
        }
        ui->setTextScale(k);
        // The boxes were fitted for the normal size, so they must be fitted again after the scale
        // is back, or the caller would go on with a mixed layout.
        fitAll(engine);
    }
    return out;
}

}  // namespace courier::test
