/*
 * Checks where a navigation marker is drawn for a world-space target, and when it is drawn at all.
 * The fixture puts the camera, the canvas and the target in one scene; a test moves the target,
 * steps a frame and then reads the position in window pixels back from the component. Targets in
 * view are expected at their projected point, others at an edge margin. The last fixture builds
 * its scene without a canvas, to follow the marker until one arrives.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/widgets/navigation_marker.h"
#include "test_world.h"

namespace courier::test {
namespace {

// A camera at the origin looking down +Z, a 1920 x 1080 window and the HUD canvas.
class Marker : public TestWorld {
  protected:
    void SetUp() override {
        engine.input().windowSize = {1920.0f, 1080.0f};
        engine.build([&](engine::Scene& s) {
            auto& cam = s.create("Main Camera");
            cam.setTag("MainCamera");
            camera = &cam.addComponent<engine::Camera>();
            canvas = &engine::createCanvas(s, "HUD");
            target = &s.create("Door");
            marker = &target->addComponent<engine::NavigationMarker>();
            // With no offset the projected point is the target's own position, which keeps the
            // expected pixels simple: a target straight ahead lands at 1920 / 2, 1080 / 2.
            marker->worldOffset = glm::vec3(0.0f);
        });
        stepFrames(1);
    }
    // The results are read after a frame because the marker works out its position while frames
    // are stepped; moving the transform alone would leave the old values.
    void place(glm::vec3 p) {
        target->transform().setPosition(p);
        stepFrames(1);
    }

    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::SceneObject* target = nullptr;
    engine::NavigationMarker* marker = nullptr;
};

TEST_F(Marker, SitsOverATargetInViewWithItsDistance) {
    place({0.0f, 0.0f, 85.0f});
    ASSERT_TRUE(marker->shown());
    EXPECT_TRUE(marker->onScreen());
    EXPECT_NEAR(marker->screenPosition().x, 960.0f, 0.5f);
    EXPECT_NEAR(marker->screenPosition().y, 540.0f, 0.5f);
    EXPECT_EQ(marker->distanceText(), "85 m");
    // The drawn marker is a separate object from the target, so its text and rect are checked as
    // well as the values the component reports.
    engine::SceneObject* ui = marker->markerObject();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->activeInHierarchy());
    EXPECT_EQ(ui->findDeep("Distance")->getComponent<engine::Text>()->text, "85 m");
    // The marker's rect is centred on that point.
    const engine::UiRect r = ui->getComponent<engine::RectTransform>()->rect();
    EXPECT_NEAR(r.center().x, 960.0f, 0.5f);
    EXPECT_NEAR(r.center().y, 540.0f, 0.5f);
}

// Each target lies off one axis, so one coordinate stays at the window's centre and the other
// shows which edge was chosen.
struct EdgeCase {
    const char* name;
    glm::vec3 at;
    glm::vec2 expected;  // window pixels
};

TEST_F(Marker, IsPinnedToTheEdgeTowardsATargetOutOfView) {
    const float m = marker->edgeMargin;  // the canvas scale is 1 at 1920 x 1080
    const EdgeCase cases[] = {
        {"far to the right", {500.0f, 0.0f, 10.0f}, {1920.0f - m, 540.0f}},
        {"far to the left", {-500.0f, 0.0f, 10.0f}, {m, 540.0f}},
        {"high above", {0.0f, 500.0f, 10.0f}, {960.0f, m}},
        // Behind the camera the view is mirrored through the centre: above becomes below.
        {"behind and above", {0.0f, 1.0f, -10.0f}, {960.0f, 1080.0f - m}},
    };
    for (const EdgeCase& c : cases) {
        place(c.at);
        EXPECT_FALSE(marker->onScreen()) << c.name;
        EXPECT_NEAR(marker->screenPosition().x, c.expected.x, 1.0f) << c.name;
        EXPECT_NEAR(marker->screenPosition().y, c.expected.y, 1.0f) << c.name;
        EXPECT_TRUE(marker->markerObject()->findDeep("Pointer")->activeSelf()) << c.name;
    }
}

TEST_F(Marker, DisablingItHidesTheMarker) {
    place({0.0f, 0.0f, 20.0f});
    marker->setEnabled(false);
    EXPECT_FALSE(marker->markerObject()->activeSelf());
    // Further frames show that nothing switches the object on again while the component is
    // disabled.
    stepFrames(2);
    EXPECT_FALSE(marker->markerObject()->activeSelf());
    marker->setEnabled(true);
    stepFrames(1);
    EXPECT_TRUE(marker->markerObject()->activeSelf());
}

TEST_F(Marker, KeepsBelowTheTopBandAndHidesWhileTheGameStandsStill) {
    marker->topMargin = 140.0f;   // canvas units; 1 px each at 1920 x 1080
    // The target is 60 up at 20 ahead, about 72 degrees above the view axis, so without the band
    // it would go to the very top.
    place({0.0f, 60.0f, 20.0f});  // high above the view's centre
    ASSERT_TRUE(marker->shown());
    EXPECT_GE(marker->screenPosition().y, 140.0f - 0.5f);
    place({-60.0f, 60.0f, -20.0f});  // behind, up and to the left: pinned
    EXPECT_FALSE(marker->onScreen());
    EXPECT_GE(marker->screenPosition().y, 140.0f - 0.5f);

    // Frames still run at time scale 0, and the marker hides during one of them; at scale 1 a
    // single frame brings it back.
    engine.setTimeScale(0.0f);  // a pause or result panel
    stepFrames(1);
    EXPECT_FALSE(marker->shown());
    EXPECT_FALSE(marker->markerObject()->activeSelf());
    engine.setTimeScale(1.0f);
    stepFrames(1);
    EXPECT_TRUE(marker->shown());
}

// Metres are rounded to whole numbers, so 0.4 gives 0. From a kilometre on there is one decimal:
// 1249 m is 1.249 km and reads 1.2. A negative distance reads as 0.
TEST_F(Marker, DistancesReadInMetresThenKilometres) {
    EXPECT_EQ(engine::NavigationMarker::formatDistance(0.4f), "0 m");
    EXPECT_EQ(engine::NavigationMarker::formatDistance(999.4f), "999 m");
    EXPECT_EQ(engine::NavigationMarker::formatDistance(1249.0f), "1.2 km");
    EXPECT_EQ(engine::NavigationMarker::formatDistance(-3.0f), "0 m");
}

class MarkerWithoutCanvas : public TestWorld {};

TEST_F(MarkerWithoutCanvas, IsReportedOnceAndShowsWhenACanvasComes) {
    engine::NavigationMarker* marker = nullptr;
    engine.build([&](engine::Scene& s) {
        auto& cam = s.create("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<engine::Camera>();
        engine::SceneObject& door = s.create("Door");
        door.transform().setPosition({0.0f, 0.0f, 20.0f});
        marker = &door.addComponent<engine::NavigationMarker>();
    });
    // Several frames pass without a canvas, so an exact count of one below proves that the warning
    // is not repeated each frame.
    stepFrames(5);
    EXPECT_FALSE(marker->shown());
    EXPECT_EQ(logs.count(engine::log::Level::Warning,
                         "NavigationMarker: no canvas to draw the marker of 'Door' on"),
              1);

    // The canvas comes from a second build, and the existing marker picks it up without being
    // created again.
    engine.build([&](engine::Scene& s) { engine::createCanvas(s, "HUD"); });
    stepFrames(1);
    EXPECT_TRUE(marker->shown());
}

}  // namespace
}  // namespace courier::test
