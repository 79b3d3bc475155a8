// Lines as strips of quads: flat ribbons, camera-facing lines, widths and colours along the
// length, texture modes, local points, and the degenerate inputs.
#include <gtest/gtest.h>

#include "engine/math/math.h"
#include "engine/render/line_renderer.h"
#include "test_world.h"

namespace {

// Builds line strips into a mesh on the CPU and checks the vertices directly, with nothing drawn.
// A test takes a line from makeLine(), sets its fields and points, calls buildMesh with a camera
// position and reads the shared mesh member. Without caps or joins, vertices come in pairs: 2k and
// 2k+1 straddle point k, and their distance is the width there. Several tests build into the same
// mesh twice, so they also rely on buildMesh replacing what was there.
class LineRendererTest : public courier::test::TestWorld {
  protected:
    engine::LineRenderer& makeLine() { return engine.create("Line").addComponent<engine::LineRenderer>(); }
    engine::Mesh mesh;
};

TEST_F(LineRendererTest, FlatRibbonLiesOnItsPointsWithWidthsFromStartToEnd) {
    auto& line = makeLine();
    line.transform().setRotation(engine::math::lookRotation({0, 1, 0}, {0, 0, 1}));  // forward is up
    // TransformZ lays the ribbon flat across the transform's forward axis, so the camera position
    // passed below has no say in how it turns.
    line.alignment = engine::LineAlignment::TransformZ;
    line.startWidth = 2.0f;
    line.endWidth = 1.0f;
    line.startColor = {1, 0, 0, 1};
    line.endColor = {0, 0, 1, 0};
    line.setPositions({{0, 0.05f, 0}, {0, 0.05f, 5}, {0, 0.05f, 10}});
    line.buildMesh({0, 50, -20}, mesh);
    ASSERT_EQ(mesh.positions.size(), 6u);
    ASSERT_EQ(mesh.indices.size(), 12u);
    for (const auto& p : mesh.positions) EXPECT_NEAR(p.y, 0.05f, 1e-5f);
    EXPECT_NEAR(glm::distance(mesh.positions[0], mesh.positions[1]), 2.0f, 1e-4f);
    // The middle point is half way along, so its width is 2 + (1 - 2) * 0.5 = 1.5; colour and
    // alpha blend the same way.
    EXPECT_NEAR(glm::distance(mesh.positions[2], mesh.positions[3]), 1.5f, 1e-4f);
    EXPECT_NEAR(glm::distance(mesh.positions[4], mesh.positions[5]), 1.0f, 1e-4f);
    EXPECT_EQ(mesh.colors[0], glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(mesh.colors[2], glm::vec4(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(mesh.uvs[4].x, 1.0f) << "stretched: u ends at 1";
    auto b = line.worldBounds();
    // Bounds grow by half the widest width in every direction: 10 + 2 / 2 = 11, though the strip
    // itself ends at z = 10.
    EXPECT_NEAR(b.max().z, 11.0f, 1e-4f);
}

TEST_F(LineRendererTest, ViewAlignedLineTurnsItsWidthAcrossTheView) {
    auto& line = makeLine();
    line.setPositions({{-5, 0, 0}, {5, 0, 0}});
    line.buildMesh({0, 0, -10}, mesh);  // looking along +Z at a line along X: width is vertical
    ASSERT_EQ(mesh.positions.size(), 4u);
    // The default width is 1. Taking fabs leaves open which side of the line comes first.
    EXPECT_NEAR(std::fabs(mesh.positions[0].y - mesh.positions[1].y), 1.0f, 1e-4f);
    EXPECT_NEAR(mesh.positions[0].z, 0.0f, 1e-5f);
    line.buildMesh({0, 10, 0}, mesh);  // from above: width runs along Z
    EXPECT_NEAR(std::fabs(mesh.positions[0].z - mesh.positions[1].z), 1.0f, 1e-4f);
    EXPECT_NEAR(mesh.positions[0].y, 0.0f, 1e-5f);
}

TEST_F(LineRendererTest, TiledTextureCountsMetresAndLocalPointsFollowTheObject) {
    auto& line = makeLine();
    line.textureMode = engine::LineTextureMode::Tile;
    line.useWorldSpace = false;
    line.transform().setPosition({100, 0, 0});
    line.setPositions({{0, 0, 0}, {0, 0, 3}, {4, 0, 3}});
    line.buildMesh({100, 20, 0}, mesh);
    ASSERT_EQ(mesh.positions.size(), 6u);
    // With Tile, u is the length walked so far: 3 at the corner, then 3 + 4 = 7 at the end.
    EXPECT_FLOAT_EQ(mesh.uvs[2].x, 3.0f);
    EXPECT_FLOAT_EQ(mesh.uvs[4].x, 7.0f);
    EXPECT_NEAR((mesh.positions[0].x + mesh.positions[1].x) * 0.5f, 100.0f, 1e-4f);
    // Object at 100, last point at 4, plus half the default width: 104.5.
    EXPECT_NEAR(line.worldBounds().max().x, 104.5f, 1e-4f);
}

TEST_F(LineRendererTest, RoundCapsAndJoinsAddFans) {
    auto& line = makeLine();
    line.setPositions({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}});
    line.buildMesh({0, 30, 0}, mesh);
    const size_t plain = mesh.indices.size();
    line.numCapVertices = 4;
    line.numCornerVertices = 3;
    line.buildMesh({0, 30, 0}, mesh);
    // Two caps of 5 triangles, one join of 4.
    EXPECT_EQ(mesh.indices.size(), plain + (2 * 5 + 4) * 3);
    // Fans bring vertices of their own, so the indices must still stay within the grown vertex
    // list.
    for (uint32_t i : mesh.indices) EXPECT_LT(i, mesh.positions.size());
}

TEST_F(LineRendererTest, TooFewOrRepeatedPointsDrawNothing) {
    auto& line = makeLine();
    line.buildMesh({0, 0, -5}, mesh);
    EXPECT_TRUE(mesh.indices.empty());
    line.setPositionCount(3);  // three points at the origin: no direction anywhere
    line.buildMesh({0, 0, -5}, mesh);
    EXPECT_TRUE(mesh.indices.empty());
    // Points are now origin, origin and (0, 0, 2). Dropping the repeat leaves two points, hence
    // four vertices.
    line.setPosition(2, {0, 0, 2});
    line.setPosition(7, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line.getPosition(7), glm::vec3(0));
    line.buildMesh({0, 10, -5}, mesh);
    EXPECT_EQ(mesh.positions.size(), 4u) << "the repeated origin counts once";
}

}  // namespace
