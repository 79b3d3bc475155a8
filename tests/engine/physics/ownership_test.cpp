// Colliders joining a body added at run time and going back to static scenery when it leaves;
// sizes following scale and changes.
#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace courier::test {
namespace {

using engine::RigidBody;
using engine::TriggerInteraction;

class OwnershipTest : public PhysicsTest {};

TEST_F(OwnershipTest, BodyAddedAtRunTimeTakesTheCollidersAndGivesThemBack) {
    ground();
    // A prop: a trigger around it and a mesh collider that is off while it stands.
    auto& prop = engine.create("Prop");
    prop.transform().setPosition({0, 0.5f, 0});
    auto& zone = prop.addComponent<engine::BoxCollider>();
    zone.setTrigger(true);
    zone.setSize({2, 2, 2});
    auto cube = std::make_shared<engine::CollisionMesh>();
    cube->addBox({0, 0, 0}, {1, 1, 1});
    auto& mesh = prop.addComponent<engine::MeshCollider>();
    mesh.setMesh(cube);
    mesh.setEnabled(false);
    step();
    auto standing = world->raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->collider->object().name(), "Ground");  // the mesh is off, the trigger ignored

    // Knocked over: a light body with the mesh on, pushed sideways.
    auto& rb = prop.addComponent<RigidBody>();
    rb.setMass(0.1f);
    rb.setInterpolation(engine::Interpolation::Interpolate);
    rb.setCollisionDetection(engine::CollisionDetection::Continuous);
    rb.addForce({0.3f, 0.1f, 0}, engine::ForceMode::Impulse);
    mesh.setEnabled(true);
    step(30);
    EXPECT_EQ(zone.attachedRigidBody(), &rb);
    EXPECT_EQ(mesh.attachedRigidBody(), &rb);
    const glm::vec3 moved = rb.position();
    EXPECT_GT(moved.x, 0.5f);
    EXPECT_NEAR(moved.y, 0.5f, 0.05f);  // its hull rests on the ground
    auto onMesh = world->raycast({moved.x, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(onMesh);
    EXPECT_EQ(onMesh->collider, &mesh);
    EXPECT_EQ(onMesh->rigidBody, &rb);
    auto onZone =
        world->raycast({moved.x, 5, 0}, {0, -1, 0}, 10, engine::kAllLayers, TriggerInteraction::Collide);
    ASSERT_TRUE(onZone);
    EXPECT_EQ(onZone->collider, &zone);  // the trigger went along
    EXPECT_NEAR(onZone->point.y, moved.y + 1.0f, 1e-3f);

    // Reset: the body goes, the pose comes back, the mesh goes off.
    engine.destroy(rb);
    step();
    prop.transform().setPositionAndRotation({0, 0.5f, 0}, glm::quat(1, 0, 0, 0));
    mesh.setEnabled(false);
    step(5);
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_EQ(zone.attachedRigidBody(), nullptr);
    auto back = world->raycast({0, 5, 0}, {0, -1, 0}, 10, engine::kAllLayers, TriggerInteraction::Collide);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->collider, &zone);
    EXPECT_NEAR(back->point.y, 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(prop.transform().position().x, 0.0f);  // static again: nothing moves it
}

TEST_F(OwnershipTest, ScaleAndSizeChangesReachTheShape) {
    auto& o = staticBox("Crate", {0, 0, 0}, {1, 1, 1});
    o.transform().setLocalScale({1, 4, 1});
    EXPECT_NEAR(world->raycast({0, 10, 0}, {0, -1, 0})->point.y, 2.0f, 1e-4f);
    o.getComponent<engine::BoxCollider>()->setSize({1, 2, 1});
    EXPECT_NEAR(world->raycast({0, 10, 0}, {0, -1, 0})->point.y, 4.0f, 1e-4f);
    o.getComponent<engine::BoxCollider>()->setCenter({0, 1, 0});  // in local units: 4 m up
    EXPECT_NEAR(world->raycast({0, 10, 0}, {0, -1, 0})->point.y, 8.0f, 1e-4f);
    // A scaled transform is picked up at the next step, or at once on request.
    o.transform().setLocalScale({1, 1, 1});
    world->syncTransforms();
    EXPECT_NEAR(world->raycast({0, 10, 0}, {0, -1, 0})->point.y, 2.0f, 1e-4f);
}

TEST_F(OwnershipTest, MovingStaticSceneryIsFollowedAtTheNextStep) {
    auto& o = staticBox("Door", {0, 0, 0}, {1, 1, 1});
    step();
    o.transform().setPosition({10, 0, 0});
    EXPECT_TRUE(world->raycast({0, 10, 0}, {0, -1, 0}));  // queries see the last step's world
    step();
    EXPECT_FALSE(world->raycast({0, 10, 0}, {0, -1, 0}));
    EXPECT_TRUE(world->raycast({10, 10, 0}, {0, -1, 0}));
}

TEST_F(OwnershipTest, RemovedWorldLeavesComponentsHarmless) {
    ground();
    RigidBody& b = dynamicSphere("Ball", {0, 3, 0});
    step(5);
    engine.removeSystem(*world);  // the world is gone; the components stay
    EXPECT_FALSE(b.isSleeping());
    b.addForce({1, 0, 0});
    b.setVelocity({1, 0, 0});
    EXPECT_FLOAT_EQ(b.velocity().x, 1.0f);
    step(2);
    engine.destroy(b.object());
    step();
}

}  // namespace
}  // namespace courier::test
