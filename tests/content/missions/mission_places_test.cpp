// The twelve missions' places on the baked city: bikes stop on the roads, givers and customers
// stand on the walkways, and every leg has a route on the roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/city/city_builder.h"
#include "content/city/city_nav.h"
#include "content/city/city_nav_file.h"
#include "content/missions/mission_places.h"
#include "engine/navigation/nav_mesh.h"

namespace courier::content {
namespace {

// Checks each mission's points against two sources: the city plan's geometry and the baked
// navigation mesh. The mesh is loaded once for the suite and shared by the tests through static
// members. The first test looks at where single points lie, and the second asks the mesh for the
// paths between the bike's stops.
class MissionPlaces : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        mesh_ = new engine::NavMesh();
        loaded_ = mesh_->load(cityNavMeshFile());
    }
    static void TearDownTestSuite() { delete mesh_; }
    // A fatal failure here keeps the test body from running, so no test queries a mesh that did
    // not load.
    void SetUp() override { ASSERT_TRUE(loaded_) << "no baked mesh at " << cityNavMeshFile(); }

    static engine::NavMesh* mesh_;
    static bool loaded_;
};
engine::NavMesh* MissionPlaces::mesh_ = nullptr;
bool MissionPlaces::loaded_ = false;

TEST_F(MissionPlaces, BikesStopOnRoadsAndPeopleStandOnWalkways) {
    const CityPlan& plan = cityPlan();
    const engine::NavAreaMask road = mesh_->areaMask(kCityRoadArea);
    const engine::NavAreaMask walk = mesh_->areaMask(kCityWalkArea);
    for (size_t i = 0; i < missionPlaces().size(); ++i) {
        // The checks below don't stop the loop, so one run can report several misplaced points,
        // each with its mission's index.
        SCOPED_TRACE(i);
        const MissionPlace& m = missionPlaces()[i];
        for (glm::vec3 p : {m.spawn, m.pickup, m.secondDestination}) {
            EXPECT_TRUE(plan.onRoad(p, -1.0f)) << p.x << ", " << p.z;
            EXPECT_TRUE(mesh_->nearestPoint(p, 0.5f, road).has_value()) << p.x << ", " << p.z;
        }
        for (glm::vec3 p : {m.giver, m.door, m.customer}) {
            EXPECT_FALSE(plan.onRoad(p)) << p.x << ", " << p.z;
            EXPECT_TRUE(mesh_->nearestPoint(p, 0.6f, walk).has_value()) << p.x << ", " << p.z;
        }
        // A short walk from where the bike stops.
        EXPECT_LT(glm::distance(m.pickup, m.giver), 10.0f);
        EXPECT_LT(glm::distance(m.secondDestination, m.door), 10.0f);
    }
}

TEST_F(MissionPlaces, EveryLegHasARouteOnTheRoadsAndTheRoutesDiffer) {
    const engine::NavAreaMask road = mesh_->areaMask(kCityRoadArea);
    // Sets drop duplicates, so their sizes count how many different values the legs produce.
    std::set<int> lengths, turns;
    for (size_t i = 0; i < missionPlaces().size(); ++i) {
        const MissionPlace& m = missionPlaces()[i];
        for (auto [from, to] : {std::pair{m.spawn, m.pickup}, std::pair{m.pickup, m.secondDestination}}) {
            engine::NavPath path = mesh_->findPath(from, to, road);
            // Ends the whole test at the first leg without a complete path, before its length
            // could count towards the variety checked below.
            ASSERT_EQ(path.status, engine::NavPathStatus::Complete) << "mission " << i;
            // Lengths fall into 50 m bands: 120 m and 149 m both give 2, while 150 m gives 3.
            lengths.insert(int(path.length() / 50.0f));
            turns.insert(int(path.corners.size()));
            std::printf("mission %zu leg %.0f m, %zu corners\n", i, path.length(), path.corners.size());
        }
    }
    // Short and long legs, straight and winding ones.
    EXPECT_GE(lengths.size(), 6u);
    EXPECT_GE(turns.size(), 3u);
}

}  // namespace
}  // namespace courier::content
