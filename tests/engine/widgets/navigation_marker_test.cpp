#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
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

TEST_F(Marker, ATargetBehindGoesToItsSideOrTheBottomWithAnArrowTowardsIt) {
    const float m = marker->edgeMargin;
    struct BehindCase {
        const char* name;
        glm::vec3 at;
        int side;  // -1: the left edge, 1: the right edge, 0: the bottom edge
    };
    const BehindCase cases[] = {
        {"behind to the left", {-10.0f, 0.0f, -3.0f}, -1},
        {"behind to the right, high up", {12.0f, 8.0f, -2.0f}, 1},
        {"straight behind, high up", {0.0f, 30.0f, -10.0f}, 0},
        {"straight behind, low down", {0.0f, -3.0f, -40.0f}, 0},
    };
    for (const BehindCase& c : cases) {
        place(c.at);
        ASSERT_TRUE(marker->shown()) << c.name;
        EXPECT_FALSE(marker->onScreen()) << c.name;
        const glm::vec2 p = marker->screenPosition();
        // Never above the middle: the top reads as straight ahead.
        EXPECT_GT(p.y, 540.0f) << c.name;
        const glm::vec2 edge = c.side < 0   ? glm::vec2(m, p.y)
                               : c.side > 0 ? glm::vec2(1920.0f - m, p.y)
                                            : glm::vec2(p.x, 1080.0f - m);
        EXPECT_NEAR(p.x, edge.x, 1.0f) << c.name;
        EXPECT_NEAR(p.y, edge.y, 1.0f) << c.name;
        EXPECT_EQ(marker->pointing().x > 0.1f ? 1 : marker->pointing().x < -0.1f ? -1 : 0, c.side) << c.name;
        // The arrow shows the way it points.
        engine::SceneObject* pointer = marker->markerObject()->findDeep("Pointer");
        ASSERT_TRUE(pointer && pointer->activeSelf()) << c.name;
        EXPECT_EQ(pointer->getComponent<engine::Image>()->sprite,
                  engine::NavigationMarker::arrowTexture(marker->pointing()))
            << c.name;
    }
}

TEST_F(Marker, ArrowheadsPointTheirWay) {
    // The lit pixel farthest from the middle of each arrowhead, its tip, lies the way it points.
    for (glm::vec2 dir : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0.6f, -0.8f)}) {
        const engine::TexturePtr t = engine::NavigationMarker::arrowTexture(dir);
        const glm::vec2 middle = glm::vec2(t->width(), t->height()) * 0.5f;
        glm::vec2 tip{0.0f};
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) {
                const glm::vec2 q = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - middle;
                if (t->pixels()[size_t((y * t->width() + x) * 4 + 3)] > 0 &&
                    glm::length(q) > glm::length(tip))
                    tip = q;
            }
        ASSERT_GT(glm::length(tip), 0.3f * float(t->width()));
        EXPECT_GT(glm::dot(glm::normalize(tip), dir), 0.95f) << dir.x << ", " << dir.y;
    }
}

TEST_F(Marker, KeepsOutOfThePanelsItIsGiven) {
    // A cash box at the top left, fuel gauges at the left middle, a control cluster at the right
    // bottom, in window pixels.
    marker->keepClearOf = {
        {0.0f, 0.0f, 420.0f, 200.0f}, {0.0f, 380.0f, 300.0f, 320.0f}, {1500.0f, 800.0f, 420.0f, 280.0f}};
    const glm::vec3 targets[] = {
        {-500.0f, 0.0f, 10.0f},    // pinned at the left middle, where the gauges are
        {-400.0f, 300.0f, 50.0f},  // up to the left, towards the cash box
        {-10.0f, 0.0f, -3.0f},     // behind to the left
        {300.0f, -200.0f, 40.0f},  // down to the right, into the cluster
        {-3.6f, 1.3f, 10.0f},      // in view, over the gauges
    };
    for (const glm::vec3& at : targets) {
        place(at);
        ASSERT_TRUE(marker->shown());
        const engine::UiRect icon = marker->iconRect();
        for (const engine::UiRect& r : marker->keepClearOf) {
            const bool overlaps = icon.x < r.x + r.width && r.x < icon.x + icon.width &&
                                  icon.y < r.y + r.height && r.y < icon.y + icon.height;
            EXPECT_FALSE(overlaps) << at.x << ", " << at.y << ", " << at.z << " at " << icon.x << ", "
                                   << icon.y;
        }
        // Still on the target's side of the screen.
        EXPECT_EQ(marker->screenPosition().x < 960.0f, at.x < 0.0f) << at.x;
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
