/*
 * Builds pieces of the play screen with the engine's UI factory and connects buttons to actions.
 * The builders add objects to the given scene and return a reference into it for the caller to
 * use. The click helpers subscribe to a button, either with an operation name or with a ready
 * callable.
 */
#include "content/ui/screen_common.h"

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progress/jn_cash_variations.h"

namespace courier::content {

engine::SceneObject& addScreenCanvas(engine::Scene& scene, const std::string& name, int sortOrder) {
    return engine::createCanvas(scene, name, sortOrder).object();
}

engine::SceneObject& addLoadingPanel(engine::Scene& scene, engine::SceneObject& canvas,
                                     const std::string& name) {
    auto& panel =
        engine::createImage(scene, canvas, name, engine::UiPlace::fill(), {0.02f, 0.03f, 0.06f, 0.97f});
    engine::createText(scene, panel.object(), "LoadingText", engine::UiPlace::at({0.5f, 0.5f}, {900, 120}),
                       "Loading...", 72.0f, engine::TextAnchor::MiddleCenter, palette::text);
    // Switched off last, with the text already under it, so activating this one object shows both.
    panel.object().setActive(false);
    return panel.object();
}

engine::Text& addCashLabel(engine::Scene& scene, engine::SceneObject& parent, const engine::UiPlace& place) {
    auto& box = engine::createImage(scene, parent, "Cash", place, {0.0f, 0.0f, 0.0f, 0.55f});
    // The box is only a backing, so it takes no pointer hits from controls it overlaps.
    box.raycastTarget = false;
    engine::createText(scene, box.object(), "CashSign", engine::UiPlace::at({0.0f, 0.5f}, {70, 70}, {16, 0}),
                       "$", 52.0f, engine::TextAnchor::MiddleCenter, palette::cash);
    auto& label = engine::createText(scene, box.object(), "CashText", engine::UiPlace::fill(), "0", 48.0f,
                                     engine::TextAnchor::MiddleRight, palette::cash);
    // The amount keeps 90 units clear for the sign, offset 16 and 70 wide (16 + 70 = 86).
    label.object().getComponent<engine::RectTransform>()->stretch(90, 0, 24, 0);
    auto& cash = label.object().addComponent<JN_CashVariations>();
    cash.CashText = &label;
    cash.cash = true;
    return label;
}

void bindClick(engine::Button& button, engine::Behaviour& target, std::string operation) {
    // Captures a Ref rather than the bare reference, so a click after the target is destroyed
    // finds it empty and does nothing.
    engine::Ref<engine::Behaviour> t(&target);
    button.onClick.subscribe([t, operation] {
        if (t) t->invoke(operation);
    });
}

void bindClick(engine::Button& button, std::function<void()> action) {
    button.onClick.subscribe(std::move(action));
}

}  // namespace courier::content
