// The route ribbon on the city's lanes, over the missions' legs: a lane wide, on the kerb-side
// lane of the way the rider goes, on the road surface, with arrows before the next turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "city_route.h"
#include "content/city/city_builder.h"
#include "content/city/city_lanes.h"
#include "content/city/city_plan.h"
#include "plain_detour.h"
#include "test_world.h"

namespace courier::test {
namespace {

class CityLanes : public TestWorld {
  protected:
    void SetUp() override {
        ASSERT_TRUE(city.build(engine));
        city.route->roadWidth = 2.6f;
        city.route->shapeRibbon = [](const std::vector<glm::vec3>& points, bool reachesTarget) {
            return content::laneRibbon(content::cityPlan(), points, reachesTarget);
        };
        stepFrames(1);
    }
    // Plans the leg, then puts the bike at its start and a few metres past each corner.
    template <class Check>
    void alongLegs(Check check) {
        for (const auto& [from, to] : missionLegs()) {
            city.bike->transform().setPosition(from);
            city.target->transform().setPosition(to);
            city.route->CalculatePath();
            ASSERT_TRUE(city.route->hasRoute());
            const std::vector<glm::vec3> corners = city.route->routeCorners();
            std::vector<glm::vec3> at{from};
            for (size_t i = 0; i + 1 < corners.size(); ++i)
                for (float t : {0.2f, 0.5f, 0.8f})
                    at.push_back(corners[i] + (corners[i + 1] - corners[i]) * t);
            for (const glm::vec3& p : at) {
                city.bike->transform().setPosition(p);
                city.route->UpdatePathFromCurrentPosition();
                check(p, to);
            }
        }
    }

