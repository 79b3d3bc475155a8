// Contact and trigger calls: once per pair, on both sides and on the body's object, and exactly
// one End when a touching object is destroyed, deactivated or switched off.
#include "physics_fixture.h"

namespace courier::test {
namespace {

using engine::RigidBody;
using engine::SceneObject;

class ContactsTest : public PhysicsTest {
  protected:
    ~ContactsTest() override = default;

    PhysicsRecorder& record(SceneObject& o) { return o.addComponent<PhysicsRecorder>(); }

    // A ball resting on the ground, both recording.
    void ballOnGround() {
        groundRec = &record(ground());
        ball = &dynamicSphere("Ball", {0, 0.5f, 0});
        ballRec = &record(ball->object());
        step(30);
    }

    // A trigger zone 2 m wide at the origin and a gravity-free ball moving through it along +x.
    void zoneAndMover(float speed = 5.0f) {
        world->setGravity({0, 0, 0});
        auto& zone = staticBox("Zone", {0, 0, 0}, {2, 2, 2});
        zone.getComponent<engine::BoxCollider>()->setTrigger(true);
        zoneRec = &record(zone);
        ball = &dynamicSphere("Ball", {-3, 0, 0}, 0.25f);
        ball->setVelocity({speed, 0, 0});
        ballRec = &record(ball->object());
    }

