// Particles stepped by the null renderer with game time: counts from rate and bursts, the
// seeded generator, stopping, one-shot emitters, the cap, gravity and the camera-facing quads.
#include <gtest/gtest.h>

#include "engine/render/null_render_system.h"
#include "engine/render/particle_emitter.h"
#include "test_world.h"

namespace {

using engine::ParticleEmitter;

// Steps emitters with game time and checks how many particles live, where they are and what quads
// they become. The constructor adds the null renderer, which does the stepping, so it has to be
// there before any frame runs. makeEmitter gives a ten-second lifetime, longer than any test that
// keeps it, so counts there equal births; tests about dying set a shorter one. A frame is 1/60 s,
// and the expected counts are rate times elapsed time plus bursts.
class ParticleEmitterTest : public courier::test::TestWorld {
  protected:
    ParticleEmitterTest() { engine.addSystem<engine::NullRenderSystem>(); }
    ParticleEmitter& makeEmitter(float rate, std::vector<ParticleEmitter::Burst> bursts = {}) {
        ParticleEmitter* e = nullptr;
        engine.build([&](engine::Scene& s) {
            e = &s.create("Emitter").addComponent<ParticleEmitter>();
            e->emissionRate = rate;
            e->bursts = std::move(bursts);
            e->startLifetime = {10.0f, 10.0f};
        });
        // The pointer was filled inside the build callback, which has run by now.
        return *e;
    }
};

TEST_F(ParticleEmitterTest, RateAndBurstsSetTheCount) {
    auto& e = makeEmitter(30.0f, {{0.45f, 7}, {0.0f, 5}});  // in any order
    stepFrames(1);
    EXPECT_TRUE(e.isPlaying());
    // One frame at 30 per second owes 30 / 60 = 0.5 of a particle. The fraction is carried over,
    // not rounded up, so only the burst of 5 shows.
    EXPECT_EQ(e.particleCount(), 5u);  // the first burst; half a particle of rate owed
    stepFrames(29);                    // 0.5 s in: 15 from the rate, both bursts
    EXPECT_EQ(e.particleCount(), 5u + 7u + 15u);
    stepFrames(30);
    // At 1 s the rate has given 30, and neither burst has fired twice.
    EXPECT_EQ(e.particleCount(), 5u + 7u + 30u);
}

TEST_F(ParticleEmitterTest, LoopingBurstsRepeatEachCycle) {
    auto& e = makeEmitter(0.0f, {{0.0f, 3}});
    e.duration = 1.0f;
    stepSeconds(2.5);
    EXPECT_EQ(e.particleCount(), 9u);  // at 0, 1 and 2 s
}

TEST_F(ParticleEmitterTest, SameSeedSameParticlesOtherSeedOthers) {
    auto run = [](uint32_t seed) {
        // Each run has its own engine, so nothing but the seed can differ between them.
        engine::Engine e;
        e.addSystem<engine::NullRenderSystem>();
        ParticleEmitter* p = nullptr;
        e.build([&](engine::Scene& s) {
            p = &s.create("E").addComponent<ParticleEmitter>();
            p->seed = seed;
            p->emissionRate = 50;
            p->gravity = 1;
        });
        e.stepFrames(40, 1.0 / 60.0);
        std::vector<glm::vec3> out;
        for (const auto& q : p->particles()) out.push_back(q.position);
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleEmitterTest, PausedGameFreezesParticles) {
    auto& e = makeEmitter(20.0f);
    e.startSpeed = {2, 2};
    stepFrames(10);
    // A copy, not a reference, or the comparison below would hold the list against itself.
    auto before = e.particles();
    engine.setTimeScale(0);
    stepFrames(10);
    ASSERT_EQ(e.particleCount(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(e.particles()[i].position, before[i].position);
}

TEST_F(ParticleEmitterTest, StopEndsEmissionAndParticlesLiveOut) {
    auto& e = makeEmitter(60.0f);
    e.startLifetime = {0.5f, 0.5f};
    stepFrames(20);
    // After 20 frames about 20 particles are born, and none has reached its 30-frame lifetime.
    ASSERT_GT(e.particleCount(), 10u);
    e.stop();
    EXPECT_FALSE(e.isPlaying());
    size_t n = e.particleCount();
    stepFrames(5);
    EXPECT_LE(e.particleCount(), n);
    EXPECT_TRUE(e.isAlive());
    // Now 45 frames have passed since stop(), more than the 30 that even the youngest particle can
    // live.
    stepFrames(40);
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_FALSE(e.isAlive());
    e.play();
    stepFrames(10);
    EXPECT_GT(e.particleCount(), 0u);
    // With true the living particles go at once, where the plain stop() let them live out.
    e.stop(true);
    EXPECT_EQ(e.particleCount(), 0u);
}

TEST_F(ParticleEmitterTest, OneShotEmitterStopsAfterItsDurationAndCapHolds) {
    auto& e = makeEmitter(100.0f);
    e.looping = false;
    e.duration = 0.5f;
    e.maxParticles = 30;
    e.startLifetime = {1.0f, 1.0f};
    stepFrames(12);
    // 12 frames are 0.2 s, and 0.2 * 100 = 20, still below the cap.
    EXPECT_EQ(e.particleCount(), 20u);
    EXPECT_TRUE(e.isEmitting());
    stepFrames(28);  // 50 would have been born by now: the cap holds 30
    EXPECT_EQ(e.particleCount(), 30u);
    EXPECT_FALSE(e.isEmitting());
    EXPECT_TRUE(e.isPlaying()) << "still playing while particles live";
    // Frame 100 is at about 1.67 s. The last birth can be no later than 0.5 s, so every particle
    // is dead by 1.5 s.
    stepFrames(60);
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_FALSE(e.isPlaying()) << "a finished one-shot reports stopped";
}

TEST_F(ParticleEmitterTest, GravityBendsTheFlightAndWorldParticlesStayBehind) {
    auto& e = makeEmitter(0.0f);
    e.startSpeed = {5, 5};
    e.spreadAngle = 0;
    e.gravity = 1;
    // The rate is 0, so this one particle is the only one, and index 0 below stays the same
    // particle.
    e.emit(1);
    stepFrames(30);  // 0.5 s: up 2.5 m, down 1.23 m
    ASSERT_EQ(e.particleCount(), 1u);
    // The exact path gives 2.5 - 1.23 = 1.27 m; the tolerance leaves room for the error of
    // integrating in steps.
    EXPECT_NEAR(e.particles()[0].position.y, 5.0f * 0.5f - 0.5f * 9.81f * 0.25f, 0.1f);
    e.transform().setPosition({50, 0, 0});
    stepFrames(1);
    EXPECT_LT(e.particles()[0].position.x, 1.0f) << "world-space particles do not follow the emitter";
}

TEST_F(ParticleEmitterTest, QuadsFaceTheCameraSortedFarToNear) {
    auto& e = makeEmitter(0.0f);
    e.startSpeed = {0, 0};
    e.startSize = {1, 1};
    e.startRotation = {0, 0};
    e.startAngularVelocity = {0, 0};
    // Spreads the births through space, so the particles lie at different distances and the order
    // means something.
    e.shapeRadius = 5.0f;
    e.emit(10);
    engine::Mesh m;
    const glm::vec3 cam(0, 0, -20);
    e.buildMesh(cam, {1, 0, 0}, {0, 1, 0}, m);
    ASSERT_EQ(m.positions.size(), 40u);
    float last = 1e9f;
    for (size_t q = 0; q < 10; ++q) {
        // Corners 0 and 2 are opposite, so their mean is the particle's centre.
        glm::vec3 c = (m.positions[q * 4] + m.positions[q * 4 + 2]) * 0.5f;
        float d = glm::distance(c, cam);
        EXPECT_LE(d, last + 1e-4f);
        last = d;
        EXPECT_NEAR(m.positions[q * 4].z, m.positions[q * 4 + 2].z, 1e-5f) << "in the view plane";
        EXPECT_NEAR(glm::distance(m.positions[q * 4], m.positions[q * 4 + 1]), 1.0f, 1e-4f);
    }
}

TEST_F(ParticleEmitterTest, InactiveEmitterIsNotStepped) {
    auto& e = makeEmitter(30.0f);
    stepFrames(10);
    size_t n = e.particleCount();
    e.object().setActive(false);
    // 30 more frames would add 15 particles if the inactive emitter were still stepped.
    stepFrames(30);
    EXPECT_EQ(e.particleCount(), n);
}

}  // namespace
