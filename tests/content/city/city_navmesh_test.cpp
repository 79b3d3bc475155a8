// The baked city mesh, as the play scene loads it.
#include "content/city/city_nav.h"
#include "content/city/city_nav_file.h"
#include "content/city/city_params.h"
#include "engine/navigation/nav_mesh.h"

#include <gtest/gtest.h>

using namespace courier::content;

namespace {

// The plan and the mesh are made once for the whole suite and shared through statics. Tests have
// to leave them unchanged, or the result would depend on the order they run in.
class CityNavMesh : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        plan_ = new CityPlan(generateCityPlan(cityParams()));
        mesh_ = new engine::NavMesh();
        loaded_ = mesh_->load(cityNavMeshFile());
    }
    static void TearDownTestSuite() {
        delete mesh_;
        delete plan_;
    }
    // The load result is checked here rather than in the suite setup, so a missing file fails the
    // tests with its path before they query an empty mesh.
    void SetUp() override { ASSERT_TRUE(loaded_) << "no baked mesh at " << cityNavMeshFile(); }

    static CityPlan* plan_;
    static engine::NavMesh* mesh_;
    static bool loaded_;
};
CityPlan* CityNavMesh::plan_ = nullptr;
engine::NavMesh* CityNavMesh::mesh_ = nullptr;
bool CityNavMesh::loaded_ = false;

}  // namespace

TEST_F(CityNavMesh, EveryRoadSegmentIsReachableOnRoadsFromTheSpawn) {
    const engine::NavAreaMask road = mesh_->areaMask(kCityRoadArea);
    // A mask of 0 would name no area, and the searches below would then say nothing about roads.
    ASSERT_NE(road, 0u);
    ASSERT_NE(mesh_->areaMask(kCityWalkArea), 0u);
    // The spawn is on the sidewalk: a bike leaves from the road beside it.
    auto start = mesh_->nearestPoint(plan_->playerSpawn, 6.0f, road);
    ASSERT_TRUE(start);
    int unreachable = 0;
    for (const RoadSegment& seg : plan_->segments) {
        const engine::NavPath path = mesh_->findPath(start->position, seg.centre(), road);
        if (path.status != engine::NavPathStatus::Complete) {
            // Counts and carries on, so one run names all the cut-off segments. Any status other
            // than Complete counts as unreachable.
            ++unreachable;
            ADD_FAILURE() << "segment " << (seg.alongX ? "X" : "Z") << seg.road << "/" << seg.span << " is "
                          << engine::navPathStatusName(path.status);
        }
    }
    EXPECT_EQ(unreachable, 0);
}

TEST_F(CityNavMesh, RoadRoutesNeverCrossSidewalksOrBlocks) {
    const engine::NavAreaMask road = mesh_->areaMask(kCityRoadArea);
    const size_t n = plan_->segments.size();
    // Routes between far-apart segments: every corner, and points between corners, lie on roads.
    for (size_t k = 0; k < 24; ++k) {
        // The strides spread the pairs over the list and the remainder keeps them inside it: k = 0
        // goes from segment 0 to 13, k = 1 from 37 to 104.
        const glm::vec3 from = plan_->segments[(k * 37) % n].centre(),
                        to = plan_->segments[(k * 91 + 13) % n].centre();
        const engine::NavPath path = mesh_->findPath(from, to, road);
        ASSERT_EQ(path.status, engine::NavPathStatus::Complete);
        // Written as c + 1 < size so that a path without corners skips the loop; size - 1 would
        // wrap around for an unsigned 0.
        for (size_t c = 0; c + 1 < path.corners.size(); ++c)
            for (float t = 0.0f; t <= 1.0f; t += 0.1f) {
                const glm::vec3 p = glm::mix(path.corners[c], path.corners[c + 1], t);
                // The 0.05 widens the road by 5 cm, room for rounding where a route touches the
                // kerb.
                EXPECT_TRUE(plan_->onRoad(p, 0.05f)) << p.x << ", " << p.z;
            }
    }
    // The middle of a sidewalk is farther from the road mesh than a bike ever snaps to.
    for (size_t b = 0; b < plan_->blocks.size(); b += 7) {
        const CityRect& a = plan_->blocks[b].area;
        // Halfway across the walk on the block's low-Z side, at walk height.
        const glm::vec3 mid{a.centre().x, plan_->sidewalkY, a.minZ + plan_->params.sidewalkWidth * 0.5f};
        // The pair of checks matters: the second shows that the point does lie on the mesh, so the
        // first fails for the area and not for a misplaced point.
        EXPECT_FALSE(mesh_->nearestPoint(mid, 1.5f, road)) << "block " << b;
        EXPECT_TRUE(mesh_->nearestPoint(mid, 1.0f, mesh_->areaMask(kCityWalkArea))) << "block " << b;
    }
}

TEST_F(CityNavMesh, WalkersReachAnotherBlockAcrossTheRoad) {
    const glm::vec3 from = plan_->playerSpawn;
    const CityRect& far = plan_->blocks.back().area;
    const glm::vec3 to{far.centre().x, plan_->sidewalkY, far.minZ + 2.0f};
    // All areas are allowed, since a walker has to leave the sidewalk and cross road to get to the
    // last block.
    const engine::NavPath path = mesh_->findPath(from, to, engine::kNavAllAreas);
    EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
}
