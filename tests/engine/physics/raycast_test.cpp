// Ray and sphere casts: layer masks, triggers, nearest of several, meshes and compound bodies.
#include <algorithm>
#include <optional>

#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace courier::test {
namespace {

using engine::kAllLayers;
using engine::layerBit;
using engine::TriggerInteraction;

// The row is not built by the constructor: tests that want it call buildRow first, and the mesh
// and child collider tests start from an empty world so that only their own objects can be hit.
class RaycastTest : public PhysicsTest {
  protected:
    // Along +Z from the origin: a trigger at 2, box A at 5 (layer 0), box B at 10 (layer 3) and a
    // moving body D at 15. Each box is 1 m deep, so its near face is half a metre closer.
    void buildRow() {
        auto& t = staticBox("T", {0, 0, 2}, {1, 1, 1});
        t.getComponent<engine::BoxCollider>()->setTrigger(true);
        staticBox("A", {0, 0, 5}, {1, 1, 1});
        staticBox("B", {0, 0, 10}, {1, 1, 1}, 3);
        body = &dynamicBox("D", {0, 0, 15});
        // Without gravity D stays on the z axis, and stepping moves it only by the velocity a test
        // gives it.
        body->setUseGravity(false);
    }
    // Null until buildRow has run.
    engine::RigidBody* body = nullptr;
};

TEST_F(RaycastTest, MasksTriggersAndDistancesPickTheRightCollider) {
    buildRow();
    struct Case {
        const char* what;
        engine::LayerMask mask;
        TriggerInteraction triggers;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // The length limit of 3 lies between T's near face at 1.5 and A's at 4.5, so the same short
    // ray finds T or nothing depending on the trigger setting alone.
    const Case cases[] = {
        {"nearest solid, trigger ignored by default", kAllLayers, TriggerInteraction::Ignore, 100, "A", 4.5f},
        {"trigger hit when asked", kAllLayers, TriggerInteraction::Collide, 100, "T", 1.5f},
        {"mask excludes layer 0", ~layerBit(0), TriggerInteraction::Ignore, 100, "B", 9.5f},
        {"mask excludes layer 0, triggers asked (T is on 0)", ~layerBit(0), TriggerInteraction::Collide, 100,
         "B", 9.5f},
        {"mask of an empty layer", layerBit(5), TriggerInteraction::Ignore, 100, nullptr, 0},
        {"too short for A", kAllLayers, TriggerInteraction::Ignore, 3, nullptr, 0},
        {"too short for A, long enough for T", kAllLayers, TriggerInteraction::Collide, 3, "T", 1.5f},
        {"only the body's layer past B", layerBit(0) & ~layerBit(3), TriggerInteraction::Ignore, 100, "A",
         4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = world->raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        // Stops the whole test on a miss, so the remaining rows do not run, but the empty optional
        // is never dereferenced below.
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->object().name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        // The ray starts at the origin and runs along unit z, so the hit's z equals the distance
        // travelled.
        EXPECT_NEAR(hit->point.z, c.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
        // The expected hits are T, A and B, which are static; D, the one collider with a body, is
        // always behind a nearer hit.
        EXPECT_EQ(hit->rigidBody, nullptr);
    }
}

TEST_F(RaycastTest, RaycastAllIsSortedAndNamesTheBody) {
    buildRow();
    auto names = [](const std::vector<engine::RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.collider->object().name());
        return out;
    };
    auto solid = world->raycastAll({0, 0, 0}, {0, 0, 2});  // direction need not be unit length
    EXPECT_EQ(names(solid), (std::vector<std::string>{"A", "B", "D"}));
    auto all = world->raycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, TriggerInteraction::Collide);
    // An assert rather than an expect, because all.back() below needs a list that is not empty.
    ASSERT_EQ(names(all), (std::vector<std::string>{"T", "A", "B", "D"}));
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].distance, all[i].distance);
    EXPECT_NEAR(all.back().distance, 14.5f, 1e-4f);
    EXPECT_EQ(all.back().rigidBody, body);

