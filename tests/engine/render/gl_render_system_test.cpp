// The GL renderer on tiny scenes: dynamic meshes re-uploaded when they change, meshes that let
// their arrays go after upload, the sky colour with no camera, culling, blended queues over
// opaque ones, lines and particles, the UI list over the scene, shadows by quality level, the
// static casters' kept shadow map,
// lighting per vertex against per pixel, the frame of a scene switch, and screenshots.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <filesystem>

#include "engine/math/math.h"
#include "engine/render/directional_light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/primitives.h"
#include "gl_fixture.h"

namespace {

using courier::test::Pixel;
using engine::Material;
using engine::Shader;

class GlRenderSystemTest : public courier::test::GlWorld {
  protected:
    void SetUp() override { openRenderer(320, 240); }
    // A camera at the origin looking along +Z at a black background.
    engine::Camera& addCamera() {
        auto& o = engine.create("Camera");
        o.setTag("MainCamera");
        auto& c = o.addComponent<engine::Camera>();
        c.skyGradient = false;
        c.clearColor = {0, 0, 0, 1};
        return c;
    }
    // A square facing the camera (its normal towards -Z) at distance z.
    engine::MeshRenderer& addSquare(float z, glm::vec4 color, Shader shader = Shader::Unlit,
                                    float size = 4.0f) {
        auto& o = engine.create("Square");
        o.transform().setPosition({0, 0, z});
        o.transform().setRotation(engine::math::fromToRotation({0, 1, 0}, {0, 0, -1}));
        auto mesh = engine::primitives::plane(size, size);
        return o.addComponent<engine::MeshRenderer>(mesh, Material::create(shader, color));
    }
};

TEST_F(GlRenderSystemTest, NoCameraShowsTheSkyColourAndSaysSoOnce) {
    stepFrames(3);
    grab();
    const glm::vec4 sky = engine::Camera().clearColor * 255.0f;
    Pixel p = centre();
    EXPECT_NEAR(p.r, sky.r, 2);
    EXPECT_NEAR(p.g, sky.g, 2);
    EXPECT_NEAR(p.b, sky.b, 2);
    EXPECT_EQ(logs.count("no camera"), 1);
}

TEST_F(GlRenderSystemTest, DynamicMeshIsUploadedAgainWhenItChanges) {
    addCamera();
    auto& square = addSquare(5.0f, glm::vec4(1.0f));
    ASSERT_NE(square.sharedMaterial(), nullptr);
    square.mesh->dynamic = true;
    square.mesh->colors.assign(square.mesh->positions.size(), glm::vec4(1, 0, 0, 1));
    square.mesh->markChanged();
    stepFrames(1);
    grab();
    EXPECT_GT(centre().r, 240);
    EXPECT_LT(centre().g, 10);
    square.mesh->colors.assign(square.mesh->positions.size(), glm::vec4(0, 1, 0, 1));
    stepFrames(1);
    grab();
    EXPECT_GT(centre().r, 240) << "unchanged version: the GPU copy stays";
    square.mesh->markChanged();
    stepFrames(1);
    grab();
    EXPECT_LT(centre().r, 10);
    EXPECT_GT(centre().g, 240);
}

TEST_F(GlRenderSystemTest, AMeshReleasedAfterUploadKeepsDrawingAfterLongOutOfView) {
    addCamera();
    auto& square = addSquare(5.0f, {1, 1, 1, 1});
    square.mesh->releaseAfterUpload = true;
    const size_t indices = square.mesh->indices.size();
    stepFrames(1);
    grab();
    EXPECT_GT(centre().r, 200);
    const int triangles = renderer->renderStats().triangles;
    ASSERT_TRUE(square.mesh->released());
    EXPECT_TRUE(square.mesh->positions.empty() && square.mesh->indices.empty());
    EXPECT_EQ(square.mesh->indexCount(), indices);
    EXPECT_EQ(square.mesh->submeshFor(0).indexCount, indices) << "its range stays whole";
    // Behind the camera for longer than an unused GPU copy is kept: this one is the only copy.
    square.transform().setPosition({0, 0, -5});
    stepFrames(200);
    square.transform().setPosition({0, 0, 5});
    stepFrames(1);
    grab();
    EXPECT_GT(centre().r, 200);
    EXPECT_EQ(renderer->renderStats().triangles, triangles);
    EXPECT_EQ(logs.count("released"), 0);
    // Refilled and marked changed, it is an ordinary mesh again and is sent anew.
    square.mesh->releaseAfterUpload = false;
    const engine::MeshPtr fresh = engine::primitives::plane(4.0f, 4.0f);
    square.mesh->positions = fresh->positions;
    square.mesh->normals = fresh->normals;
    square.mesh->indices = fresh->indices;
    square.mesh->colors.assign(square.mesh->positions.size(), glm::vec4(0, 1, 0, 1));
    square.mesh->markChanged();
    EXPECT_FALSE(square.mesh->released());
    stepFrames(1);
    grab();
    EXPECT_LT(centre().r, 10);
    EXPECT_GT(centre().g, 200);
}

TEST_F(GlRenderSystemTest, FrontFacesShowAndBackFacesAreCulled) {
    addCamera();
    auto& square = addSquare(5.0f, {1, 1, 1, 1});
    stepFrames(1);
    grab();
    const int facing = centre().r;
    square.transform().setRotation(engine::math::fromToRotation({0, 1, 0}, {0, 0, 1}));
    stepFrames(1);
    grab();
    const int away = centre().r;
    EXPECT_GT(facing, 200);
    EXPECT_LT(away, 10) << "seen from behind, a one-sided square is not drawn";
    square.sharedMaterial()->doubleSided = true;
    stepFrames(1);
    grab();
    EXPECT_GT(centre().r, 200) << "unless it is double-sided";
}

TEST_F(GlRenderSystemTest, BlendedQueueDrawsOverOpaqueBackToFront) {
    addCamera();
    addSquare(8.0f, {0, 0, 1, 1}).sharedMaterial()->doubleSided = true;
    // Added near first: the order on screen must come from distance, not creation.
    addSquare(4.0f, {1, 0, 0, 0.5f}, Shader::Transparent);
    addSquare(6.0f, {0, 1, 0, 0.5f}, Shader::Transparent);
    stepFrames(1);
    grab();
    Pixel p = centre();
    // Blue behind, then green at half, then red at half: red 128, green 64, blue 64.
    EXPECT_NEAR(p.r, 128, 6);
    EXPECT_NEAR(p.g, 64, 6);
    EXPECT_NEAR(p.b, 64, 6);
}

TEST_F(GlRenderSystemTest, LinesAndParticlesReachTheScreen) {
    addCamera();
    auto& lineObject = engine.create("Line");
    auto& line = lineObject.addComponent<engine::LineRenderer>();
    line.startColor = line.endColor = {1, 1, 0, 1};
    line.startWidth = line.endWidth = 0.5f;
    line.setPositions({{-3, 0, 6}, {3, 0, 6}});
    engine::ParticleEmitter* sparks = nullptr;
    engine.build([&](engine::Scene& s) {
        auto& o = s.create("Sparks");
        o.transform().setPosition({0, 1.2f, 6});
        sparks = &o.addComponent<engine::ParticleEmitter>();
        sparks->emissionRate = 0;
        sparks->bursts = {{0.0f, 20}};
        sparks->startSpeed = {0, 0};
        sparks->startSize = {0.8f, 0.8f};
        sparks->startColor = {0, 1, 1, 1};
    });
    stepFrames(2);
    grab();
    Pixel onLine = centre();
    EXPECT_GT(onLine.r, 200);
    EXPECT_GT(onLine.g, 200);
    EXPECT_LT(onLine.b, 40);
    ASSERT_EQ(sparks->particleCount(), 20u);
    Pixel onSparks = at(screenOf({0, 1.2f, 6}));
    EXPECT_GT(onSparks.g, 150);
    EXPECT_GT(onSparks.b, 150);
    EXPECT_LT(onSparks.r, 40);
    EXPECT_GE(renderer->stats().drawCalls, 2);
}

TEST_F(GlRenderSystemTest, UiListIsDrawnOverTheSceneInWindowPixels) {
    addCamera();
    addSquare(5.0f, {0, 0, 1, 1}, Shader::Unlit, 20.0f);
    auto quad = [](glm::vec2 a, glm::vec2 b, glm::vec4 c) {
        return std::vector<engine::UiVertex>{{{a.x, a.y}, {0, 0}, c}, {{b.x, a.y}, {1, 0}, c},
                                             {{b.x, b.y}, {1, 1}, c}, {{a.x, a.y}, {0, 0}, c},
                                             {{b.x, b.y}, {1, 1}, c}, {{a.x, b.y}, {0, 1}, c}};
    };
    // Coverage texture: left half covered, right half empty.
    auto coverage = std::make_shared<engine::Texture>(2, 1, engine::TextureFormat::Alpha8);
    coverage->pixels() = {255, 0};
    coverage->filter = false;
    coverage->repeat = false;
    engine::UiDrawList list;
    list.batches.push_back({nullptr, quad({10, 10}, {60, 40}, {1, 0, 0, 1}), {0, 0, 0, 0}});
    list.batches.push_back({nullptr, quad({100, 10}, {150, 40}, {1, 1, 1, 0.5f}), {0, 0, 0, 0}});
    list.batches.push_back({coverage, quad({200, 100}, {300, 140}, {0, 1, 0, 1}), {0, 0, 0, 0}});
    // Clipped to its left half.
    list.batches.push_back({nullptr, quad({10, 200}, {110, 230}, {1, 1, 0, 1}), {10, 190, 50, 60}});
    renderer->submitUi(list);
    stepFrames(1);
    grab();
    Pixel red = at({35, 25}), half = at({125, 25}), covered = at({225, 120}), uncovered = at({275, 120});
    EXPECT_GT(red.r, 250);
    EXPECT_LT(red.b, 5) << "opaque UI hides the scene";
    EXPECT_NEAR(half.r, 128, 4) << "straight alpha: half white over blue";
    EXPECT_NEAR(half.b, 255, 4);
    EXPECT_GT(covered.g, 250);
    EXPECT_LT(uncovered.g, 5);
    EXPECT_GT(uncovered.b, 250) << "no coverage: the scene shows";
    EXPECT_GT(at({30, 215}).r, 250);
    EXPECT_LT(at({90, 215}).r, 5) << "outside the clip";
    EXPECT_EQ(renderer->lastUi().batches.size(), 4u);
}

TEST_F(GlRenderSystemTest, ShadowsFollowTheQualityLevel) {
    auto& cam = addCamera();
    cam.transform().setPosition({0, 6, -6});
    cam.transform().lookAt({0, 0, 2});
    auto& floor = engine.create("Floor");
    floor.addComponent<engine::MeshRenderer>(engine::primitives::plane(40, 40),
                                             Material::create(Shader::Lit));
    auto& blocker = engine.create("Blocker");
    blocker.transform().setPosition({0, 3, 0});
    blocker.addComponent<engine::MeshRenderer>(engine::primitives::box({2, 0.2f, 2}),
                                               Material::create(Shader::Lit));
    auto& sun = engine.create("Sun");
    sun.transform().lookAt({0, -1, 0}, {0, 0, 1});  // straight down
    sun.addComponent<engine::DirectionalLight>().shadowStrength = 1.0f;
    const glm::vec2 under(0, 0), open(6, 0);
    for (int level : {0, 1, 2}) {
        renderer->setQualityLevel(level);
        stepFrames(1);
        grab();
        EXPECT_EQ(renderer->stats().shadowPass, level > 0) << level;
        float shade = at(screenOf({under.x, 0, under.y})).luminance();
        float lit = at(screenOf({open.x, 0, open.y})).luminance();
        if (level == 0)
            EXPECT_NEAR(shade, lit, 3.0f) << "no shadows at level 0";
        else
            EXPECT_LT(shade, lit * 0.6f) << "the floor under the blocker is in shadow at level " << level;
    }
    renderer->setQualityLevel(-1);
    EXPECT_EQ(renderer->qualityLevel(), 0);
    renderer->setQualityLevel(7);
    EXPECT_EQ(renderer->qualityLevel(), 4);
}

// Static casters' shadows come from a map kept between frames: a moving caster's shadow moves
// without redrawing it, the static shadows stay after a small camera move, and moving a static
// caster anyway or travelling far draws it again.
TEST_F(GlRenderSystemTest, StaticShadowsAreKeptWhileMovingCastersAndTheCameraMove) {
    auto& cam = addCamera();
    cam.transform().setPosition({0, 6, -6});
    cam.transform().lookAt({0, 0, 2});
    auto& floor = engine.create("Floor");
    floor.addComponent<engine::MeshRenderer>(engine::primitives::plane(60, 60), Material::create(Shader::Lit))
        .isStatic = true;
    auto addBlocker = [&](glm::vec3 at, bool isStatic) -> engine::Transform& {
        auto& o = engine.create("Blocker");
        o.transform().setPosition(at);
        o.addComponent<engine::MeshRenderer>(engine::primitives::box({2, 0.2f, 2}),
                                             Material::create(Shader::Lit))
            .isStatic = isStatic;
        return o.transform();
    };
    engine::Transform& fixed = addBlocker({-3, 3, 0}, true);
    engine::Transform& moving = addBlocker({3, 3, 0}, false);
    auto& sun = engine.create("Sun");
    sun.transform().lookAt({0, -1, 0}, {0, 0, 1});  // straight down
    sun.addComponent<engine::DirectionalLight>().shadowStrength = 1.0f;
    renderer->setQualityLevel(1);
    int renders = 0;
    auto frame = [&] {
        stepFrames(1);
        grab();
        renders += renderer->stats().staticShadowRenders;
    };
    auto shaded = [&](glm::vec3 p) {
        return at(screenOf(p)).luminance() < at(screenOf({0, 0, 0})).luminance() * 0.6f;
    };

    frame();
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(shaded({-3, 0, 0}));
    EXPECT_TRUE(shaded({3, 0, 0}));
    for (float z : {1.0f, 2.0f, 3.0f}) {
        moving.setPosition({3, 3, z});
        frame();
    }
    EXPECT_TRUE(shaded({3, 0, 3})) << "the moving caster's shadow follows it";
    EXPECT_FALSE(shaded({3, 0, -0.5f})) << "and leaves where it was";
    EXPECT_TRUE(shaded({-3, 0, 0}));
    EXPECT_EQ(renders, 1) << "a moving caster does not redraw the static map";

    cam.transform().setPosition({0.5f, 6, -5.6f});
    frame();
    frame();
    EXPECT_TRUE(shaded({-3, 0, 0})) << "the static shadow is still there after a small camera move";
    EXPECT_EQ(renders, 1);
    // The kept map's part, copied under the moving caster, is the picture a fresh map gives.
    const engine::TexturePtr kept = image;
    renderer->setQualityLevel(2);
    frame();
    renderer->setQualityLevel(1);
    frame();
    EXPECT_EQ(renders, 3);
    int differ = 0;
    for (size_t i = 0; i < kept->pixels().size(); ++i)
        differ += std::abs(int(kept->pixels()[i]) - int(image->pixels()[i])) > 6;
    EXPECT_EQ(differ, 0);

    fixed.setPosition({-3, 3, 3});
    frame();
    EXPECT_EQ(renders, 4) << "a static caster that moves anyway redraws the map";
    EXPECT_TRUE(shaded({-3, 0, 3}));
    EXPECT_FALSE(shaded({-3, 0, -0.5f}));
    frame();
    EXPECT_EQ(renders, 4);

    cam.transform().setPosition({0, 6, -106});
    frame();
    EXPECT_EQ(renders, 5) << "travelling past the kept region redraws it";

    // A riding camera eases its field of view with speed: a few degrees keep the map.
    for (float fov = cam.fieldOfView; fov < 66.0f; fov += 0.5f) {
        cam.fieldOfView = fov;
        frame();
    }
    EXPECT_LE(renders, 6) << "easing the field of view redraws the map at most once";
}

// Level 0 lights matt surfaces per vertex, level 3 per pixel: on flat faces, in the light and
// turned away from it (a two-sided square seen from behind), the colours agree.
TEST_F(GlRenderSystemTest, VertexLightingMatchesPixelLightingOnFlatFaces) {
    auto& cam = addCamera();
    cam.transform().setPosition({0, 5, -8});
    cam.transform().lookAt({0, 0, 0});
    auto& floor = engine.create("Floor");
    auto floorMat = Material::create(Shader::Lit, {0.55f, 0.5f, 0.4f, 1.0f});
    floorMat->setFloat("_Glossiness", 0.0f);
    floor.addComponent<engine::MeshRenderer>(engine::primitives::plane(40, 40), floorMat);
    auto& wall = addSquare(2.0f, {0.3f, 0.5f, 0.8f, 1.0f}, Shader::Lit, 3.0f);
    wall.object().transform().setPosition({0, 1.5f, 2.0f});
    wall.object().transform().setRotation(engine::math::fromToRotation({0, 1, 0}, {0, 0, 1}));
    wall.sharedMaterial()->doubleSided = true;
    wall.sharedMaterial()->setFloat("_Glossiness", 0.0f);
    auto& sun = engine.create("Sun");
    sun.transform().lookAt({0.3f, -1.0f, -0.6f});  // from behind the wall
    sun.addComponent<engine::DirectionalLight>().shadows = engine::LightShadows::None;
    const glm::vec3 onFloor(3.0f, 0.0f, -2.0f), onWall(0.0f, 1.5f, 2.0f);
    Pixel floorAt[2], wallAt[2];
    for (int i : {0, 1}) {
        renderer->setQualityLevel(i == 0 ? 0 : 3);
        stepFrames(1);
        grab();
        floorAt[i] = at(screenOf(onFloor));
        wallAt[i] = at(screenOf(onWall));
    }
    EXPECT_GT(floorAt[1].luminance(), wallAt[1].luminance() + 20.0f) << "the wall's seen side is in shade";
    for (const auto& [a, b] : {std::pair(floorAt[0], floorAt[1]), std::pair(wallAt[0], wallAt[1])}) {
        EXPECT_NEAR(a.r, b.r, 3);
        EXPECT_NEAR(a.g, b.g, 3);
        EXPECT_NEAR(a.b, b.b, 3);
    }
}

// The frame that replaces the scene has paid for building it: it keeps showing the picture
// before (the loading panel) and only sends the new scene's meshes; the next one draws it.
TEST_F(GlRenderSystemTest, TheFrameOfASceneSwitchKeepsTheLastPictureAndSendsTheNewScene) {
    auto camera = [](engine::Scene& s, glm::vec4 clear) {
        auto& o = s.create("Camera");
        o.setTag("MainCamera");
        auto& c = o.addComponent<engine::Camera>();
        c.skyGradient = false;
        c.clearColor = clear;
    };
    engine::MeshPtr sent;
    engine.catalogue().add("Red", [&](engine::Scene& s) { camera(s, {1, 0, 0, 1}); });
    engine.catalogue().add("Green", [&](engine::Scene& s) {
        camera(s, {0, 1, 0, 1});
        auto& o = s.create("Square");
        o.transform().setPosition({0, 0, 5});
        o.transform().setRotation(engine::math::fromToRotation({0, 1, 0}, {0, 0, -1}));
        sent = engine::primitives::plane(4, 4);
        sent->releaseAfterUpload = true;
        o.addComponent<engine::MeshRenderer>(sent, Material::create(Shader::Unlit, {0, 0, 1, 1}));
    });
    auto expectCentre = [&](int r, int g, int b) {
        grab();
        const Pixel p = centre();
        EXPECT_NEAR(p.r, r, 2);
        EXPECT_NEAR(p.g, g, 2);
        EXPECT_NEAR(p.b, b, 2);
    };
    auto expectCorner = [&](int r, int g, int b) {
        const Pixel p = at({2, 2});
        EXPECT_NEAR(p.r, r, 2);
        EXPECT_NEAR(p.g, g, 2);
        EXPECT_NEAR(p.b, b, 2);
    };
    ASSERT_TRUE(engine.loadSceneNow("Red"));
    stepFrames(1);
    expectCentre(255, 0, 0);  // the first scene: no picture before it to keep
    ASSERT_TRUE(engine.loadScene("Green"));
    stepFrames(1);
    ASSERT_TRUE(sent);
    expectCentre(255, 0, 0);
    EXPECT_EQ(renderer->renderStats().drawCalls, 0);
    EXPECT_TRUE(sent->released()) << "the new scene's mesh was sent";
    stepFrames(1);
    expectCentre(0, 0, 255);
    expectCorner(0, 255, 0);
    EXPECT_GT(renderer->renderStats().drawCalls, 0);
}

TEST_F(GlRenderSystemTest, ScreenshotIsThePictureLastShown) {
    addCamera();
    addSquare(5.0f, {0.2f, 0.6f, 0.4f, 1.0f}, Shader::Unlit, 3.0f);
    stepFrames(2);
    grab();
    auto file =
        std::filesystem::temp_directory_path() / ("courier-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(renderer->screenshot(file.string()));
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(data);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_TRUE(std::equal(image->pixels().begin(), image->pixels().end(), data))
        << "the file holds the frame";
    EXPECT_EQ(data[3], 255) << "opaque";
    stbi_image_free(data);
    std::filesystem::remove(file);
    EXPECT_FALSE(renderer->screenshot("/nonexistent-dir/x.png"));
    // A full disk shows only when the buffered bytes go out: that must count as a failure too.
    EXPECT_FALSE(renderer->screenshot("/dev/full"));
}

}  // namespace
