/*
 * Generates city plans from the shared parameters and checks the plain data that comes out,
 * without an engine, meshes or a scene. Each test makes its own plan, so none depends on another.
 * The checks go from the whole to the parts: the same seed repeats the city, the grid has the
 * right counts and size, buildings keep to their blocks, and bikes, props and the spawn leave the
 * player room to start. Most limits are ranges rather than exact values, so the parameters can be
 * tuned within them.
 */
#include "content/city/city_plan.h"
#include "content/city/city_params.h"

#include <gtest/gtest.h>

using namespace courier::content;

namespace {

// Strict comparisons, so rectangles that just share an edge do not overlap: with x from 0 to 10
// and from 10 to 20, 10 < 10 is false.
bool overlaps(const CityRect& a, const CityRect& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minZ < b.maxZ && b.minZ < a.maxZ;
}

}  // namespace

TEST(CityPlan, SameSeedSameCityOtherSeedOtherCity) {
    const CityPlan a = generateCityPlan(cityParams()), b = generateCityPlan(cityParams());
    ASSERT_EQ(a.buildings.size(), b.buildings.size());
    for (size_t i = 0; i < a.buildings.size(); ++i) {
        EXPECT_EQ(a.buildings[i].footprint.minX, b.buildings[i].footprint.minX);
        EXPECT_EQ(a.buildings[i].height, b.buildings[i].height);
    }
    ASSERT_EQ(a.props.size(), b.props.size());
    EXPECT_EQ(a.playerSpawn, b.playerSpawn);

    CityParams other = cityParams();
    other.seed += 1;
    const CityPlan c = generateCityPlan(other);
    bool differs = c.buildings.size() != a.buildings.size();
    // Heights are compared only when both cities have the same number of buildings; otherwise
    // differs is already true and the loop is skipped, which keeps the index valid for both lists.
    for (size_t i = 0; !differs && i < a.buildings.size(); ++i)
        differs = a.buildings[i].height != c.buildings[i].height;
    EXPECT_TRUE(differs);
}

TEST(CityPlan, GridIsAboutAKilometreWithAllItsParts) {
    const CityPlan plan = generateCityPlan(cityParams());
    EXPECT_GE(plan.params.blocksX, 10);
    EXPECT_GE(plan.params.blocksZ, 10);
    EXPECT_GT(plan.bounds.width(), 950.0f);
    EXPECT_LT(plan.bounds.width(), 1300.0f);
    // A row of n blocks has n + 1 roads around it, so 10 by 10 blocks give 11 * 11 = 121
    // junctions.
    EXPECT_EQ(plan.junctions.size(), size_t((plan.params.blocksX + 1) * (plan.params.blocksZ + 1)));
    // Both road directions are counted alike, which fits a grid with as many blocks along X as
    // along Z: 10 by 10 gives 2 * 11 * 10 = 220.
    EXPECT_EQ(plan.segments.size(), size_t(2 * (plan.params.blocksX + 1) * plan.params.blocksZ));

    int parks = 0, plazas = 0;
    for (const CityBlock& b : plan.blocks)
        parks += b.kind == BlockKind::Park, plazas += b.kind == BlockKind::Plaza;
    EXPECT_GT(parks, 0);
    EXPECT_GT(plazas, 0);
    // Starting values beyond any real height, so the first building replaces both.
    float minH = 1e9f, maxH = 0.0f;
    for (const Building& b : plan.buildings) minH = std::min(minH, b.height), maxH = std::max(maxH, b.height);
    EXPECT_GT(plan.buildings.size(), 300u);
    EXPECT_GT(maxH, 3.0f * minH);  // a skyline, not a flat field
    EXPECT_GE(plan.ramps.size(), 3u);
    int lights = 0;
    for (const Prop& p : plan.props) lights += p.kind == PropKind::StreetLight;
    EXPECT_GT(lights, 400);
}

TEST(CityPlan, BuildingsStayInsideTheirBlocksAndApart) {
    const CityPlan plan = generateCityPlan(cityParams());
    for (size_t i = 0; i < plan.buildings.size(); ++i) {
        const CityRect& f = plan.buildings[i].footprint;
        // A rectangle's centre is a 2D point whose y holds the world Z.
        const glm::vec3 c{f.centre().x, 0.0f, f.centre().y};
        const CityBlock* block = plan.blockAt(c);
        ASSERT_NE(block, nullptr) << "building " << i;
        EXPECT_GE(f.minX, block->interior.minX);
        EXPECT_LE(f.maxX, block->interior.maxX);
        EXPECT_GE(f.minZ, block->interior.minZ);
        EXPECT_LE(f.maxZ, block->interior.maxZ);
        // Starting at i + 1 tests each pair once and never a building against itself.
        for (size_t k = i + 1; k < plan.buildings.size(); ++k)
            EXPECT_FALSE(overlaps(f, plan.buildings[k].footprint)) << i << " and " << k;
    }
}

TEST(CityPlan, BikesParkOnTheRoadBesideTheKerbAndTheSpawnIsOnTheSidewalk) {
    const CityPlan plan = generateCityPlan(cityParams());
    ASSERT_FALSE(plan.bikeSpots.empty());
    for (const BikeSpot& s : plan.bikeSpots) {
        EXPECT_TRUE(plan.onRoad(s.position));
        // A negative margin narrows the road by 1.5 m at its edges. A spot that is on the full
        // road but off the narrowed one lies in the strip beside the kerb.
        EXPECT_FALSE(plan.onRoad(s.position, -1.5f)) << "more than 1.5 m from the kerb";
    }
    EXPECT_TRUE(plan.onSidewalk(plan.playerSpawn, 0.5f));
    EXPECT_FLOAT_EQ(plan.playerSpawn.y, plan.sidewalkY);
    // The first bike is near the spawn, but a few steps away rather than within boarding reach.
    const float d = glm::length(plan.playerSpawn - plan.bikeSpots[0].position);
    EXPECT_GT(d, 2.0f);
    EXPECT_LT(d, 8.0f);
    for (const Prop& p : plan.props) {
        if (p.kind == PropKind::Fountain) continue;
        // Measured to the prop's position, not to its edge.
        EXPECT_GT(glm::length(p.position - plan.playerSpawn), 2.5f);
    }
}
