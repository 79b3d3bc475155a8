// The per-engine lists render passes walk, and the textures made from code.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_environment.h"
#include "test_world.h"

namespace {

using engine::RendererRegistry;

// Checks what a render pass finds when it asks an engine for its renderers, main light and
// environment, and the pixels of textures made in code. Renderers join and leave the engine's list
// as their object or component is switched, and lights and environments are looked up by what is
// active at that moment. The texture tests need no engine: they read RGBA bytes, four to a pixel
// and row by row, straight from pixels().
class RegistryTest : public courier::test::TestWorld {};

TEST_F(RegistryTest, ListsFollowActivationAndDestruction) {
    std::vector<engine::SceneObject*> objs;
    for (int i = 0; i < 5; ++i) {
        objs.push_back(&engine.create("R" + std::to_string(i)));
        objs.back()->addComponent<engine::MeshRenderer>();
    }
    auto contains = [&](engine::SceneObject* o) {
        const auto& list = RendererRegistry::of(engine);
        // Searches the list by pointer, so it tells which renderer is listed where size() tells
        // only how many.
        return std::find(list.begin(), list.end(), o->getComponent<engine::Renderer>()) != list.end();
    };
    EXPECT_EQ(RendererRegistry::of(engine).size(), 5u);
    objs[1]->setActive(false);
    objs[3]->getComponent<engine::MeshRenderer>()->setEnabled(false);
    // An inactive object and a disabled component both take the renderer off the list, leaving 0,
    // 2 and 4.
    EXPECT_EQ(RendererRegistry::of(engine).size(), 3u);
    EXPECT_FALSE(contains(objs[1]));
    EXPECT_TRUE(contains(objs[4])) << "the entry moved into a gap is still found";
    engine.destroy(*objs[0]);
    // The step lets the destruction take effect before the list is counted; 2 and 4 remain.
    stepFrames(1);
    EXPECT_EQ(RendererRegistry::of(engine).size(), 2u);
    objs[1]->setActive(true);
    EXPECT_TRUE(contains(objs[1]));
    // Removing in a different order keeps every index right.
    objs[4]->setActive(false);
    // Objects 4, 2 and 1 leave in an order unlike the one they joined in. An entry with a stale
    // index would take out the wrong neighbour and leave the list non-empty.
    objs[2]->setActive(false);
    objs[1]->setActive(false);
    EXPECT_TRUE(RendererRegistry::of(engine).empty());

    engine::Engine other;
    EXPECT_TRUE(RendererRegistry::of(other).empty()) << "each engine has its own list";
}

TEST_F(RegistryTest, BrightestLightAndFirstEnvironmentWin) {
    EXPECT_EQ(engine::DirectionalLight::main(engine), nullptr);
    // With no environment in the scene, the lookup falls back to default settings, so callers need
    // no null check, unlike with the light above.
    EXPECT_EQ(engine::RenderEnvironment::current(engine).fogEnd, engine::EnvironmentSettings{}.fogEnd);
    auto& dim = engine.create("Dim").addComponent<engine::DirectionalLight>();
    dim.intensity = 0.3f;
    auto& bright = engine.create("Bright").addComponent<engine::DirectionalLight>();
    bright.intensity = 1.5f;
    EXPECT_EQ(engine::DirectionalLight::main(engine), &bright);
    // Switching off the brighter light must bring back the dim one, so the choice cannot be
    // remembered from the first lookup.
    bright.object().setActive(false);
    EXPECT_EQ(engine::DirectionalLight::main(engine), &dim);
    auto& env = engine.create("Env").addComponent<engine::RenderEnvironment>();
    env.settings.fogEnd = 123.0f;
    EXPECT_EQ(engine::RenderEnvironment::current(engine).fogEnd, 123.0f);
    // The sun shines along its forward axis.
    dim.transform().lookAt(dim.transform().position() + glm::vec3(0, -1, 0), {0, 0, 1});
    EXPECT_NEAR(dim.direction().y, -1.0f, 1e-5f);
}

TEST(TextureTest, APaintedTextureIsPaintedOnceOnItsFirstRead) {
    // Counts painter calls through the capture, which shows both that painting waits and that it
    // happens once.
    int runs = 0;
    const engine::Texture t(3, 2, [&](std::vector<uint8_t>& px) {
        ++runs;
        EXPECT_EQ(px.size(), size_t(3 * 2 * 4)) << "the painter gets the whole, zeroed image";
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t v) { return v == 0; }));
        px[5] = 200;
    });
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 2);
    // Asked after width() and height() but before pixels(), since the first pixels() call is what
    // runs the painter, even on a const texture.
    EXPECT_FALSE(t.painted());
    EXPECT_EQ(runs, 0) << "sizes are known without the pixels";
    EXPECT_EQ(t.pixels()[5], 200);
    EXPECT_EQ(t.pixels().size(), size_t(3 * 2 * 4));
    EXPECT_TRUE(t.painted());
    EXPECT_EQ(runs, 1);
}

