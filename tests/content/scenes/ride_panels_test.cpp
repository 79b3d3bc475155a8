// The out-of-fuel panel as a rider meets it, on the test track and in the city: every control
// outside the panel stays clear of it, on a desktop window and on a phone.
#include "content/scenes/catalogue.h"
#include "content/scenes/play_helpers.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/bike/bike_fuel_system.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

// Loads the play scenes, gets them into a state a rider meets, and inspects the rects, visibility
// and images of the controls found there. The fixture registers the scenes and sets up the UI once
// per test. JN_HiddenData is shared and read across scene loads, so the tests write their choices
// to it before calling loadSceneNow. Frames are stepped after a load or a change of state, before
// objects are looked up or measured.
class RidePanels : public TestWorld {
  protected:
    RidePanels() {
        content::registerScenes(engine, 1);
        ensureUi(engine);
    }
};

// The comparisons are strict, so rects that merely touch do not intersect: one from x 0 with width
// 10 and one starting at x 10 fail the test 10 < 10.
bool intersects(const engine::UiRect& a, const engine::UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The walk starts at the object itself, so root counts as being under root; it ends when a parent
// is null.
bool under(const engine::SceneObject& o, const engine::SceneObject& root) {
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

TEST_F(RidePanels, TheOutOfFuelPanelCoversNoOtherControl) {
    for (glm::vec2 window : {glm::vec2(1280, 720), glm::vec2(2400, 1080)})
        for (const char* scene : {"TestTrack", "ZV_PlayGame"}) {
            SCOPED_TRACE(std::string(scene) + " " + std::to_string(int(window.x)));
            // The window size is set before the load, so the scene is built and laid out at this
            // size.
            engine.input().windowSize = window;
            JN_HiddenData::instance.CurrentMission = 0;
            // A rider who has run dry has long put the how-to-play card away.
            JN_HiddenData::instance.setInt(content::kHowToPlayKey, 1);
            ASSERT_TRUE(engine.loadSceneNow(scene));
            stepFrames(2);
            // Boarding is optional here: a scene without the system goes straight on to the search
            // for an active tank.
            if (auto* boarding = engine.findObjectOfType<BikeEnterExitSystem>()) {
                boarding->EnterBike(0);
                stepFrames(3);
            }
            BikeFuelSystem* tank = nullptr;
            for (BikeFuelSystem* f : engine.findObjectsOfType<BikeFuelSystem>())
                if (f->object().activeInHierarchy()) tank = f;
            ASSERT_NE(tank, nullptr);
            // Shown as a dry tank shows it; the tank's own emptying is tested with the fuel.
            engine::SceneObject* panel = tank->lowFuelPanel.get();
            ASSERT_NE(panel, nullptr);
            // Activating the panel is not enough if an ancestor is inactive, hence the
            // activeInHierarchy check after the frames that let the layout settle.
            panel->setActive(true);
            stepFrames(2);
            ASSERT_TRUE(panel->activeInHierarchy());
            const engine::UiRect area = panel->getComponent<engine::RectTransform>()->rect();
            int others = 0;
            for (engine::Selectable* b : engine.findObjectsOfType<engine::Selectable>()) {
                // The panel's own controls would naturally overlap it, and hidden ones cannot be
                // covered, so neither kind is compared.
                if (!b->object().activeInHierarchy() || under(b->object(), *panel)) continue;
                ++others;
                EXPECT_FALSE(intersects(b->rect(), area)) << b->object().name() << " lies under the panel";
            }
            // Without this count the test would pass when the search found nothing to compare; at
            // least four outside controls are required.
            EXPECT_GT(others, 3);
        }
}

// The engine-start control is there only while the engine is off, and says what it does.
TEST_F(RidePanels, TheEngineStartShowsOnlyWhileTheEngineIsStopped) {
    JN_HiddenData::instance.CurrentMission = 0;
    JN_HiddenData::instance.setInt(content::kHowToPlayKey, 1);
    ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
    stepFrames(2);
    auto* boarding = engine.findObjectOfType<BikeEnterExitSystem>();
    ASSERT_NE(boarding, nullptr);
    boarding->EnterBike(0);
    stepFrames(3);
    // A missing object also reads as not shown. The ASSERT_TRUE further down is what proves that
    // the name exists.
    auto shown = [&] {
        engine::SceneObject* o = engine.findAnywhere("RaceButton", true);
        return o && o->activeInHierarchy();
    };
    EXPECT_FALSE(shown()) << "a running engine needs no start";
    BikeFuelSystem* tank = nullptr;
    for (BikeFuelSystem* f : engine.findObjectsOfType<BikeFuelSystem>())
        if (f->object().activeInHierarchy()) tank = f;
    ASSERT_NE(tank, nullptr);
    // The engine is stopped through the tank without draining it, so the later press still finds
    // fuel to start with.
    tank->EnableBikeMovement(false);
    stepFrames(2);
    ASSERT_TRUE(shown());
    const auto* label = engine.findAnywhere("RaceButton")->transform().findDeep("Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->object().getComponent<engine::Text>()->text, "START ENGINE");
    ASSERT_TRUE(pressButton(engine, "RaceButton"));
    stepFrames(2);
    EXPECT_FALSE(shown()) << "with fuel the press starts the engine";
}

// The ride's controls and cards in the menus' look: rounded faces and bold labels throughout.
TEST_F(RidePanels, ThePlayControlsHaveTheMenusRoundedLook) {
    JN_HiddenData::instance.CurrentMission = 0;
    ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
    stepFrames(2);
    int buttons = 0;
    for (const char* canvas : {"HUD", "BoardingHUD"}) {
        engine::SceneObject* root = engine.findAnywhere(canvas, true);
        ASSERT_NE(root, nullptr) << canvas;
        for (engine::Button* b : root->getComponentsInChildren<engine::Button>(true)) {
            SCOPED_TRACE(b->object().name());
            ++buttons;
            const auto* face = b->object().getComponent<engine::Image>();
            ASSERT_NE(face, nullptr);
            EXPECT_NE(face->sprite, nullptr) << "a square face";
            const engine::Transform* label = b->object().transform().findDeep("Text");
            // A label is optional: a button without a Text object or component is checked for its
            // face only.
            if (const auto* text = label ? label->object().getComponent<engine::Text>() : nullptr) {
                EXPECT_EQ(text->fontStyle, engine::FontStyle::Bold) << "a thin label";
            }
        }
    }
    // The count runs over both canvases together, so at least 16 buttons must have been checked.
    EXPECT_GT(buttons, 15);
    for (const char* card : {"Cash", "MissionPanel", "LowFuelPanel", "CrashPanel", "NitroGauge"}) {
        SCOPED_TRACE(card);
        engine::SceneObject* o = engine.findAnywhere(card, true);
        const engine::Transform* back = o ? o->transform().findDeep("Background") : nullptr;
        // The card's own Image is preferred, then the one on a descendant named Background. If
        // neither exists the pointer is null and the assertion below stops the test.
        const auto* image = o && o->getComponent<engine::Image>() ? o->getComponent<engine::Image>()
                            : back ? back->object().getComponent<engine::Image>()
                                   : nullptr;
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->sprite, nullptr);
    }
}

}  // namespace
}  // namespace courier::test
