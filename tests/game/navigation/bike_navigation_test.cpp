/*
 * Checks how BikeNavigationSystem turns a bike and a target into a route over a navigation mesh,
 * and when it does the work again. Planning yields corners on the roads; from these comes a ribbon
 * of closely spaced points starting beside the bike, and a line renderer draws that ribbon. The
 * tests tell the two kinds of work apart by counters: planCount rises when a new path is searched
 * for, rebuildCount when the ribbon is redrawn. Most tests call build first, which lays out the
 * scene and the first route, then move something and step frames. Changes to the route's settings
 * go in through build's optional callback.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/line_renderer.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/contracts/scene_names.h"
#include "game/navigation/route_target.h"
#include "route_fixture.h"

namespace courier::test {
namespace {

using Route = RouteTest;

// Adds up the straight distances between neighbouring points. An empty list or a single point
// gives 0.
float polylineLength(const std::vector<glm::vec3>& p) {
    float run = 0.0f;
    for (size_t i = 1; i < p.size(); ++i) run += glm::distance(p[i - 1], p[i]);
    return run;
}

TEST_F(Route, CornersLieOnTheRoadsAndLeadToTheTarget) {
    const glm::vec3 from = grid().intersection(0, 0), to = grid().intersection(3, 3);
    build(from, to);
    ASSERT_TRUE(route->hasRoute());
    const auto& corners = route->routeCorners();
    ASSERT_GE(corners.size(), 2u);
    // Limits the lookups below to road areas, so a corner lying on some other walkable surface is
    // not accepted.
    const engine::NavAreaMask roads = holder->mesh.areaMask("DriveAble");
    for (const glm::vec3& c : corners) {
        auto hit = holder->mesh.nearestPoint(c, 0.3f, roads);
        EXPECT_TRUE(hit.has_value()) << "corner off the roads at " << c.x << ", " << c.z;
        EXPECT_TRUE(grid().onRoad(c, 0.5f)) << c.x << ", " << c.z;
    }
    EXPECT_LT(glm::distance(corners.front(), from), 0.5f);
    EXPECT_LT(glm::distance(corners.back(), to), 0.5f);

    // The ribbon starts beside the bike, follows the roads and stops about 100 m ahead.
    const auto& ribbon = route->ribbonPoints();
    ASSERT_GE(ribbon.size(), 90u);
    EXPECT_LT(glm::distance(ribbon.front(), from), 0.5f);
    for (const glm::vec3& p : ribbon) EXPECT_TRUE(grid().onRoad(p, 0.5f)) << p.x << ", " << p.z;
    // Points are added until the length reaches the lookahead, so the last one may overshoot by up
    // to one spacing. The extra 0.01 absorbs rounding in the sum.
    EXPECT_NEAR(polylineLength(ribbon), 100.0f, route->pointSpacing + 0.01f);

    // The line draws those points, raised off the surface, at the full width on a wide road.
    engine::LineRenderer* line = route->line();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(size_t(line->positionCount()), ribbon.size());
    // Point 5 stands in as a sample for the lift of 0.05 m that separates the drawn line from the
    // ribbon's own height.
    EXPECT_FLOAT_EQ(line->getPosition(5).y, ribbon[5].y + 0.05f);
    EXPECT_FLOAT_EQ(line->startWidth, 8.0f);
    EXPECT_EQ(line->alignment, engine::LineAlignment::TransformZ);
}

TEST_F(Route, ATargetMovedMoreThanOneMetreIsPlannedAgainInTheSameFrame) {
    build(onRoadZ(0, 20.0f), onRoadZ(2, 80.0f));
    ASSERT_TRUE(route->hasRoute());
    const int plans = route->planCount();
    target->transform().setPosition(onRoadZ(2, 80.9f));
    stepFrames(1);
    EXPECT_EQ(route->planCount(), plans);
    // The distance is taken from the target's place when the route was planned, z = 80. The first
    // move, 0.9 m, is too small; this one makes 1.1 m, although it is only 0.2 m from the position
    // before.
    target->transform().setPosition(onRoadZ(2, 81.1f));
    stepFrames(1);
    EXPECT_EQ(route->planCount(), plans + 1);
    EXPECT_LT(glm::distance(route->routeCorners().back(), onRoadZ(2, 81.1f)), 0.5f);
}

TEST_F(Route, TheRibbonIsRebuiltOnlyWhenTheBikeHasMovedFarEnoughSinceTheLastEffectiveCheck) {
    build(onRoadZ(0, 20.0f), onRoadZ(0, 140.0f));
    const int rebuilds = route->rebuildCount();
    stepFrames(30);  // ten checks standing still
    EXPECT_EQ(route->rebuildCount(), rebuilds);

    // Creeping 0.3 m per check: 0.3 is not enough, 0.6 from the last effective check is.
    glm::vec3 p = onRoadZ(0, 20.0f);
    for (int i = 0; i < 6; ++i) {
        p.z += 0.3f;
        moveBikeAndCheck(p);
    }
    // The checks fall at 0.3, 0.6, 0.9, 1.2, 1.5 and 1.8 m. Those at 0.6, 1.2 and 1.8 rebuild,
    // each becoming the place the next distance is measured from, which makes three.
    EXPECT_EQ(route->rebuildCount(), rebuilds + 3);
    EXPECT_EQ(route->planCount(), 1);
}

TEST_F(Route, StrayingBeyondTheThresholdPlansAgainAndWithinItOnlyRedraws) {
    // Along the first road across X: the straight route runs down its middle at z = 5.
    build(grid().intersection(0, 0), grid().intersection(3, 0));
    // Two corners mean one straight segment, so the sideways offsets used below are exactly the
    // bike's distance from the route.
    ASSERT_EQ(route->routeCorners().size(), 2u);
    const int plans = route->planCount();
    const int rebuilds = route->rebuildCount();
    // The bike is 4 m to the side of the route here and 6 m at the next move. Only the second is
    // beyond the threshold; the first redraws from the existing corners.
    moveBikeAndCheck(grid().intersection(0, 0) + glm::vec3(30.0f, 0.0f, 4.0f));
    EXPECT_EQ(route->planCount(), plans);
    EXPECT_EQ(route->rebuildCount(), rebuilds + 1);
    // The ribbon now starts at the route point beside the bike.
    EXPECT_NEAR(route->ribbonPoints().front().x, 35.0f, 0.01f);
    moveBikeAndCheck(grid().intersection(0, 0) + glm::vec3(40.0f, 0.0f, 6.0f));
    EXPECT_EQ(route->planCount(), plans + 1);
}

TEST_F(Route, TheFarEndOfALongRibbonMovesForwardAsTheBikeAdvances) {
    build(onRoadZ(0, 5.0f), onRoadZ(0, 155.0f));
    const float firstEnd = route->ribbonPoints().back().z;
    // The route is 150 m long but the ribbon covers 100 m of it, from z = 5 to z = 105. After the
    // bike moves up 20 m the end is expected near 125.
    EXPECT_NEAR(firstEnd, 105.0f, 1.5f);
    moveBikeAndCheck(onRoadZ(0, 25.0f));
    EXPECT_NEAR(route->ribbonPoints().back().z, firstEnd + 20.0f, 1.5f);
    // Near the target the ribbon simply ends there.
    moveBikeAndCheck(onRoadZ(0, 120.0f));
    EXPECT_NEAR(route->ribbonPoints().back().z, 155.0f, 0.5f);
}

TEST_F(Route, AnUnreachableTargetGivesNoRibbon) {
    build(grid().intersection(1, 1), RouteGrid::kIsland);
    EXPECT_FALSE(route->hasRoute());
    EXPECT_TRUE(route->ribbonPoints().empty());
    // The line is emptied together with the ribbon, so nothing of an earlier route stays on
    // screen.
    EXPECT_EQ(route->line()->positionCount(), 0);
}

TEST_F(Route, ATargetOffTheMeshKeepsTheLastRibbonOnlyWhenFreezing) {
    const glm::vec3 blockMiddle{30.0f, 0.0f, 30.0f};  // inside a building, 17 m from any walkway
    for (bool freeze : {true, false}) {
        build(onRoadZ(0, 20.0f), onRoadZ(0, 140.0f),
              [&](BikeNavigationSystem& r) { r.freezeWhenOffNavMesh = freeze; });
        // This is a copy. A reference would follow the route's own list and the comparison below
        // would hold whatever happened.
        const auto before = route->ribbonPoints();
        ASSERT_FALSE(before.empty());
        target->transform().setPosition(blockMiddle);
        stepFrames(1);
        if (freeze) {
            EXPECT_EQ(route->ribbonPoints(), before);
            EXPECT_TRUE(route->hasRoute());
        } else {
            EXPECT_TRUE(route->ribbonPoints().empty());
            EXPECT_FALSE(route->hasRoute());
        }
        // Each round needs a route of its own. The frame after the call lets the removal take
        // effect before build makes the next one.
        engine.destroy(route->object());
        stepFrames(1);
    }
}

struct WidthCase {
    const char* name;
    glm::vec3 start;
    int points;
    float expected;
};

// Each point whose edges miss the roads multiplies the width by 0.8. Three such points give 8 *
// 0.512 = 4.096. Ten would give about 0.86, but the result stops at 2.0, which is passed at the
// seventh point.
TEST_F(Route, TheWidthShrinksForEveryPointWhoseEdgesMissTheRoads) {
    build(onRoadZ(0, 20.0f), onRoadZ(0, 140.0f));
    const WidthCase cases[] = {
        {"down the middle of a road", onRoadZ(1, 20.0f), 10, 8.0f},
        {"three points far above the city", {0.0f, 500.0f, 0.0f}, 3, 8.0f * 0.8f * 0.8f * 0.8f},
        {"ten points far above the city", {0.0f, 500.0f, 0.0f}, 10, 2.0f},
    };
    for (const WidthCase& c : cases) {
        std::vector<glm::vec3> points;
        // The points run along +z, one metre apart, so the road case stays on the same road
        // throughout.
        for (int i = 0; i < c.points; ++i) points.push_back(c.start + glm::vec3(0.0f, 0.0f, float(i)));
        EXPECT_FLOAT_EQ(route->CalculateClippedWidth(points, 8.0f), c.expected) << c.name;
    }
    EXPECT_FLOAT_EQ(route->CalculateClippedWidth({onRoadZ(1, 20.0f)}, 8.0f), 8.0f);
}

TEST_F(Route, ClosestPointOnLineClampsToTheSegment) {
    const glm::vec3 a{0, 0, 0}, b{10, 0, 0};
    // The point projects to 4 of the 10 metres. The next two project to -4 and 14 and are held at
    // the ends.
    EXPECT_EQ(BikeNavigationSystem::ClosestPointOnLine(a, b, {4, 3, 0}), glm::vec3(4, 0, 0));
    EXPECT_EQ(BikeNavigationSystem::ClosestPointOnLine(a, b, {-4, 3, 0}), a);
    EXPECT_EQ(BikeNavigationSystem::ClosestPointOnLine(a, b, {14, 3, 0}), b);
    // A segment of no length has no direction to project on, so its single point is the answer.
    EXPECT_EQ(BikeNavigationSystem::ClosestPointOnLine(a, a, {14, 3, 0}), a);
}

TEST_F(Route, AMeshThatGoesIsReportedOnceAndAgainForTheNextMesh) {
    build(onRoadZ(0, 20.0f), onRoadZ(2, 80.0f));
    const char* missing = "BikeNavigationSystem: no navigation mesh on 'Route'";
    // Plans three times in a row, so that a warning given per attempt would show up as a count of
    // 3.
    auto replan = [&] {
        for (int i = 0; i < 3; ++i) route->SetTarget(target);
    };
    engine.destroy(holder->object());
    stepFrames(1);
    replan();
    EXPECT_EQ(logs.count(engine::log::Level::Warning, missing), 1);

    auto& next = engine.create("NextMesh").addComponent<MeshHolder>();
    ASSERT_TRUE(next.mesh.loadData(RouteGrid::get().data));
    // The mesh is a member of the MeshHolder component, which is passed along as its owner. When
    // that object is destroyed, the route must stop using the pointer.
    route->setNavMesh(&next.mesh, next);
    replan();
    EXPECT_EQ(logs.count(engine::log::Level::Warning, missing), 1);
    engine.destroy(next.object());
    stepFrames(1);
    replan();
    // The count covers the whole test: one warning for the first mesh and one for the second.
    // Setting a new mesh makes the warning available again.
    EXPECT_EQ(logs.count(engine::log::Level::Warning, missing), 2);
}

TEST_F(Route, AnUnknownAreaNameWarnsAndPlansOverEveryArea) {
    build(onRoadZ(0, 20.0f), onRoadZ(0, 140.0f),
          [](BikeNavigationSystem& r) { r.navMeshLayerName = "Canals"; });
    EXPECT_TRUE(logs.contains("BikeNavigationSystem: NavMesh layer 'Canals' not found! Using all areas."));
    // An unknown name widens the search to all areas and does not prevent planning.
    EXPECT_TRUE(route->hasRoute());
}

TEST_F(Route, APositionTargetGetsItsOwnObjectAndLeavesTheSceneTargetWhereItWas) {
    build(onRoadZ(0, 20.0f), onRoadZ(0, 140.0f));
    route->SetTarget(onRoadZ(1, 60.0f));
    // Writing the new position into the current target would have moved a scene object that
    // belongs to others, so the route switches to an object of its own.
    EXPECT_EQ(target->transform().position(), onRoadZ(0, 140.0f));
    ASSERT_NE(route->targetTransform.get(), nullptr);
    EXPECT_EQ(route->targetTransform->name(), names::kNavigationTarget);
    EXPECT_LT(glm::distance(route->routeCorners().back(), onRoadZ(1, 60.0f)), 0.5f);
}

TEST_F(Route, TheRouteFindsARidingBikeThatIsSwitchedOnLater) {
    engine::SceneObject* ridden = nullptr;
    build(onRoadZ(0, 20.0f), onRoadZ(0, 140.0f), [&](BikeNavigationSystem& r) {
        r.bikeTransform = nullptr;
        ridden = &engine.create("RiddenBike");
        ridden->transform().setPosition(onRoadZ(1, 30.0f));
        ridden->addComponent<VelmoraBikeController>();
        ridden->setActive(false);
    });
    EXPECT_FALSE(route->hasRoute());
    // Checks come every third frame, so six frames give two chances to find the bike. It is not
    // picked up while inactive.
    stepFrames(6);
    EXPECT_FALSE(route->hasRoute());

    ridden->setActive(true);
    // One check is enough to find the bike now that it is active and to plan from where it stands.
    stepFrames(3);
    ASSERT_EQ(route->bike(), ridden);
    ASSERT_TRUE(route->hasRoute());
    EXPECT_LT(glm::distance(route->routeCorners().front(), onRoadZ(1, 30.0f)), 0.5f);

    // Getting off switches the bike off: the ribbon stays as it was.
    const auto shown = route->ribbonPoints();
    ridden->setActive(false);
    stepFrames(6);
    EXPECT_EQ(route->ribbonPoints(), shown);
}

// No frame is stepped between the switches, so targets take and give up the lead at the moment
// they are switched. The latest one on replaces the one before; switching off a target that no
// longer leads changes nothing.
TEST_F(Route, TheLastTargetSwitchedOnLeadsAndSwitchingItOffTakesTheRouteAway) {
    engine::SceneObject* a = nullptr;
    engine::SceneObject* b = nullptr;
    build(onRoadZ(0, 20.0f), onRoadZ(0, 140.0f), [&](BikeNavigationSystem& r) {
        r.targetTransform = nullptr;
        a = &engine.create("PickupPoint");
        a->transform().setPosition(onRoadZ(0, 100.0f));
        a->addComponent<RouteTarget>();
        a->setActive(false);
        b = &engine.create(names::kSecondDestination);
        b->transform().setPosition(onRoadZ(2, 60.0f));
        b->addComponent<RouteTarget>();
        b->setActive(false);
    });
    EXPECT_FALSE(route->hasRoute());
    a->setActive(true);
    EXPECT_EQ(route->targetTransform.get(), a);
    EXPECT_TRUE(route->hasRoute());
    b->setActive(true);
    EXPECT_EQ(route->targetTransform.get(), b);
    a->setActive(false);
    EXPECT_EQ(route->targetTransform.get(), b);
    EXPECT_TRUE(route->hasRoute());
    b->setActive(false);
    EXPECT_EQ(route->targetTransform.get(), nullptr);
    EXPECT_FALSE(route->hasRoute());
    // With both targets off there is nowhere to lead, so the target, the route and the drawn line
    // all go together.
    EXPECT_EQ(route->line()->positionCount(), 0);
}

}  // namespace
}  // namespace courier::test
