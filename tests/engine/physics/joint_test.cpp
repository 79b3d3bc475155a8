// Joints keep their anchors together: a hinge to the world, a ball chain, a fixed pair.
#include "engine/physics/joint.h"
#include "physics_fixture.h"

namespace courier::test {
namespace {

using engine::Joint;
using engine::RigidBody;

class JointTest : public PhysicsTest {};

TEST_F(JointTest, HingeToTheWorldSwingsAtFixedLengthAboutItsAxis) {
    RigidBody* bob = nullptr;
    engine.build([&](engine::Scene& s) {
        auto& o = s.create("Bob");
        o.transform().setPosition({2, 5, 0});
        o.addComponent<engine::SphereCollider>().setRadius(0.2f);
        bob = &o.addComponent<RigidBody>();
        auto& j = o.addComponent<Joint>();
        j.setType(Joint::Type::Hinge);
        j.setAnchor({-2, 0, 0});  // the pivot at (0, 5, 0)
        j.setAxis({0, 0, 1});
    });
    float lowest = 5.0f;
    for (int i = 0; i < 100; ++i) {
        step();
        const glm::vec3 p = bob->position();
        EXPECT_NEAR(glm::length(p - glm::vec3(0, 5, 0)), 2.0f, 0.02f) << "step " << i;
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);  // stays in the hinge's plane
        lowest = std::min(lowest, p.y);
    }
    EXPECT_LT(lowest, 3.1f);  // it swung through the bottom
    EXPECT_TRUE(bob->object().getComponent<Joint>()->connected());
}

TEST_F(JointTest, BallChainHangsTogetherAndBreaksWhenALinkGoes) {
    std::vector<RigidBody*> links;
    engine.build([&](engine::Scene& s) {
        RigidBody* previous = nullptr;
        for (int i = 0; i < 4; ++i) {
            auto& o = s.create("Link" + std::to_string(i));
            o.transform().setPosition({float(i), 10, 0});
            o.addComponent<engine::BoxCollider>().setSize({0.8f, 0.2f, 0.2f});
            auto* b = &o.addComponent<RigidBody>();
            auto& j = o.addComponent<Joint>();
            j.setType(Joint::Type::Ball);
            j.setAnchor({-0.5f, 0, 0});
            j.setBallLimits(120, 60);
            j.setConnectedBody(previous);  // the first link hangs from the world
            links.push_back(b);
            previous = b;
        }
    });
    // Each link's left end stays on the right end of the link before it.
    auto gap = [&](size_t i) {
        return glm::length(links[i]->transform().transformPoint({-0.5f, 0, 0}) -
                           links[i - 1]->transform().transformPoint({0.5f, 0, 0}));
    };
    step(100);
    for (size_t i = 1; i < links.size(); ++i) EXPECT_LT(gap(i), 0.03f) << i;
    EXPECT_NEAR(glm::length(links[0]->position() - glm::vec3(-0.5f, 10, 0)), 0.5f, 0.03f);

    engine.destroy(links[1]->object());
    step(50);
    // Links 2 and 3 fall away together; link 0 still hangs.
    EXPECT_LT(links[2]->position().y, 5.0f);
    EXPECT_LT(gap(3), 0.03f);
    EXPECT_GT(links[0]->position().y, 9.0f);
    EXPECT_FALSE(links[2]->object().getComponent<Joint>()->connected());
}

TEST_F(JointTest, FixedPairMovesAsOne) {
    world->setGravity({0, 0, 0});
    RigidBody& a = dynamicBox("A", {0, 0, 0});
    RigidBody& b = dynamicBox("B", {1.5f, 0, 0});
    auto& j = b.object().addComponent<Joint>();
    j.setType(Joint::Type::Fixed);
    j.setConnectedBody(&a);
    step();
    a.addForce({0, 0, 2}, engine::ForceMode::Impulse);
    for (int i = 0; i < 50; ++i) {
        step();
        EXPECT_NEAR(glm::length(b.position() - a.position()), 1.5f, 0.02f) << "step " << i;
    }
    // Momentum is shared: the pair's centre moved 1 m in that second (2 N·s on 2 kg).
    EXPECT_NEAR((a.position().z + b.position().z) * 0.5f, 1.0f, 0.02f);
    EXPECT_GT(glm::dot(a.rotation(), b.rotation()) * glm::dot(a.rotation(), b.rotation()), 0.999f);
}

TEST_F(JointTest, JointWithoutBodyIsReportedOnce) {
    engine.create("Loose").addComponent<Joint>();
    step(3);
    // A new body makes the world try every loose joint again; this one is still reported once.
    engine.create("Other").addComponent<RigidBody>();
    step(3);
    EXPECT_EQ(logs.count("Joint: no rigid body on 'Loose'"), 1);
}

}  // namespace
}  // namespace courier::test
