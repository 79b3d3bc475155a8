// Two runs of the same scene with the same inputs give bit-identical poses.
#include <cstring>
#include <vector>

#include "physics_fixture.h"

namespace courier::test {
namespace {

// A tumbling pile: boxes dropped at angles onto a ground and onto each other, one of them kicked.
std::vector<float> runPile(int frames) {
    engine::Engine e;
    e.addSystem<engine::PhysicsWorld>();
    std::vector<engine::RigidBody*> bodies;
    e.build([&](engine::Scene& s) {
        auto& g = s.create("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<engine::BoxCollider>().setSize({40, 1, 40});
        for (int i = 0; i < 24; ++i) {
            auto& o = s.create("Box" + std::to_string(i));
            o.transform().setPosition(
                {float(i % 4) * 0.7f - 1.0f, 1.0f + float(i) * 0.9f, float(i % 3) * 0.6f - 0.6f});
            o.transform().setEulerAngles({float(i) * 17.0f, float(i) * 29.0f, float(i) * 7.0f});
            if (i % 2)
                o.addComponent<engine::BoxCollider>().setSize({0.8f, 0.5f, 1.1f});
            else
                o.addComponent<engine::SphereCollider>().setRadius(0.35f);
            auto& b = o.addComponent<engine::RigidBody>();
            b.setMass(1.0f + float(i % 5));
            bodies.push_back(&b);
        }
    });
    for (int f = 0; f < frames; ++f) {
        if (f == 50) bodies[3]->addForce({40, 0, 10}, engine::ForceMode::Impulse);
        e.frame(1.0 / 60.0);
    }
    std::vector<float> out;
    for (auto* b : bodies) {
        glm::vec3 p = b->position();
        glm::quat q = b->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(PhysicsDeterminism, SameInputsGiveBitIdenticalPoses) {
    engine::log::Capture quiet;
    const auto a = runPile(240);
    const auto b = runPile(240);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // The pile did move: the comparison is not between two resting starts.
    const auto start = runPile(0);
    EXPECT_NE(std::memcmp(a.data(), start.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace courier::test
