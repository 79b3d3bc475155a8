// Forces, drag, locks, kinematic bodies, teleports, centre of mass, sleeping and fast bodies.
#include <cmath>

#include "engine/physics/capsule_collider.h"
#include "physics_fixture.h"

namespace courier::test {
namespace {

using engine::ForceMode;
using engine::Freeze;
using engine::RigidBody;

// Gravity is off by default here, so a velocity changes only through what a test applies; tests
// that need a fall set gravity themselves.
class RigidBodyTest : public PhysicsTest {
  protected:
    RigidBodyTest() { world->setGravity({0, 0, 0}); }
    // Expected values are worked out from this, so it has to equal the length of one world step.
    static constexpr float dt = 0.02f;
};

TEST_F(RigidBodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // Δv along x after one step for an input of 10 along x
    };
    // With a step of 0.02 s, an input of 10 on 4 kg gives 0.05 as Force, 0.2 as Acceleration, 2.5
    // as Impulse and 10 as VelocityChange: the first two are scaled by the step, and only Force
    // and Impulse are divided by the mass.
    const Case cases[] = {
        {ForceMode::Force, 1, 10 * dt},        {ForceMode::Force, 4, 10 / 4.0f * dt},
        {ForceMode::Acceleration, 1, 10 * dt}, {ForceMode::Acceleration, 4, 10 * dt},
        {ForceMode::Impulse, 1, 10},           {ForceMode::Impulse, 4, 10 / 4.0f},
        {ForceMode::VelocityChange, 1, 10},    {ForceMode::VelocityChange, 4, 10},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " mass " << c.mass);
        // Earlier bodies stay in the world and keep drifting, so the spacing matters. The 1 kg
        // Impulse cube covers about 2.2 m by the end of the loop while the next one moves off 0.4
        // m, which leaves some 0.2 m of the 2 m gap.
        RigidBody& b = dynamicBox("B" + std::to_string(i), {float(i) * 3.0f, 0, 0}, glm::vec3(1), c.mass);
        ++i;
        step();  // settle into the world
        b.addForce({10, 0, 0}, c.mode);
        step();
        EXPECT_NEAR(b.velocity().x, c.expected, 1e-5f);
        EXPECT_NEAR(b.velocity().y, 0.0f, 1e-6f);
        // A force lasts one step: the next step adds nothing.
        step();
        EXPECT_NEAR(b.velocity().x, c.expected, 1e-5f);
    }
}

TEST_F(RigidBodyTest, GravityIsAnAccelerationAndCanBeSwitchedOff) {
    world->setGravity({0, -9.81f, 0});
    RigidBody& light = dynamicBox("Light", {0, 10, 0}, glm::vec3(1), 1);
    RigidBody& heavy = dynamicBox("Heavy", {5, 10, 0}, glm::vec3(1), 50);
    RigidBody& floating = dynamicBox("Floating", {10, 10, 0});
    floating.setUseGravity(false);
    step(10);
    // Ten steps of 0.02 s give -1.962 m/s.
    EXPECT_NEAR(light.velocity().y, -9.81f * 10 * dt, 1e-4f);
    // Masses of 1 and 50 must give the same speed, which fails if gravity is applied as a force
    // without being scaled by mass.
    EXPECT_FLOAT_EQ(light.velocity().y, heavy.velocity().y);
    EXPECT_FLOAT_EQ(floating.velocity().y, 0.0f);
    EXPECT_FLOAT_EQ(floating.position().y, 10.0f);
}

TEST_F(RigidBodyTest, DragSlowsByOneOverOnePlusDragTimesStep) {
    RigidBody& b = dynamicSphere("Ball", {0, 0, 0});
    b.setDrag(2.0f);
    b.setAngularDrag(1.0f);
    b.setVelocity({10, 0, 0});
    b.setAngularVelocity({0, 3, 0});
    const int n = 25;
    step(n);
    // Each step divides the speed by 1 + 2 * 0.02 = 1.04, so after 25 steps 10 m/s has become
    // about 3.75. The spin is divided by 1.02 and ends near 1.83.
    EXPECT_NEAR(b.velocity().x, 10.0f * std::pow(1.0f / (1.0f + 2.0f * dt), float(n)), 1e-4f);
    EXPECT_NEAR(b.angularVelocity().y, 3.0f * std::pow(1.0f / (1.0f + 1.0f * dt), float(n)), 1e-4f);
    // Huge drag brakes hard but never reverses the body.
    const float before = b.velocity().x;
    // The product of drag and step is 20 here, so the speed is divided by 21. A plain factor of 1
    // - drag * step would be -19 and throw the body backwards.
    b.setDrag(1000.0f);
    step();
    EXPECT_NEAR(b.velocity().x, before / (1.0f + 1000.0f * dt), 1e-5f);
    EXPECT_GT(b.velocity().x, 0.0f);
}