    // The moving body is found where the last step left it.
    body->setVelocity({0, 0, 10});
    // Ten steps of 0.02 s at 10 m/s carry D about 2 m, from z = 15 to around 17.
    step(10);
    auto moved = world->raycast({0, 0, 0}, {0, 0, 1}, 100, layerBit(0) & ~layerBit(3));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->collider->object().name(), "A");
    // Starts beyond B's far face at 10.5, so D is the first thing ahead. The expected point comes
    // from the body's own position less half its depth, not from a fixed number.
    auto far = world->raycast({0, 0, 11}, {0, 0, 1});
    ASSERT_TRUE(far);
    EXPECT_EQ(far->rigidBody, body);
    EXPECT_NEAR(far->point.z, body->position().z - 0.5f, 1e-3f);
}

// The row stands in the way of these casts, so an empty result comes from the zero direction,
// length or radius and not from an empty scene. A zero radius does not turn a sphere cast into a
// ray cast.
TEST_F(RaycastTest, NoDirectionOrNoLengthFindsNothing) {
    buildRow();
    EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 0.0f));
    EXPECT_TRUE(world->raycastAll({0, 0, 0}, {0, 0, 0}).empty());
    EXPECT_FALSE(world->sphereCast({0, 0, 0}, 0.0f, {0, 0, 1}));
}

TEST_F(RaycastTest, MeshColliderIsHitFromBothSidesWithTheNormalFacingTheRay) {
    auto mesh = std::make_shared<engine::CollisionMesh>();
    mesh->addQuad({0, 0, 0}, 10, 10);
    auto& floor = engine.create("Floor");
    floor.addComponent<engine::MeshCollider>().setMesh(mesh);
    auto& big = engine.create("Big");
    big.transform().setPosition({0, -5, 0});
    big.transform().setLocalScale({3, 1, 3});  // 30 m across, sharing the same tree
    big.addComponent<engine::MeshCollider>().setMesh(mesh);

    // Both meshes lie under this ray, Floor 5 m down and Big 10 m down, so the nearer must win.
    auto down = world->raycast({1, 5, 1}, {0, -1, 0});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->collider->object().name(), "Floor");
    EXPECT_NEAR(down->distance, 5.0f, 1e-4f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);

    // Starts between Big at y = -5 and Floor at y = 0, so it meets Floor from below and the normal
    // turns to -1.
    auto up = world->raycast({1, -1, 1}, {0, 1, 0});
    ASSERT_TRUE(up);
    EXPECT_EQ(up->collider->object().name(), "Floor");
    EXPECT_NEAR(up->normal.y, -1.0f, 1e-4f);

    // Floor is 10 m wide and cannot reach x = 12. The ray drops from y = 5 to Big at y = -5, which
    // gives 10.
    auto wide = world->raycast({12, 5, 0}, {0, -1, 0});  // outside Floor, inside the scaled copy
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->collider->object().name(), "Big");
    EXPECT_NEAR(wide->distance, 10.0f, 1e-4f);
}

// No step runs here: the message must have been logged by the time the query returns.
TEST_F(RaycastTest, MeshColliderWithoutMeshIsReportedAndSkipped) {
    engine.create("Empty").addComponent<engine::MeshCollider>();
    EXPECT_FALSE(world->raycast({0, 5, 0}, {0, -1, 0}));
    EXPECT_EQ(logs.count("MeshCollider: no mesh on 'Empty'"), 1);
}

