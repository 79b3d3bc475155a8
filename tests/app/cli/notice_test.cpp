// The line across the top of the window that tells the player progress will not be kept.
#include <gtest/gtest.h>

#include "app/notice.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/null_render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "test_world.h"

namespace courier::test {
namespace {

class NoticeTest : public TestWorld {};

// Checks two things in two scenes: the line is present with its text, and a hit test on it never
// returns the line itself.
TEST_F(NoticeTest, ShowsItsLineOverEveryScreenWithoutTakingTaps) {
    auto& ui = engine.addSystem<engine::UiSystem>();
    // The size fixes the coordinates used below: x = 640 is the middle of 1280, and y = 20 falls
    // on the line.
    engine.addSystem<engine::NullRenderSystem>(glm::ivec2(1280, 720));
    // A screen whose button fills the window, under the line.
    engine.catalogue().add("A", [](engine::Scene& s) {
        engine::Canvas& canvas = engine::createCanvas(s, "Screen");
        engine::createButton(s, canvas.object(), "Everywhere", engine::UiPlace::fill());
    });
    // An empty scene leaves nothing beneath the line, so any hit there could only come from the
    // banner.
    engine.catalogue().add("B", [](engine::Scene&) {});
    engine.addSystem<app::NoticeBanner>("Progress of this session will not be kept.");
    ASSERT_TRUE(engine.loadSceneNow("A"));
    stepFrames(2);
    // The order matters: A is already loaded, and going on to B shows that the banner is still
    // found after a scene change.
    for (const char* scene : {"A", "B"}) {
        SCOPED_TRACE(scene);
        if (std::string(scene) == "B") {
            ASSERT_TRUE(engine.loadScene("B"));
            // The frames let the requested scene change take place before the banner is looked up.
            stepFrames(3);
        }
        engine::SceneObject* banner = engine.findAnywhere("NoticeBanner");
        // Asserted rather than expected, because the next line dereferences the pointer.
        ASSERT_NE(banner, nullptr);
        auto* text = banner->getComponentInChildren<engine::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "Progress of this session will not be kept.");
        engine::Graphic* hit = ui.raycast(engine, {640.0f, 20.0f});
        // In A the tap must reach the full-window button, which proves that the hit test works at
        // this point; without that, the null expected in B would prove little.
        if (std::string(scene) == "A") {
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->object().name(), "Everywhere") << "a tap on the line reaches what lies beneath";
        } else {
            EXPECT_EQ(hit, nullptr);
        }
    }
}

}  // namespace
}  // namespace courier::test