    PhysicsRecorder* groundRec = nullptr;
    PhysicsRecorder* ballRec = nullptr;
    PhysicsRecorder* zoneRec = nullptr;
    RigidBody* ball = nullptr;
};

TEST_F(ContactsTest, RestingContactBeginsOnceOnBothSidesAndEndsWhenLifted) {
    ballOnGround();
    EXPECT_EQ(ballRec->count("ContactBegin:Ground"), 1);
    EXPECT_EQ(groundRec->count("ContactBegin:Ball"), 1);
    EXPECT_GT(ballRec->count("ContactPersist:Ground"), 10);
    EXPECT_EQ(ballRec->count("ContactEnd:Ground"), 0);
    EXPECT_EQ(world->touchingPairCount(), 1u);

    // What each side saw at the impact.
    ASSERT_EQ(ballRec->contacts.size(), 1u);
    const engine::Contact& fromBall = ballRec->contacts[0];
    EXPECT_EQ(fromBall.self->object().name(), "Ball");
    EXPECT_EQ(fromBall.otherBody, nullptr);
    ASSERT_FALSE(fromBall.points.empty());
    EXPECT_NEAR(fromBall.points[0].normal.y, 1.0f, 1e-3f);  // pushes the ball up
    EXPECT_NEAR(fromBall.points[0].point.y, 0.0f, 0.02f);
    EXPECT_LT(fromBall.points[0].separation, 0.011f);
    const engine::Contact& fromGround = groundRec->contacts[0];
    EXPECT_EQ(fromGround.otherBody, ball);
    EXPECT_NEAR(fromGround.points[0].normal.y, -1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(fromGround.relativeVelocity.y, -fromBall.relativeVelocity.y);

    ball->setPosition({0, 10, 0});
    step();
    EXPECT_EQ(ballRec->count("ContactEnd:Ground"), 1);
    EXPECT_EQ(groundRec->count("ContactEnd:Ball"), 1);
    step(5);
    EXPECT_EQ(ballRec->count("ContactEnd:Ground"), 1);
    EXPECT_EQ(world->touchingPairCount(), 0u);
}

TEST_F(ContactsTest, ImpactReportsTheApproachSpeed) {
    groundRec = &record(ground());
    ball = &dynamicSphere("Ball", {0, 3, 0});
    ballRec = &record(ball->object());
    step(60);
    ASSERT_EQ(ballRec->contacts.size(), 1u);
    // Dropped from 2.5 m above the ground: about sqrt(2 g h) = 7 m/s, the ground coming up.
    EXPECT_NEAR(ballRec->contacts[0].relativeVelocity.y, 7.0f, 0.4f);
}

TEST_F(ContactsTest, BodyPassingThroughATriggerEntersAndLeavesOnce) {
    zoneAndMover();
    step(60);  // 6 m at 5 m/s: in and out again
    EXPECT_EQ(zoneRec->count("TriggerBegin:Ball"), 1);
    EXPECT_EQ(zoneRec->count("TriggerEnd:Ball"), 1);
    EXPECT_EQ(ballRec->count("TriggerBegin:Zone"), 1);
    EXPECT_EQ(ballRec->count("TriggerEnd:Zone"), 1);
    EXPECT_GT(zoneRec->count("TriggerPersist:Ball"), 5);
    // Begin comes first, End last, Persist in between; no contact calls for a trigger.
    EXPECT_EQ(zoneRec->calls.front(), "TriggerBegin:Ball");
    EXPECT_EQ(zoneRec->calls.back(), "TriggerEnd:Ball");
    for (auto& c : zoneRec->calls) EXPECT_EQ(c.rfind("Contact", 0), std::string::npos) << c;
    // A trigger does not push.
    EXPECT_NEAR(ball->velocity().x, 5.0f, 1e-3f);
}

TEST_F(ContactsTest, ChildColliderCallsReachTheObjectHoldingTheBody) {
    world->setGravity({0, 0, 0});
    auto& zone = staticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone.getComponent<engine::BoxCollider>()->setTrigger(true);
    PhysicsRecorder* carrierRec = nullptr;
    PhysicsRecorder* hullRec = nullptr;
    RigidBody* rb = nullptr;
    engine.build([&](engine::Scene& s) {
        auto& carrier = s.create("Carrier");
        carrier.transform().setPosition({-4, 0, 0});
        rb = &carrier.addComponent<RigidBody>();
        carrierRec = &carrier.addComponent<PhysicsRecorder>();
        auto& hull = s.create("Hull", &carrier);
        hull.addComponent<engine::SphereCollider>().setRadius(0.3f);
        hullRec = &hull.addComponent<PhysicsRecorder>();
    });
    rb->setVelocity({5, 0, 0});
    step(30);  // 3 m: the hull is inside the zone
    EXPECT_EQ(hullRec->count("TriggerBegin:Zone"), 1);
    EXPECT_EQ(carrierRec->count("TriggerBegin:Zone"), 1);
}

TEST_F(ContactsTest, DestroyedWhileTouchingEndsOnceOnTheOtherSide) {
    ballOnGround();
    engine.destroy(ball->object());
    step();
    EXPECT_EQ(groundRec->count("ContactEnd:Ball"), 1);
    step(5);
    EXPECT_EQ(groundRec->count("ContactEnd:Ball"), 1);
    EXPECT_EQ(world->touchingPairCount(), 0u);
}

TEST_F(ContactsTest, DeactivatedWhileInsideEndsAtOnceAndBeginsAgainOnReturn) {
    zoneAndMover(0.0f);  // parked inside
    ball->setPosition({0, 0, 0});
    step(3);
    ASSERT_EQ(zoneRec->count("TriggerBegin:Ball"), 1);

    ball->object().setActive(false);  // the End arrives now, not at the next step
    EXPECT_EQ(zoneRec->count("TriggerEnd:Ball"), 1);
    EXPECT_EQ(ballRec->count("TriggerEnd:Zone"), 0);  // the inactive side hears nothing
    step(5);
    EXPECT_EQ(zoneRec->count("TriggerEnd:Ball"), 1);

    ball->object().setActive(true);
    step();
    EXPECT_EQ(zoneRec->count("TriggerBegin:Ball"), 2);

    // The zone goes away: the ball hears it once.
    zoneRec->object().setActive(false);
    EXPECT_EQ(ballRec->count("TriggerEnd:Zone"), 1);
    step(3);
    EXPECT_EQ(ballRec->count("TriggerEnd:Zone"), 1);
}

TEST_F(ContactsTest, DisabledColliderEndsItsContacts) {
    ballOnGround();
    ball->object().getComponent<engine::SphereCollider>()->setEnabled(false);
    EXPECT_EQ(groundRec->count("ContactEnd:Ball"), 1);
    step(30);  // the ball has no shape now and falls through
    EXPECT_LT(ball->position().y, -0.5f);
    EXPECT_EQ(groundRec->count("ContactBegin:Ball"), 1);
}

TEST_F(ContactsTest, TeardownOfBothSidesDeliversNothing) {
    // Counts into the test, since the receivers are gone after the frame.
    struct EndCounter : engine::Behaviour {
        int* ends = nullptr;
        void onContactEnd(const engine::Contact&) override { ++*ends; }
    };
    int ends = 0;
    ballOnGround();
    auto& groundObject = groundRec->object();
    groundObject.addComponent<EndCounter>().ends = &ends;
    ball->object().addComponent<EndCounter>().ends = &ends;
    engine.destroy(groundObject);
    engine.destroy(ball->object());
    step();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(world->touchingPairCount(), 0u);
    EXPECT_EQ(world->colliderCount(), 0u);
    EXPECT_EQ(world->bodyCount(), 0u);
}

TEST_F(ContactsTest, LayerMatrixLetsABodyFallThroughTheGround) {
    groundRec = &record(ground());
    ball = &dynamicSphere("Ghost", {0, 2, 0});
    ball->object().setLayer(8);
    world->setLayerCollision(8, 0, false);
    EXPECT_FALSE(world->layersCollide(0, 8));
    step(60);
    EXPECT_LT(ball->position().y, -1.0f);
    EXPECT_TRUE(groundRec->calls.empty());
    // Turning the pair back on while overlapping brings the contact back.
    world->setLayerCollision(0, 8, true);
    ball->setPosition({0, 0.45f, 0});
    ball->setVelocity({0, 0, 0});
    step(2);
    EXPECT_EQ(groundRec->count("ContactBegin:Ghost"), 1);
}

TEST_F(ContactsTest, KinematicAndStaticBodiesDoNotReportContactsButTriggersDo) {
    ground();
    RigidBody& k = dynamicBox("Kinematic", {0, 0.4f, 0});  // sunk into the ground
    k.setKinematic(true);
    PhysicsRecorder& kRec = record(k.object());
    auto& zone = staticBox("Zone", {0, 0.5f, 0}, {3, 3, 3});
    zone.getComponent<engine::BoxCollider>()->setTrigger(true);
    step(5);
    EXPECT_EQ(kRec.count("ContactBegin:Ground"), 0);
    EXPECT_EQ(kRec.count("TriggerBegin:Zone"), 1);
}

TEST_F(ContactsTest, ReceiverDeactivatingTheOtherSideGetsNoStaleCalls) {
    // A zone that switches off whatever enters it, from inside the Begin call.
    struct Switcher : engine::Behaviour {
        int begins = 0;
        void onTriggerBegin(engine::Collider& other) override {
            ++begins;
            other.object().setActive(false);
        }
    };
    zoneAndMover(5.0f);
    auto& sw = zoneRec->object().addComponent<Switcher>();
    step(30);
    EXPECT_EQ(sw.begins, 1);
    EXPECT_EQ(zoneRec->count("TriggerBegin:Ball"), 1);
    EXPECT_EQ(zoneRec->count("TriggerEnd:Ball"), 1);
    EXPECT_EQ(zoneRec->count("TriggerPersist:Ball"), 0);
    EXPECT_FALSE(ball->object().activeSelf());
}

}  // namespace
}  // namespace courier::test