TEST_F(RaycastTest, ChildColliderOfABodyReportsItselfAndTheBody) {
    engine::RigidBody* rb = nullptr;
    engine.build([&](engine::Scene& s) {
        auto& root = s.create("Carrier");
        root.addComponent<engine::BoxCollider>();
        rb = &root.addComponent<engine::RigidBody>();
        rb->setUseGravity(false);
        // Side has a collider but no RigidBody of its own, so it counts as part of the body on its
        // parent.
        auto& side = s.create("Side", &root);
        side.setLayer(4);
        side.transform().setLocalPosition({3, 0, 0});
        side.addComponent<engine::SphereCollider>();
    });
    auto hit = world->raycast({3, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "Side");
    EXPECT_EQ(hit->rigidBody, rb);
    // The sphere's top is 0.5 above its centre at y = 0, so a ray from y = 5 travels 4.5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    // Each part keeps its own layer for queries.
    EXPECT_FALSE(world->raycast({3, 5, 0}, {0, -1, 0}, 100, ~layerBit(4)));
    // With layer 4 masked out the ray at x = 3 found nothing, while the same mask still finds the
    // Carrier at x = 0.
    auto root = world->raycast({0, 5, 0}, {0, -1, 0}, 100, ~layerBit(4));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->collider->object().name(), "Carrier");
}

TEST_F(RaycastTest, SphereCastStopsWhereTheSphereTouches) {
    buildRow();
    auto hit = world->sphereCast({0, 0, 0}, 0.5f, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "A");
    // The distance is how far the sphere's centre travels, 4.5 - 0.5 = 4.0, while the point lies
    // on A's face at 4.5.
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    auto trigger =
        world->sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, kAllLayers, TriggerInteraction::Collide);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->collider->object().name(), "T");
    // Passing beside the row: a thin ray misses, a fat sphere grazes A.
    EXPECT_FALSE(world->raycast({0.8f, 0, 0}, {0, 0, 1}, 6));
    // A's side is at x = 0.5, which leaves 0.3 m to the path at 0.8, less than the radius of 0.5.
    // The length of 6 ends before B.
    EXPECT_TRUE(world->sphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, 6));
}

TEST_F(RaycastTest, CapsuleCastAndSphereOverlapFindWhatABodyWouldTouch) {
    // The two points are the centres of the end caps, so the front leads by the radius: 4.5 - 0.3
    // = 4.2.
    buildRow();
    // A standing capsule (caps 1 m apart) swept along +z meets A's face with its radius.
    auto hit = world->capsuleCast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.3f, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "A");
    EXPECT_NEAR(hit->distance, 4.2f, 1e-3f);
    // Lying along x and passing above A's top (0.5) only a tall capsule clips it.
    EXPECT_FALSE(world->capsuleCast({-1, 1.0f, 0}, {1, 1.0f, 0}, 0.3f, {0, 0, 1}, 20));
    // The lower cap reaches down to 0.6 - 0.3 = 0.3, below the top at 0.5. The lying capsule above
    // only came down to 1.0 - 0.3 = 0.7.
    EXPECT_TRUE(world->capsuleCast({0, 0.6f, 0}, {0, 1.6f, 0}, 0.3f, {0, 0, 1}, 20));

    // Sorts the names so the comparison does not depend on the order the overlap returns. The
    // vector is taken by value.
    auto names = [](std::vector<engine::Collider*> v) {
        std::vector<std::string> out;
        for (auto* c : v) out.push_back(c->object().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The sphere spans z from 2.3 to 4.7, so it reaches both A's near face at 4.5 and T's far face
    // at 2.5, but not B.
    EXPECT_EQ(names(world->overlapSphere({0, 0, 3.5f}, 1.2f)), (std::vector<std::string>{"A"}));
    EXPECT_EQ(names(world->overlapSphere({0, 0, 3.5f}, 1.2f, kAllLayers, TriggerInteraction::Collide)),
              (std::vector<std::string>{"A", "T"}));
    // Layer 3 holds only B, whose near face at 9.5 is far outside the sphere.
    EXPECT_TRUE(world->overlapSphere({0, 0, 3.5f}, 1.2f, layerBit(3)).empty());
    // Reaches down to y = 4, well above the row's top at 0.5.
    EXPECT_TRUE(world->overlapSphere({0, 5, 0}, 1.0f).empty());
}

}  // namespace
}  // namespace courier::test
