// The city's tiles as drawn and as outlines for a run that draws nothing: the outlines must keep
// the tiles, their surfaces and their bounds exactly, since culling and anything asking a
// renderer for its bounds read those, and hold no vertices.
#include "content/city/city_meshes.h"
#include "content/city/city_builder.h"
#include "content/city/city_plan.h"
#include "content/city/mesh_builder.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_render_system.h"

#include <gtest/gtest.h>

#include "test_world.h"

namespace courier::content {
namespace {

// Both builders get the same plan and tile count, so any difference found comes from the outlining
// itself. The lists are compared index by index, so the order of the tiles has to match as well as
// their number.
TEST(CityMeshes, OutlinesKeepTheTilesSurfacesAndBoundsWithoutVertices) {
    for (int tiles : {1, kCityTilesPerSide}) {
        const auto drawn = buildCityMeshes(cityPlan(), tiles);
        const auto outlines = buildCityTileOutlines(cityPlan(), tiles);
        // A size mismatch stops the test here, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(drawn.size(), outlines.size()) << tiles;
        // Fewer tiles than the full square are accepted, but more than half must be there. With 1
        // tile the bound is 1 / 2 = 0, so that one tile must exist.
        ASSERT_GT(drawn.size(), size_t(tiles * tiles) / 2);
        for (size_t i = 0; i < drawn.size(); ++i) {
            const CityTileMesh &d = drawn[i], &o = outlines[i];
            EXPECT_EQ(o.tx, d.tx);
            EXPECT_EQ(o.tz, d.tz);
            EXPECT_EQ(o.surfaces, d.surfaces);
            // Compared without a tolerance: both paths have to arrive at the very same floats.
            EXPECT_EQ(o.mesh->bounds().center, d.mesh->bounds().center) << i;
            EXPECT_EQ(o.mesh->bounds().extents, d.mesh->bounds().extents) << i;
            EXPECT_GT(d.mesh->vertexCount(), 0u);
            EXPECT_EQ(o.mesh->vertexCount(), 0u);
            EXPECT_EQ(o.mesh->indexCount(), 0u);
        }
    }
}

// Turned boxes (street lights, benches) are made from the same points either way.
TEST(CityMeshes, ABuilderExtentIsTheBoxAroundItsMesh) {
    engine::Mesh mesh;
    MeshExtent extent;
    // The loop works on copies of the builders. That is enough because they write into the mesh
    // and the extent outside the loop, where the results are read afterwards.
    for (MeshBuilder b : {MeshBuilder(mesh), MeshBuilder(extent)}) {
        b.orientedBox({3, 1, -2}, {1.8f, 0.4f, 0.5f}, 37.0f, glm::vec4(1));
        // The triangle's top point sets the highest y, 5, and the floor below sets the lowest x
        // and z, -4, so more than one shape shapes the box.
        b.triangle({0, 0, 0}, {1, 0, 0}, {0, 5, 0}, glm::vec4(1));
        b.floor(-4, -4, -3, -3, 0.2f, glm::vec4(1));
    }
    // Brings the mesh's own bounds up to date with its vertices before they are compared.
    mesh.recalculateBounds();
    EXPECT_EQ(extent.vertices, mesh.vertexCount());
    EXPECT_EQ(engine::Bounds::fromMinMax(extent.lo, extent.hi).center, mesh.bounds().center);
    EXPECT_EQ(engine::Bounds::fromMinMax(extent.lo, extent.hi).extents, mesh.bounds().extents);
}

class HeadlessCity : public test::TestWorld {};

TEST_F(HeadlessCity, ANullRendererGetsTheOutlines) {
    // The renderer has to be in the engine before the city is built, since the build picks
    // outlines or full meshes by it.
    engine.addSystem<engine::NullRenderSystem>();
    engine.build([](engine::Scene& s) { buildCity(s); });
    engine::SceneObject* geometry = engine.find("City/Geometry");
    ASSERT_NE(geometry, nullptr);
    const auto drawn = buildCityMeshes(cityPlan());
    size_t tiles = 0;
    for (engine::Transform* t : geometry->transform().children()) {
        auto* r = t->object().getComponent<engine::MeshRenderer>();
        ASSERT_TRUE(r && r->mesh);
        EXPECT_EQ(r->mesh->vertexCount(), 0u);
        // Children are matched to meshes by position, so the city must add its tiles in the order
        // buildCityMeshes returns them.
        EXPECT_EQ(r->mesh->bounds().extents, drawn[tiles].mesh->bounds().extents);
        EXPECT_EQ(r->sharedMaterials().size(), drawn[tiles].surfaces.size());
        ++tiles;
    }
    EXPECT_EQ(tiles, drawn.size());
}

// Says it draws, so the city is built with its vertices; draws nothing.
class DrawingRenderer : public engine::RenderSystem {
  public:
    void submitUi(const engine::UiDrawList&) override {}
    glm::ivec2 framebufferSize() const override { return {64, 64}; }
    void setQualityLevel(int) override {}
    int qualityLevel() const override { return 0; }
};

// Counts come in child order. Without a city the list is empty, and children without a mesh are
// passed over, so a missing tile shows up as unequal lists.
std::vector<size_t> tileVertexCounts(engine::Engine& engine) {
    std::vector<size_t> counts;
    if (engine::SceneObject* geometry = engine.find("City/Geometry"))
        for (engine::Transform* t : geometry->transform().children())
            if (auto* r = t->object().getComponent<engine::MeshRenderer>(); r && r->mesh)
                counts.push_back(r->mesh->vertexCount());
    return counts;
}

TEST_F(HeadlessCity, PreparedTilesAreTakenByTheNextCityOnly) {
    std::vector<size_t> fresh;
    // Reference counts made directly from the plan, apart from the engine and its waiting tiles.
    for (const CityTileMesh& t : buildCityMeshes(cityPlan())) fresh.push_back(t.mesh->vertexCount());

    engine.addSystem<DrawingRenderer>();
    // Comes after the renderer is added and before the build: preparing depends on a renderer that
    // draws, and the build then takes what is waiting.
    prepareCityTiles(engine);
    EXPECT_TRUE(cityTilesWaiting(engine));
    engine.build([](engine::Scene& s) { buildCity(s); });
    EXPECT_FALSE(cityTilesWaiting(engine));
    EXPECT_EQ(tileVertexCounts(engine), fresh);

    // The next city makes its own again.
    engine.destroyAllObjects();
    // Nothing was prepared this time, so equal counts show that the first city did not use up
    // something the second needs.
    engine.build([](engine::Scene& s) { buildCity(s); });
    EXPECT_FALSE(cityTilesWaiting(engine));
    EXPECT_EQ(tileVertexCounts(engine), fresh);
}

TEST_F(HeadlessCity, NothingIsPreparedWhereNothingDraws) {
    engine.addSystem<engine::NullRenderSystem>();
    // The same call as in the test above; the renderer is what differs, and nothing may be left
    // waiting.
    prepareCityTiles(engine);
    EXPECT_FALSE(cityTilesWaiting(engine));
}

}  // namespace
}  // namespace courier::content
