// The renderer's null twin: no GL, but the state game code and the UI rely on.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/null_render_system.h"
#include "engine/render/quality.h"
#include "engine/services/quality_settings.h"
#include "test_world.h"

namespace {

// Runs the renderer that draws nothing and checks the state it still has to keep: framebuffer
// size, quality level, the last UI list and the frame count. The size reaches the engine's input
// through a stepped frame, so the tests step after adding the system and after changing the size.
// The last test compares the quality table level by level, then sets levels through
// QualitySettings and reads them from the renderer.
class NullRenderSystemTest : public courier::test::TestWorld {};

TEST_F(NullRenderSystemTest, KeepsSizeQualityAndTheLastUiList) {
    auto& r = engine.addSystem<engine::NullRenderSystem>(glm::ivec2(800, 600));
    EXPECT_EQ(engine.system<engine::RenderSystem>(), &r);
    stepFrames(1);
    EXPECT_EQ(r.framebufferSize(), glm::ivec2(800, 600));
    EXPECT_EQ(engine.input().windowSize, glm::vec2(800, 600));
    r.setFramebufferSize({1024, 768});
    stepFrames(1);
    EXPECT_EQ(engine.input().windowSize, glm::vec2(1024, 768));

    EXPECT_EQ(r.qualityLevel(), 2);
    // Levels outside 0 to 4 are pulled to the nearer end: -3 becomes 0 and 9 becomes 4.
    for (auto [asked, kept] : {std::pair{0, 0}, {1, 1}, {2, 2}, {4, 4}, {-3, 0}, {9, 4}}) {
        r.setQualityLevel(asked);
        EXPECT_EQ(r.qualityLevel(), kept) << asked;
    }

    engine::UiDrawList list;
    list.batches.push_back({nullptr, {{{1, 2}, {0, 0}, {1, 1, 1, 1}}}, {0, 0, 0, 0}});
    r.submitUi(list);
    ASSERT_EQ(r.lastUi().batches.size(), 1u);
    EXPECT_EQ(r.lastUi().batches[0].vertices[0].position, glm::vec2(1, 2));
    r.submitUi({});
    EXPECT_TRUE(r.lastUi().batches.empty()) << "replaced on every call";

    // Only the two stepped frames count; submitting UI lists and changing levels add none.
    EXPECT_EQ(r.framesRendered(), 2);
    EXPECT_FALSE(r.screenshot("/tmp/never-written.png"));
    EXPECT_EQ(r.capture(), nullptr);
}

TEST_F(NullRenderSystemTest, DefaultsToTheCommandLineDefaultSize) {
    engine::NullRenderSystem r;
    EXPECT_EQ(r.framebufferSize(), glm::ivec2(1280, 720));
    engine::NullRenderSystem tiny({0, -5});
    // Each side is raised to at least 1, so 0 and -5 both become 1.
    EXPECT_EQ(tiny.framebufferSize(), glm::ivec2(1, 1));
}

}  // namespace

namespace {

// Each of the five levels draws a better picture than the one below it, and the quality switch
// hands the renderer the level it was given, so any three choices look different.
TEST_F(NullRenderSystemTest, FiveQualityLevelsRiseStepByStepAndReachTheRenderer) {
    // Starts at 1 because each round compares a level with the one below it.
    for (int level = 1; level <= engine::kMaxQualityLevel; ++level) {
        SCOPED_TRACE(level);
        const engine::RenderQuality lo = engine::renderQuality(level - 1), hi = engine::renderQuality(level);
        EXPECT_GE(hi.resolutionScale, lo.resolutionScale);
        EXPECT_GE(int(hi.shadows), int(lo.shadows));
        EXPECT_GE(hi.shadowMapSize, lo.shadowMapSize);
        EXPECT_GE(hi.shadowFilter, lo.shadowFilter);
        // The one value that runs the other way: it is a threshold, so a lower number lights more
        // materials per pixel.
        EXPECT_LE(hi.perPixelGloss, lo.perPixelGloss) << "as many materials lit per pixel or more";
        EXPECT_GE(hi.anisotropy, lo.anisotropy);
        // The only strict comparison. Other settings may repeat between neighbours, but this one
        // guarantees that no two levels are the same.
        EXPECT_GT(hi.drawDistance, lo.drawDistance) << "every step sees further";
        EXPECT_GE(hi.msaaSamples, lo.msaaSamples);
    }
    EXPECT_EQ(engine::kMaxQualityLevel, 4);

    auto& r = engine.addSystem<engine::NullRenderSystem>(glm::ivec2(800, 600));
    auto& q = engine::QualitySettings::of(engine);
    for (int level : {0, 1, 2, 3, 4}) {
        q.setLevel(engine, level);
        EXPECT_EQ(r.qualityLevel(), level);
    }
}

}  // namespace
