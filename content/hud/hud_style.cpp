#include "content/hud/hud_style.h"

#include <algorithm>
#include <string_view>

#include "content/ui/menu_style.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace courier::content {

namespace {

// The HUD's cards: panels a player reads, not pictures or bars.
constexpr std::string_view kCards[] = {
    "Cash",         "Timer",        "TaskImage",     "MissionPanel", "NoOrderPanel",   "CrashPanel",
    "LowFuelPanel", "BoardingHint", "HowToPlayHint", "Card",         "PickupRingHint",
};

void round(engine::Image& image, float radius) {
    if (image.sprite) return;  // a picture of its own
    const auto* rect = image.object().getComponent<engine::RectTransform>();
    // A control that fills its holder takes the holder's size.
    const engine::Transform* up = image.object().transform().parent();
    const auto* holder = up ? up->object().getComponent<engine::RectTransform>() : nullptr;
    const bool fills = rect->anchorMin != rect->anchorMax;
    const glm::vec2 size = fills && holder ? holder->sizeDelta : rect->sizeDelta;
    const float r = std::max(6.0f, std::min(radius, std::min(size.x, size.y) * 0.5f));
    // A sliced sprite fits any size, so a card that stretches is rounded too.
    image.sprite = menu::roundedSprite(glm::max(size, glm::vec2(2.0f * r + 2.0f)), r);
}

void walk(engine::Transform& t) {
    engine::SceneObject& o = t.object();
    if (o.getComponent<engine::Button>()) {
        if (auto* face = o.getComponent<engine::Image>()) round(*face, 24.0f);
        if (engine::Transform* label = t.findDeep("Text"))
            if (auto* text = label->object().getComponent<engine::Text>())
                text->fontStyle = engine::FontStyle::Bold;
    } else if (o.name().ends_with("Gauge")) {
        // A gauge's track and its fill, with the label in bold over them.
        if (auto* track = o.getComponent<engine::Image>()) round(*track, 23.0f);
        if (engine::Transform* fill = t.findDeep("Fill"))
            if (auto* image = fill->object().getComponent<engine::Image>()) round(*image, 23.0f);
        if (engine::Transform* label = t.findDeep("Label"))
            if (auto* text = label->object().getComponent<engine::Text>())
                text->fontStyle = engine::FontStyle::Bold;
    } else if (std::find(std::begin(kCards), std::end(kCards), o.name()) != std::end(kCards)) {
        // A panel drawn by its "Background" child is rounded there.
        engine::Image* card = o.getComponent<engine::Image>();
        if (!card)
            if (engine::Transform* back = t.findDeep("Background"))
                card = back->object().getComponent<engine::Image>();
        if (card) round(*card, 24.0f);
    }
    for (engine::Transform* c : t.children()) walk(*c);
}

}  // namespace

void styleHud(engine::SceneObject& hud) {
    walk(hud.transform());
}

}  // namespace courier::content
