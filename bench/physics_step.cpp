// Cost of one fixed step of the physics world: N awake boxes resting on a ground, with their
// transform write-back and contact bookkeeping. Arg = number of dynamic bodies.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

void buildBoxes(engine::Engine& e, int n, bool canSleep) {
    const int side = int(std::ceil(std::sqrt(double(n))));
    e.build([&](engine::Scene& s) {
        auto& g = s.create("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<engine::BoxCollider>().setSize({float(side) * 2.0f + 10, 1, float(side) * 2.0f + 10});
        for (int i = 0; i < n; ++i) {
            auto& o = s.create("Box");
            o.transform().setPosition(
                {float(i % side) * 2.0f - float(side), 0.5f, float(i / side) * 2.0f - float(side)});
            o.addComponent<engine::BoxCollider>();
            auto& b = o.addComponent<engine::RigidBody>();
            if (!canSleep) b.setSleepThresholds(0, 0);
        }
    });
}

void BM_PhysicsStep(benchmark::State& state) {
    engine::Engine e;
    e.addSystem<engine::PhysicsWorld>();
    const int n = int(state.range(0));
    buildBoxes(e, n, false);
    e.stepFrames(50, 0.02);  // settled on the ground, still awake
    for (auto _ : state) e.frame(0.02);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same boxes once they have gone to sleep: what a resting scene costs per step.
void BM_PhysicsStepSleeping(benchmark::State& state) {
    engine::Engine e;
    e.addSystem<engine::PhysicsWorld>();
    const int n = int(state.range(0));
    buildBoxes(e, n, true);
    e.stepFrames(200, 0.02);
    for (auto _ : state) e.frame(0.02);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PhysicsStepSleeping)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
