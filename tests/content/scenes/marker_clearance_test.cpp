// The mission markers on the play screen keep out of every HUD piece that shows, riding and on
// foot, at two window sizes, wherever the target is around the camera.
#include <string>
#include <vector>

#include "content/hud/hud_layout.h"
#include "content/scenes/catalogue.h"
#include "content/scenes/play_helpers.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/widgets/navigation_marker.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

// Loads the play scene afresh for each pairing of window size and riding or walking, adds a probe
// marker to it and moves that probe to ten places around the camera. At each place the marker's
// icon rectangle is compared with the rectangles of the layout pieces that show at that moment.
// Counts of compared pieces and of visited places keep the test from passing when nothing was
// compared.
class MarkerClearance : public TestWorld {
  protected:
    MarkerClearance() {
        content::registerScenes(engine, 1);
        ensureUi(engine);
    }
};

bool overlaps(const engine::UiRect& a, const engine::UiRect& b) {
    // The comparisons are strict, so rectangles that only touch do not overlap: with a at x 0 and
    // width 10 and b at x 10, 10 < 10 is false.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(MarkerClearance, MarkersNeverOverlapTheHudPieces) {
    // Where the target is, from the camera: across (right), up and along its view.
    const glm::vec3 around[] = {{-60, 0, 10},  {60, 0, 10},  {-40, 25, 20}, {40, 25, 20}, {-40, -20, 15},
                                {40, -20, 15}, {-10, 0, -5}, {10, 0, -5},   {0, 0, -30},  {-6, 1, 20}};
    int checked = 0;
    for (glm::vec2 window : {glm::vec2(1280, 720), glm::vec2(2400, 1080)})
        for (bool riding : {false, true}) {
            SCOPED_TRACE(std::to_string(int(window.x)) + (riding ? " riding" : " on foot"));
            engine.input().windowSize = window;
            JN_HiddenData::instance.CurrentMission = 0;
            // With this key at 1 the how-to-play card stays closed, so it is not among the pieces
            // compared here.
            JN_HiddenData::instance.setInt(content::kHowToPlayKey, 1);
            ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
            stepFrames(2);
            auto* boarding = engine.findObjectOfType<BikeEnterExitSystem>();
            ASSERT_NE(boarding, nullptr);
            if (riding) {
                boarding->EnterBike(0);
                stepFrames(3);
                ASSERT_TRUE(boarding->IsPlayerOnBike());
            }
            auto* layout = engine.findObjectOfType<content::HudLayout>();
            ASSERT_NE(layout, nullptr);
            engine::NavigationMarker* marker = nullptr;
            engine.build([&](engine::Scene& s) {
                marker = &s.create("Probe").addComponent<engine::NavigationMarker>();
                // Without an offset the marker aims at the probe object's own position, so the
                // places listed above are exactly what is tried.
                marker->worldOffset = glm::vec3(0.0f);
            });
            stepFrames(16);  // the HUD looks for new markers a few times a second
            for (const glm::vec3& a : around) {
                engine::Camera* cam = engine::Camera::main(engine);
                ASSERT_NE(cam, nullptr);
                const engine::Transform& view = cam->transform();
                // Places are built on the camera's own axes, so they keep their meaning however it
                // is turned: {0, 0, -30} lies 30 straight behind it. The camera is looked up again
                // for each place.
                marker->object().transform().setPosition(view.position() + view.right() * a.x +
                                                         view.up() * a.y + view.forward() * a.z);
                stepFrames(2);
                ASSERT_TRUE(marker->shown());
                const engine::UiRect icon = marker->iconRect();
                int pieces = 0;
                for (const auto& p : layout->pieces) {
                    // A piece counts only if its object is active up through its parents and its
                    // own `shown` test, where it has one, agrees.
                    if (!p.rect || !p.rect->object().activeInHierarchy() || (p.shown && !p.shown())) continue;
                    ++pieces;
                    EXPECT_FALSE(overlaps(icon, p.rect->rect()))
                        << p.name << " under the marker for " << a.x << ", " << a.y << ", " << a.z;
                }
                // If the pieces were all hidden, the loop above would compare nothing and still
                // succeed.
                EXPECT_GE(pieces, 3);
                ++checked;
            }
        }
    // Two windows, two ways of moving and ten places make 2 * 2 * 10 = 40; adding a place or a
    // window changes this number.
    EXPECT_EQ(checked, 40);
}

}  // namespace
}  // namespace courier::test