TEST_F(RigidBodyTest, ForceAtAPointAlsoTurnsTheBody) {
    RigidBody& b = dynamicBox("Box", {0, 0, 0});
    // Any angular drag would shave the spin and spoil the exact figures below.
    b.setAngularDrag(0.0f);
    step();
    // Unit cube of 1 kg: inertia 1/6 about each axis. r = +x, F = +z → torque -y.
    EXPECT_NEAR(b.inertiaTensor().y, 1.0f / 6.0f, 1e-5f);
    b.addForceAtPosition({0, 0, 10}, b.worldCenterOfMass() + glm::vec3(1, 0, 0));
    step();
    EXPECT_NEAR(b.velocity().z, 10 * dt, 1e-5f);
    // The torque is (1, 0, 0) x (0, 0, 10) = -10 about y; divided by an inertia of 1/6 and held
    // for 0.02 s it gives -1.2 rad/s.
    EXPECT_NEAR(b.angularVelocity().y, -10.0f * 6.0f * dt, 1e-3f);
    // Acceleration mode ignores the inertia as it ignores the mass.
    b.setAngularVelocity({0, 0, 0});
    // The point is taken from the centre of mass again because the first push has set the body
    // moving. The same lever arm now gives -10 * 0.02 = -0.2 rad/s, with no factor of 6.
    b.addForceAtPosition({0, 0, 10}, b.worldCenterOfMass() + glm::vec3(1, 0, 0), ForceMode::Acceleration);
    step();
    EXPECT_NEAR(b.angularVelocity().y, -10.0f * dt, 1e-4f);
    // The velocity of a point on the spinning body.
    b.setVelocity({0, 0, 0});
    b.setAngularVelocity({0, 1, 0});
    // Linear velocity plus spin x arm: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    glm::vec3 v = b.getPointVelocity(b.worldCenterOfMass() + glm::vec3(1, 0, 0));
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, -1.0f, 1e-6f);
}

TEST_F(RigidBodyTest, RelativeForceFollowsTheBodyRotation) {
    RigidBody& b = dynamicBox("Box", {0, 0, 0});
    b.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    step();
    b.addRelativeForce({0, 0, 1}, ForceMode::VelocityChange);  // local forward is world +x now
    // Read without a step in between: a velocity change shows on the body at once.
    EXPECT_NEAR(b.velocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.velocity().z, 0.0f, 1e-5f);
}

