/*
 * Assembles a simple screen from a setup record: camera and canvas first, then the texts, the
 * controller, the optional buttons and the loading panel. The controller must exist before the
 * buttons, because their clicks are bound to it by operation name.
 */
#include "content/scenes/plain_screen_builder.h"

#include "content/scenes/screen_common.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace courier::content {

// Navigation values are copied to the controller even when the matching button is left out, so
// hasPlay and hasBack affect only what is drawn and clickable. The returned reference belongs to
// the scene.
PlainScreen& buildPlainScreen(engine::Scene& scene, const PlainScreenSetup& setup) {
    using engine::UiPlace;
    addScreenCamera(scene);
    auto& canvas = addScreenCanvas(scene);
    addTitle(scene, canvas, setup.title);
    engine::createText(scene, canvas, "Subtitle", UiPlace::at({0.5f, 0.5f}, {1500, 200}, {0, 80}), setup.subtitle,
                       44.0f, engine::TextAnchor::MiddleCenter, palette::text);
    if (setup.cashLabel) addCashLabel(scene, canvas, UiPlace::at({1.0f, 1.0f}, {360, 90}, {-40, -40}));

    auto& screen = scene.create("Screen").addComponent<PlainScreen>();
    screen.NextScene = setup.next;
    screen.PreviousScene = setup.previous;
    screen.PlayDelay = setup.playDelay;
    screen.BackDelay = setup.backDelay;
    screen.PlayLoad = setup.playLoad;
    screen.BackLoad = setup.backLoad;
    screen.AutoPlayAfter = setup.autoPlayAfter;
    screen.onPlay = setup.onPlay;

    if (setup.hasPlay) {
        auto& play = engine::createButton(scene, canvas, "PlayButton", UiPlace::at({0.5f, 0.0f}, {420, 130}, {0, 180}),
                                          setup.playLabel, palette::button);
        // With the pivot in the middle, the offset of 180 is measured to the button's centre: at
        // 130 high it spans 115 to 245 above the bottom edge.
        play.object().getComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
        bindClick(play, screen, "PlayBtn");
    }
    if (setup.hasBack) {
        auto& back = engine::createButton(scene, canvas, "BackButton", UiPlace::at({0.0f, 0.0f}, {260, 110}, {50, 50}),
                                          "Back", palette::quietButton);
        bindClick(back, screen, "BackBtn");
    }
    // Last, so it covers the buttons while the next screen loads.
    screen.LoadingScreen = &addLoadingPanel(scene, canvas);
    return screen;
}

}  // namespace courier::content
