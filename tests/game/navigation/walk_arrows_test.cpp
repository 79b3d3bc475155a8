// The sidewalk arrows and the light ribbon, on the small baked road grid.
#include "engine/render/line_renderer.h"
#include "game/navigation/nav_mesh_arrow_path.h"
#include "game/navigation/nav_mesh_path_visualizer.h"
#include "route_fixture.h"

namespace courier::test {
namespace {

using engine::SceneObject;

// Puts the route displays on the shared grid bake. The target declared here hides
// RouteTest::target, and RouteTest's own members stay null unless its build() runs. Tests here
// should therefore move player and target, and leave moveBikeAndCheck() alone.
class WalkDisplays : public RouteTest {
  protected:
    void SetUp() override {
        // arrows() sets arrowTemplate to this same name, so the two strings must stay equal.
        engine.addTemplate("Arrow", [](engine::Scene& s) -> SceneObject& { return s.create("Arrow"); });
    }
    // Builds a mesh, a player, a target and an arrow row, then runs one frame, so the returned row
    // has already planned and collected once. Each call points player and target at the newest
    // objects.
    NavMeshArrowPath& arrows(glm::vec3 from, glm::vec3 to, float spacing = 2.0f, float reach = 1.5f) {
        NavMeshArrowPath* a = nullptr;
        engine.build([&](engine::Scene& s) {
            auto& holder = s.create("Mesh").addComponent<MeshHolder>();
            holder.mesh.loadData(RouteGrid::get().data);
            player = &s.create("Player");
            player->transform().setPosition(from);
            target = &s.create("Target");
            target->transform().setPosition(to);
            SceneObject& row = s.create("Row");
            a = &row.addComponent<NavMeshArrowPath>();
            a->player = player;
            a->target = target;
            a->arrowTemplate = "Arrow";
            a->arrowParent = &row;
            a->arrowSpacing = spacing;
            a->removeDistance = reach;
            a->setNavMesh(&holder.mesh, holder);
        });
        stepFrames(1);
        return *a;
    }
    SceneObject* player = nullptr;
    SceneObject* target = nullptr;
};

// Arrows sit at 0, 2, 4 and so on, strictly before the end. A length of 7 gives 0, 2, 4, 6. A
// length of 8 gives the same four, as none is laid at 8, and 1.5 leaves only the one at 0.
TEST_F(WalkDisplays, ArrowsLieEverySpacingAlongASegmentAndNoneAtTheEnd) {
    struct Case {
        float length;
        size_t count;
    };
    for (Case c : {Case{7.0f, 4}, Case{8.0f, 4}, Case{1.5f, 1}}) {
        const glm::vec3 from = onRoadZ(1, 60.0f);
        // Nothing is collected here, so the whole row stays to be measured.
        NavMeshArrowPath& a = arrows(from, from + glm::vec3(0, 0, c.length), 2.0f, 0.0f);
        // Two corners mean one straight segment, which lets the loop below measure offsets along Z
        // alone.
        ASSERT_EQ(a.routeCorners().size(), 2u) << c.length;
        const auto laid = a.arrows();
        ASSERT_EQ(laid.size(), c.count) << c.length;
        for (size_t i = 0; i < laid.size(); ++i)
            EXPECT_NEAR(laid[i]->transform().position().z - a.routeCorners()[0].z, 2.0f * float(i), 1e-3f);
        // Far away, so the next test's player does not collect these.
        player->transform().setPosition({-1000.0f, 0.0f, 0.0f});
        a.object().setActive(false);
    }
}

TEST_F(WalkDisplays, ArrowsWithinReachAreCollectedAndLeavingTheRouteLaysANewRow) {
    const glm::vec3 from = onRoadZ(1, 60.0f);
    NavMeshArrowPath& a = arrows(from, from + glm::vec3(0, 0, 20.0f));
    // The arrow at the player's feet went in the first frame.
    const size_t laid = a.arrows().size();
    // 20 m at a spacing of 2 m gives ten arrows, from 0 to 18. One is taken at the start, so nine
    // remain.
    ASSERT_GE(laid, 9u);
    EXPECT_GT(glm::distance(a.arrows().front()->transform().position(), from), 1.5f);
    // Standing on the next one takes it, not the one 2 m further on.
    player->transform().setPosition(a.arrows().front()->transform().position());
    stepFrames(1);
    EXPECT_EQ(a.arrows().size(), laid - 1);
    EXPECT_EQ(a.buildCount(), 1);
    // 3.9 m to the side is still on the 10 m wide road, whose edge is 5 m from the middle. That is
    // not far enough off to count as leaving the route.
    player->transform().setPosition(from + glm::vec3(3.9f, 0.0f, 10.0f));
    stepFrames(1);
    EXPECT_EQ(a.buildCount(), 1);
    player->transform().setPosition(onRoadZ(2, 70.0f));
    stepFrames(1);
    EXPECT_EQ(a.buildCount(), 2);
    ASSERT_FALSE(a.arrows().empty());
    // The first arrow still lies on the first corner: the frame that lays a new row does not yet
    // collect from it.
    EXPECT_LT(glm::distance(a.arrows().front()->transform().position(), a.routeCorners().front()), 0.1f);
}

TEST_F(WalkDisplays, ASpacingOfZeroOrLessLaysNoArrowsAndWarns) {
    for (float spacing : {0.0f, -1.0f}) {
        const glm::vec3 from = onRoadZ(1, 60.0f);
        NavMeshArrowPath& a = arrows(from, from + glm::vec3(0, 0, 10.0f), spacing);
        EXPECT_TRUE(a.arrows().empty());
        a.object().setActive(false);
    }
    // One warning for each of the two spacings.
    EXPECT_EQ(logs.count(engine::log::Level::Warning, "arrowSpacing"), 2);
}

TEST_F(WalkDisplays, TheLightRibbonRePlansWhenItsTargetMoves) {
    NavMeshPathVisualizer* v = nullptr;
    engine.build([&](engine::Scene& s) {
        auto& holder = s.create("Mesh").addComponent<MeshHolder>();
        holder.mesh.loadData(RouteGrid::get().data);
        player = &s.create("Player");
        player->transform().setPosition(onRoadZ(1, 20.0f));
        target = &s.create("Target");
        target->transform().setPosition(onRoadZ(2, 100.0f));
        SceneObject& o = s.create("Ribbon");
        o.addComponent<engine::LineRenderer>();
        v = &o.addComponent<NavMeshPathVisualizer>();
        v->currentPoint = player;
        v->targetPoint = target;
        v->setNavMesh(&holder.mesh, holder);
    });
    stepFrames(1);
    ASSERT_TRUE(v->hasRoute());
    EXPECT_EQ(v->planCount(), 1);
    EXPECT_GT(v->getComponent<engine::LineRenderer>()->positionCount(), 50);
    // A shift of 0.9 m keeps the old plan, while the later one of about 9 m forces a new one.
    target->transform().setPosition(onRoadZ(2, 100.9f));
    stepFrames(1);
    EXPECT_EQ(v->planCount(), 1);
    target->transform().setPosition(onRoadZ(2, 110.0f));
    stepFrames(1);
    EXPECT_EQ(v->planCount(), 2);
    // With nothing moving the line is still redrawn at every check.
    const int draws = v->drawCount();
    stepSeconds(1.0);
    // At least four redraws in one second means one every quarter second or faster.
    EXPECT_GE(v->drawCount(), draws + 4);
}

}  // namespace
}  // namespace courier::test
