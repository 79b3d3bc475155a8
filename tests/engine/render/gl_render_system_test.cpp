// The GL renderer on tiny scenes: dynamic meshes re-uploaded when they change, the sky colour
// with no camera, blended queues over opaque ones, and lines and particles reaching the screen.
#include <gtest/gtest.h>

#include "engine/math/math.h"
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
    engine::MeshRenderer& addSquare(float z, glm::vec4 color, Shader shader = Shader::Unlit, float size = 4.0f) {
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

}  // namespace