TEST(ProceduralTexturesTest, CheckerAlternatesCells) {
    auto t = engine::proceduralTextures::checker(64, 4, {1, 1, 1, 1}, {0, 0, 0, 1});
    ASSERT_EQ(t->width(), 64);
    // Reads only the red byte, which is enough to tell the white cells from the black ones.
    auto px = [&](int x, int y) { return t->pixels()[(size_t(y) * 64 + size_t(x)) * 4]; };
    EXPECT_EQ(px(0, 0), 255);
    // 64 pixels over 4 cells make cells of 16. Pixel 63 falls in cell 63 / 16 = 3, an odd one, so
    // it is black; (16, 16) has cell sum 2 and is white.
    EXPECT_EQ(px(16, 0), 0);
    EXPECT_EQ(px(16, 16), 255);
    EXPECT_EQ(px(63, 0), 0);
    EXPECT_EQ(px(0, 63), 0);
}

TEST(ProceduralTexturesTest, NoiseTilesAndEveryTextureIsFilled) {
    // The period is 4, so moving by 4 must give the same value. Taking 4 from y makes it negative,
    // as in 0.3 - 4 = -3.7, so wrapping below zero is covered too.
    for (float y : {0.3f, 2.7f})
        for (float x : {0.0f, 1.25f, 3.5f})
            EXPECT_NEAR(engine::proceduralTextures::tileableNoise(x, y, 4, 9),
                        engine::proceduralTextures::tileableNoise(x + 4.0f, y - 4.0f, 4, 9), 1e-5f);
    namespace pt = engine::proceduralTextures;
    for (const auto& t :
         {pt::road(), pt::buildingWindows(), pt::grass(64), pt::noise(32, {0, 0, 0, 1}, {1, 1, 1, 1}),
          pt::softParticle(32), pt::solid({0.5f, 0.5f, 0.5f, 1})}) {
        ASSERT_EQ(t->pixels().size(), size_t(t->width()) * size_t(t->height()) * 4);
        // Something other than the zeroed start: no texture is left transparent black.
        EXPECT_TRUE(std::any_of(t->pixels().begin(), t->pixels().end(), [](uint8_t v) { return v > 0; }));
    }
    auto dot = pt::softParticle(32);
    // The + 3 picks alpha, here for the pixel at (16, 16) next to the middle of the 32-pixel dot;
    // index 3 below is the alpha of the first corner.
    EXPECT_GT(dot->pixels()[(16 * 32 + 16) * 4 + 3], 200);
    EXPECT_EQ(dot->pixels()[3], 0) << "corners fade out";
    // The road has bright lane paint near its edges and dark asphalt between.
    auto road = pt::road(256, 64, 2);
    // A red byte above 180 counts as paint, so the checks hold without fixing the exact shade of
    // line or asphalt.
    auto bright = [&](int x, int y) { return road->pixels()[(size_t(y) * 256 + size_t(x)) * 4] > 180; };
    EXPECT_TRUE(bright(17, 10));
    EXPECT_FALSE(bright(64, 10));
    EXPECT_TRUE(bright(128, 32)) << "the dashed centre line is painted mid-repeat";
    EXPECT_FALSE(bright(128, 2)) << "and not between dashes";
}

}  // namespace
