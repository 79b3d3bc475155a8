/*
 * Sets up a world in which widgets can be created at once under root(). The constructor sets the
 * window size first, then brings up the UI system and the canvas, so those pointers are already
 * valid when a test body starts.
 */
#pragma once
// A test world with a UI system and one canvas on a 1920x1080 window.
#include "test_world.h"
#include "ui_helpers.h"

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"

namespace courier::test {

class UiTest : public TestWorld {
  protected:
    UiTest() {
        engine.input().windowSize = {1920.0f, 1080.0f};
        ui = &ensureUi(engine);
        canvas = &engine::createCanvas(scene(), "Canvas");
    }
    engine::Scene& scene() { return engine.activeScene(); }
    engine::SceneObject& root() { return canvas->object(); }

    // A button that counts its events.
    struct Counts {
        int clicks = 0, presses = 0, releases = 0;
    };
    engine::Button& button(const std::string& name, engine::UiPlace place, Counts* counts,
                           engine::SceneObject* parent = nullptr) {
        auto& b = engine::createButton(scene(), parent ? *parent : root(), name, place);
        // With null nothing is subscribed. Otherwise the lambdas keep a copy of the pointer, so
        // the Counts object has to outlive every event the button can still send.
        if (counts) {
            b.onClick.subscribe([counts] { counts->clicks++; });
            b.onPress.subscribe([counts] { counts->presses++; });
            b.onRelease.subscribe([counts] { counts->releases++; });
        }
        return b;
    }

    engine::UiSystem* ui = nullptr;
    engine::Canvas* canvas = nullptr;
};

}  // namespace courier::test
