// The twelve missions' places on the baked city: bikes stop on the roads, givers and customers
// stand on the walkways, and every leg has a route on the roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/bikes/courier_bike.h"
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

// A rider who parks at the kerb by the giver, on the road or just up on the pavement, has the bike
// in the pickup ring: the mission waits for a bike origin within 3 m of the pickup point.
TEST_F(MissionPlaces, ABikeParkedAtTheKerbByTheGiverIsInThePickupRing) {
    const CityPlan& plan = cityPlan();
    const float reach = 3.0f, bikeHeight = courierBikeTuning().restHeight;
    for (size_t i = 0; i < missionPlaces().size(); ++i) {
        SCOPED_TRACE(i);
        const MissionPlace& m = missionPlaces()[i];
        const glm::vec2 giver{m.giver.x, m.giver.z};
        // The kerb nearest the giver, and the way onto the pavement there.
        glm::vec2 kerb{0.0f}, inward{0.0f};
        float best = 1e9f;
        for (const CityBlock& b : plan.blocks) {
            const CityRect& r = b.area;
            const struct {
                glm::vec2 a, b, in;
            } sides[] = {{{r.minX, r.minZ}, {r.maxX, r.minZ}, {0, 1}},
                         {{r.minX, r.maxZ}, {r.maxX, r.maxZ}, {0, -1}},
                         {{r.minX, r.minZ}, {r.minX, r.maxZ}, {1, 0}},
                         {{r.maxX, r.minZ}, {r.maxX, r.maxZ}, {-1, 0}}};
            for (const auto& side : sides) {
                const glm::vec2 ab = side.b - side.a;
                const float t = std::clamp(glm::dot(giver - side.a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                const glm::vec2 foot = side.a + ab * t;
                if (glm::distance(giver, foot) < best)
                    best = glm::distance(giver, foot), kerb = foot, inward = side.in;
            }
        }
        ASSERT_LT(best, 10.0f);
        for (float across : {-0.6f, 0.0f, 1.0f}) {
            SCOPED_TRACE(across);
            const glm::vec2 spot = kerb + inward * across;
            const float ground = across > 0.0f ? plan.sidewalkY : 0.0f;
            EXPECT_LE(glm::distance(glm::vec3(spot.x, ground + bikeHeight, spot.y), m.pickup), reach);
        }
        // The lane the autoplay and the route stop on is in the ring too.
        const glm::vec2 lane = kerb - inward * 2.0f;
        EXPECT_LE(glm::distance(glm::vec3(lane.x, bikeHeight, lane.y), m.pickup), reach);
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