TEST_F(RigidBodyTest, FrozenAxesStayPut) {
    world->setGravity({0, -9.81f, 0});
    RigidBody& b = dynamicBox("Box", {0, 5, 0});
    // Rotation about y is left free, so the torque below, equal on all three axes, must act on
    // that one alone.
    b.setConstraints(Freeze::PositionY | Freeze::RotationX | Freeze::RotationZ);
    b.setVelocity({1, 3, 0});
    b.addTorque({5, 5, 5}, ForceMode::VelocityChange);
    step(20);
    // Neither gravity nor the starting 3 m/s upwards may move a locked axis, while x still travels
    // 20 * 0.02 = 0.4 m.
    EXPECT_FLOAT_EQ(b.position().y, 5.0f);
    EXPECT_NEAR(b.position().x, 20 * dt, 1e-4f);
    EXPECT_FLOAT_EQ(b.angularVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(b.angularVelocity().z, 0.0f);
    EXPECT_GT(b.angularVelocity().y, 1.0f);
}

TEST_F(RigidBodyTest, SpinIsClampedToTheMaximum) {
    RigidBody& b = dynamicSphere("Ball", {0, 0, 0});
    b.setAngularVelocity({0, 100, 0});
    step();
    // 7 rad/s is the limit a body has before setMaxAngularVelocity is called.
    EXPECT_NEAR(glm::length(b.angularVelocity()), 7.0f, 1e-3f);
    b.setMaxAngularVelocity(50.0f);
    b.setAngularVelocity({0, 100, 0});
    step();
    EXPECT_NEAR(glm::length(b.angularVelocity()), 50.0f, 1e-2f);
}

TEST_F(RigidBodyTest, CentreOfMassComesFromTheCollidersUntilSet) {
    RigidBody* b = nullptr;
    engine.build([&](engine::Scene& s) {
        auto& root = s.create("Root");
        root.transform().setPosition({0, 10, 0});
        root.addComponent<engine::BoxCollider>();
        auto& arm = s.create("Arm", &root);
        arm.transform().setLocalPosition({2, 0, 0});
        arm.addComponent<engine::BoxCollider>();
        // The body sits on the root and must also gather the collider of the child object, hence
        // the two colliders expected below.
        b = &root.addComponent<RigidBody>();
    });
    step();
    // Equal cubes at x = 0 and x = 2 balance at x = 1. The root stands at x = 0, so the local and
    // world values agree.
    EXPECT_NEAR(b->centerOfMass().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b->worldCenterOfMass().x, 1.0f, 1e-5f);
    EXPECT_EQ(b->colliders().size(), 2u);
    // Parallel axes: two unit cubes of half a kilogram, each 1 m from the centre.
    EXPECT_NEAR(b->inertiaTensor().y, 2 * (0.5f / 6.0f + 0.5f * 1.0f), 1e-4f);
    // Both cubes lie on the x axis through the centre, so no offset term is added: about 0.167,
    // against 1.167 around y.
    EXPECT_NEAR(b->inertiaTensor().x, 2 * (0.5f / 6.0f), 1e-4f);

    b->setCenterOfMass({0, -0.5f, 0});
    step();
    EXPECT_NEAR(b->worldCenterOfMass().x, 0.0f, 1e-5f);
    EXPECT_NEAR(b->worldCenterOfMass().y, 9.5f, 1e-5f);
    // Rebuilding the shape around the new centre does not move the object.
    EXPECT_NEAR(b->position().y, 10.0f, 1e-5f);
    EXPECT_NEAR(b->transform().position().x, 0.0f, 1e-5f);
}

TEST_F(RigidBodyTest, MovingTheTransformTeleportsAndKeepsVelocity) {
    RigidBody& b = dynamicBox("Box", {0, 0, 0});
    b.setVelocity({1, 0, 0});
    step(5);
    b.transform().setPosition({50, 3, 0});
    step();
    // The step starts from the new place and adds 1 m/s * 0.02 s. If the simulated position won
    // over the transform, x would be near 0.12.
    EXPECT_NEAR(b.position().x, 50 + dt, 1e-4f);
    EXPECT_NEAR(b.position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(b.velocity().x, 1.0f, 1e-5f);
    b.setPosition({-5, 0, 0});  // at once, no step needed
    EXPECT_FLOAT_EQ(b.transform().position().x, -5.0f);
    EXPECT_FLOAT_EQ(b.position().x, -5.0f);
    // The ray finds the box at its new place with no step since the move, so queries see it at
    // once too.
    ASSERT_TRUE(world->raycast({-5, 5, 0}, {0, -1, 0}));
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    world->setGravity({0, -9.81f, 0});
    ground();
    RigidBody& pushed = dynamicBox("Pushed", {0, 0.5f, 0});
    RigidBody& pusher = dynamicBox("Pusher", {-2, 0.5f, 0}, glm::vec3(1), 5.0f);
    pusher.setKinematic(true);
    step(10);
    EXPECT_NEAR(pusher.position().y, 0.5f, 1e-5f);  // no gravity on a kinematic body
    // One hundred moves of 0.04 m take the pusher from -2 to 2.
    for (int i = 0; i < 100; ++i) {
        pusher.transform().setPosition({-2 + 0.04f * float(i + 1), 0.5f, 0});  // 2 m/s
        step();
    }
    EXPECT_NEAR(pusher.position().x, 2.0f, 1e-5f);  // nothing pushed it off its path
    // Two 1 m cubes touch with their centres 1 m apart, so the pushed one should be near 3; the
    // 0.1 is slack for contact overlap.
    EXPECT_GT(pushed.position().x, 2.9f);           // shoved ahead of it
    EXPECT_NEAR(pusher.velocity().x, 2.0f, 1e-3f);  // the motion implies a velocity

    // movePosition does the same through the body.
    pusher.movePosition({6, 0.5f, 0});
    step();
    EXPECT_NEAR(pusher.position().x, 6.0f, 1e-5f);
    EXPECT_NEAR(pusher.transform().position().x, 6.0f, 1e-5f);
}

TEST_F(RigidBodyTest, SwitchingKinematicHoldsAndReleasesTheBody) {
    world->setGravity({0, -9.81f, 0});
    RigidBody& b = dynamicBox("Box", {0, 10, 0});
    step(10);
    b.setKinematic(true);
    // The reference height is read only after a step as a kinematic body, so the switch itself
    // cannot disturb the comparison.
    step();
    const float heldAt = b.position().y;
    step(20);
    EXPECT_FLOAT_EQ(b.position().y, heldAt);
    b.setKinematic(false);
    step(10);
    EXPECT_LT(b.position().y, heldAt - 0.1f);
    // Had the first fall's 1.962 m/s survived the hold, this would read about -3.92.
    EXPECT_NEAR(b.velocity().y, -9.81f * 10 * dt, 1e-3f);  // released from rest
}

TEST_F(RigidBodyTest, BodyAtRestOnABoxSleepsAndWakes) {
    world->setGravity({0, -9.81f, 0});
    staticBox("Table", {0, 0, 0}, {4, 1, 4});
    // The table top is at 0.5 and the box's half height is 0.5, so it starts just touching and has
    // no fall to settle from.
    RigidBody& b = dynamicBox("Box", {0, 1.0f, 0});
    step(10);
    EXPECT_FALSE(b.isSleeping());
    step(150);  // three seconds
    EXPECT_TRUE(b.isSleeping());
    const glm::vec3 rest = b.position();
    EXPECT_NEAR(rest.y, 1.0f, 0.02f);
    step(10);
    // Exact equality is meant: a sleeping body must not creep at all.
    EXPECT_EQ(b.position(), rest);
    // 50 N against a weight of 9.81 N on 1 kg leaves about 0.8 m/s upwards after one step. The
    // call itself wakes the body, before any step.
    b.addForce({0, 50, 0});
    EXPECT_FALSE(b.isSleeping());
    step();
    EXPECT_GT(b.velocity().y, 0.0f);
    step(10);
    // sleep() and wakeUp() take effect at once, without the quiet spell that falling asleep
    // naturally needs.
    b.sleep();
    EXPECT_TRUE(b.isSleeping());
    b.wakeUp();
    EXPECT_FALSE(b.isSleeping());
}

// A 0.2 m ball at 30 m/s moves 0.6 m per step; from x = 0.45 no step ends inside the 0.2 m wall.
class FastBodyTest : public PhysicsTest, public testing::WithParamInterface<engine::CollisionDetection> {};

TEST_P(FastBodyTest, ContinuousDetectionStopsAtAThinWallDiscreteTunnels) {
    // This fixture does not derive from RigidBodyTest, so gravity has to be switched off here.
    world->setGravity({0, 0, 0});
    staticBox("Wall", {5, 0, 0}, {0.2f, 4, 4});
    RigidBody& ball = dynamicSphere("Ball", {0.45f, 0, 0}, 0.1f);
    ball.setCollisionDetection(GetParam());
    ball.setVelocity({30, 0, 0});
    step(20);
    if (GetParam() == engine::CollisionDetection::Continuous) {
        // Contact holds the ball's centre at 4.8, its radius of 0.1 short of the wall face at 4.9.
        // The speed check below also accepts a bounce back, which is negative.
        EXPECT_LT(ball.position().x, 4.9f + 0.05f);
        EXPECT_LT(ball.velocity().x, 1.0f);
    } else {
        // Twenty free steps of 0.6 m end at 12.45. The steps around the wall put the centre at
        // 4.65 and then 5.25, both clear of the 4.8 to 5.2 where ball and wall overlap.
        EXPECT_GT(ball.position().x, 10.0f);
        EXPECT_NEAR(ball.velocity().x, 30.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FastBodyTest,
                         testing::Values(engine::CollisionDetection::Continuous,
                                         engine::CollisionDetection::Discrete));

TEST_F(RigidBodyTest, CapsuleStandsOnItsEndAtHalfItsHeight) {
    world->setGravity({0, -9.81f, 0});
    ground();
    RigidBody* b = nullptr;
    engine.build([&](engine::Scene& s) {
        auto& o = s.create("Capsule");
        o.transform().setPosition({0, 2, 0});
        auto& c = o.addComponent<engine::CapsuleCollider>();
        c.setRadius(0.3f);
        // The height includes the round ends; if it were only the straight part, the centre would
        // rest at 1.2 instead of 0.9.
        c.setHeight(1.8f);
        b = &o.addComponent<RigidBody>();
        // Without this lock the capsule could topple off its round end and come to rest lying
        // down.
        b->setConstraints(Freeze::Rotation);
    });
    // The 1.1 m drop takes about 24 steps; the others let it settle.
    step(100);
    EXPECT_NEAR(b->position().y, 0.9f, 0.02f);
}

}  // namespace
}  // namespace courier::test
