/*
 * Builds the banner's canvas, strip and text after a frame, in whatever scene is active, and does
 * nothing more while root_ is set.
 */
#include "app/notice.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"

namespace courier::app {

void NoticeBanner::afterFrame(engine::Engine& engine, float) {
    if (root_) return;
    engine::Scene& s = engine.activeScene();
    // Above the game's screens and its advertisements.
    engine::Canvas& canvas = engine::createCanvas(s, "NoticeBanner", 32000);
    engine::SceneObject& root = canvas.object();
    engine::UiPlace strip = engine::UiPlace::at({0.5f, 1.0f}, {1800.0f, 70.0f}, {0.0f, -10.0f});
    // Anchor and pivot are both at the top edge, so the 70-unit strip hangs from 10 to 80 units
    // below the top.
    strip.pivot = {0.5f, 1.0f};
    engine::Image& back = engine::createImage(s, root, "Strip", strip, glm::vec4(0.55f, 0.05f, 0.05f, 0.9f));
    back.raycastTarget = false;
    engine::Text& line = engine::createText(s, back.object(), "Text", engine::UiPlace::fill(), text_, 30.0f);
    line.raycastTarget = false;
    line.bestFit = true;
    line.bestFitMinSize = 16.0f;
    line.bestFitMaxSize = 30.0f;
    // The canvas was created in the active scene, so it must be kept explicitly to outlive it.
    engine.keepAcrossLoads(root);
    root_ = &root;
}

}  // namespace courier::app