    CityRoute city;
};

glm::vec3 level(glm::vec3 v) {
    v.y = 0.0f;
    return glm::length(v) > 1e-5f ? glm::normalize(v) : v;
}

float turnBetween(glm::vec3 a, glm::vec3 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
}

// The road (index into roadX for a road along Z, roadZ for one along X) a point is on, with
// `alongX`; -1 in a junction or off the roads.
int roadOf(const content::CityPlan& plan, glm::vec3 p, bool& alongX) {
    const float R = plan.params.roadWidth;
    int ix = -1, iz = -1;
    for (size_t i = 0; i < plan.roadX.size(); ++i)
        if (p.x >= plan.roadX[i] - 1.0f && p.x <= plan.roadX[i] + R + 1.0f) ix = int(i);
    for (size_t i = 0; i < plan.roadZ.size(); ++i)
        if (p.z >= plan.roadZ[i] - 1.0f && p.z <= plan.roadZ[i] + R + 1.0f) iz = int(i);
    if ((ix >= 0) == (iz >= 0)) return -1;
    alongX = iz >= 0;
    return alongX ? iz : ix;
}

TEST_F(CityLanes, TheRibbonIsALaneWideOnTheKerbSideLaneOfTheWayTaken) {
    const content::CityPlan& plan = content::cityPlan();
    const float R = plan.params.roadWidth, L = plan.params.laneWidth;
    size_t checked = 0;
    alongLegs([&](glm::vec3 bikeAt, glm::vec3 to) {
        const std::vector<glm::vec3>& ribbon = city.route->ribbonPoints();
        ASSERT_GE(ribbon.size(), 2u) << bikeAt.x << ", " << bikeAt.z;
        const float w = city.route->ribbonWidth();
        EXPECT_GE(w, 2.0f);
        EXPECT_LE(w, 3.0f);
        float run = 0.0f;
        for (size_t i = 2; i + 2 < ribbon.size(); ++i) {
            const glm::vec3 p = ribbon[i];
            run += glm::distance(ribbon[i - 1], p);
            // From the rider onto the lane, and from the lane across to the target, it eases.
            if (run < 16.0f || glm::distance(p, to) < 30.0f) continue;
            // On the road's surface, kerb to kerb, in junctions too.
            ASSERT_TRUE(plan.onRoad(p)) << p.x << ", " << p.z;
            EXPECT_NEAR(p.y, 0.0f, 1e-4f);
            bool alongX = false;
            const int road = roadOf(plan, p, alongX);
            if (road < 0) continue;
            const glm::vec3 d = level(ribbon[i + 2] - ribbon[i - 2]);
            const float sign = alongX ? d.x : d.z;
            ASSERT_GT(std::fabs(sign), 0.99f) << "along the road at " << p.x << ", " << p.z;
            // From the kerb on the right of the way taken (traffic keeps right).
            const float low = alongX ? plan.roadZ[size_t(road)] : plan.roadX[size_t(road)];
            const float across = alongX ? p.z : p.x;
            const bool rightIsHigh = alongX ? sign < 0.0f : sign > 0.0f;
            const float fromKerb = rightIsHigh ? low + R - across : across - low;
            EXPECT_NEAR(fromKerb, L * 0.5f, 0.05f) << p.x << ", " << p.z;
            // The strip stays on its half of the road.
            EXPECT_GE(fromKerb - w * 0.5f, 0.0f);
            EXPECT_LE(fromKerb + w * 0.5f, R * 0.5f);
            ++checked;
        }
        // No kinks: corners round the junctions in small steps.
        for (size_t i = 3; i + 1 < ribbon.size(); ++i)
            EXPECT_LT(turnBetween(level(ribbon[i] - ribbon[i - 1]), level(ribbon[i + 1] - ribbon[i])), 30.0f)
                << ribbon[i].x << ", " << ribbon[i].z;
    });
    EXPECT_GT(checked, 2000u);
}

TEST_F(CityLanes, ArrowsStandBeforeTheNextTurnPointingTheWayAndNoneOnAStraight) {
    int turns = 0, straights = 0;
    alongLegs([&](glm::vec3 bikeAt, glm::vec3) {
        const std::vector<glm::vec3>& ribbon = city.route->ribbonPoints();
        const auto& arrows = city.route->turnArrows();
        ASSERT_GE(ribbon.size(), 4u);
        const glm::vec3 ahead = level(ribbon[3] - ribbon[0]);
        // The first point where the ribbon heads more than 45 degrees off its start, and the
        // largest turn anywhere on it.
        float run = 0.0f, turnAt = -1.0f, widest = 0.0f;
        glm::vec3 after{0.0f};
        for (size_t i = 0; i + 1 < ribbon.size(); ++i) {
            const glm::vec3 h = level(ribbon[i + 1] - ribbon[i]);
            const float t = turnBetween(ahead, h);
            widest = std::max(widest, t);
            if (turnAt < 0.0f && t > 45.0f) turnAt = run;
            if (turnAt >= 0.0f && run < turnAt + 8.0f) after = h;
            run += glm::distance(ribbon[i], ribbon[i + 1]);
        }
        if (widest < 20.0f) {
            EXPECT_TRUE(arrows.empty()) << "a straight from " << bikeAt.x << ", " << bikeAt.z;
            ++straights;
            return;
        }
        // A turn close by (some of its arrows are behind already) or the rider in one.
        if (turnAt < 24.0f) return;
        ++turns;
        ASSERT_EQ(arrows.size(), 3u) << "a turn ahead of " << bikeAt.x << ", " << bikeAt.z;
        const float side = ahead.x * after.z - ahead.z * after.x;
        for (const auto& a : arrows) {
            // On the ribbon, before the turn.
            float nearest = 1e9f, at = 0.0f, along = 0.0f;
            for (size_t i = 0; i + 1 < ribbon.size(); ++i) {
                const glm::vec3 q =
                    BikeNavigationSystem::ClosestPointOnLine(ribbon[i], ribbon[i + 1], a.position);
                if (glm::distance(q, a.position) < nearest) {
                    nearest = glm::distance(q, a.position);
                    at = along + glm::distance(ribbon[i], q);
                }
                along += glm::distance(ribbon[i], ribbon[i + 1]);
            }
            EXPECT_LT(nearest, 0.3f);
            EXPECT_LT(at, turnAt);
            EXPECT_GT(at, turnAt - 25.0f);
            // Turned the way the ribbon turns.
            EXPECT_GT(turnBetween(ahead, a.direction), 8.0f);
            EXPECT_GT((ahead.x * a.direction.z - ahead.z * a.direction.x) * side, 0.0f);
        }
    });
    EXPECT_GT(turns, 5);
    EXPECT_GT(straights, 5);
}

}  // namespace
}  // namespace courier::test
