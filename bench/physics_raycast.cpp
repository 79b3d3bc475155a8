// Ray casts against a city-sized static scene: a 1.2 km ground with 12 × 12 blocks of four box
// buildings each. BM_Raycast holds it all in one MeshCollider (one tree); BM_RaycastBoxes as
// 577 BoxColliders. Arg 0: 1 m rays down at the street (a wheel probe); Arg 1: 300 m rays
// across the city at head height.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"

namespace {

constexpr float kCity = 1200.0f;
constexpr int kBlocks = 12;

struct Building {
    glm::vec3 center, size;
};

// The fixed seed gives both benchmarks the same 12 × 12 × 4 = 576 buildings, so their timings
// compare like with like.
std::vector<Building> cityBuildings() {
    std::vector<Building> out;
    const float block = kCity / kBlocks;  // 100 m: 60 m of buildings, 40 m of street
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the result stays in [0, 1) and cannot round up
        // to 1.
        return float(seed >> 8) / float(1u << 24);
    };
    for (int bx = 0; bx < kBlocks; ++bx)
        for (int bz = 0; bz < kBlocks; ++bz)
            for (int q = 0; q < 4; ++q) {
                float h = 10.0f + next() * 50.0f;
                // q % 2 picks the side in x, q / 2 the side in z. For bx = 0 the block's centre is
                // -600 + 50 = -550, so buildings stand at -565 and -535; being 28 m wide, they
                // leave a 2 m gap.
                float cx = -kCity / 2 + block * (float(bx) + 0.5f) + (q % 2 ? 15.0f : -15.0f);
                float cz = -kCity / 2 + block * (float(bz) + 0.5f) + (q / 2 ? 15.0f : -15.0f);
                // Centring at half the height puts the base at y = 0, level with the ground.
                out.push_back({{cx, h / 2, cz}, {28, h, 28}});
            }
    return out;
}

struct Ray {
    glm::vec3 origin, dir;
    float length;
};

std::vector<Ray> rays(bool longRays) {
    std::vector<Ray> out;
    std::uint32_t seed = 777;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 1024; ++i) {
        // The 0.95 keeps origins within 570 m of the centre on each axis, inside the ground's 600
        // m edge.
        glm::vec3 p{(next() - 0.5f) * kCity * 0.95f, 0, (next() - 0.5f) * kCity * 0.95f};
        if (longRays) {
            float a = next() * 6.2831853f;
            // A level ray cannot meet the flat ground, so only buildings can stop it.
            out.push_back({p + glm::vec3(0, 1.5f, 0), {std::cos(a), 0, std::sin(a)}, 300.0f});
        } else {
            // Starting 0.5 m up, the 1 m ray crosses y = 0 halfway along.
            out.push_back({p + glm::vec3(0, 0.5f, 0), {0, -1, 0}, 1.0f});
        }
    }
    return out;
}

void runRays(benchmark::State& state, engine::PhysicsWorld& w) {
    const auto list = rays(state.range(0) == 1);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The mask wraps the index correctly only because the list holds 1024 rays, a power of
        // two; change both together.
        const Ray& r = list[i++ & 1023];
        auto hit = w.raycast(r.origin, r.dir, r.length);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
}

void BM_Raycast(benchmark::State& state) {
    engine::Engine e;
    auto& w = e.addSystem<engine::PhysicsWorld>();
    auto mesh = std::make_shared<engine::CollisionMesh>();
    mesh->addQuad({0, 0, 0}, kCity, kCity);
    for (const Building& b : cityBuildings()) mesh->addBox(b.center, b.size);
    e.create("City").addComponent<engine::MeshCollider>().setMesh(mesh);
    e.frame(0.02);
    runRays(state, w);
    state.counters["triangles"] = double(mesh->triangleCount());
}
BENCHMARK(BM_Raycast)->Arg(0)->Arg(1);

void BM_RaycastBoxes(benchmark::State& state) {
    engine::Engine e;
    auto& w = e.addSystem<engine::PhysicsWorld>();
    e.build([&](engine::Scene& s) {
        auto& g = s.create("Ground");
        // The box is 1 m thick, so lowering its centre by 0.5 m puts its top at y = 0, the height
        // of the mesh version's quad.
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<engine::BoxCollider>().setSize({kCity, 1, kCity});
        for (const Building& b : cityBuildings()) {
            auto& o = s.create("Building");
            o.transform().setPosition(b.center);
            o.addComponent<engine::BoxCollider>().setSize(b.size);
        }
    });
    e.frame(0.02);
    runRays(state, w);
    state.counters["colliders"] = double(w.colliderCount());
}
BENCHMARK(BM_RaycastBoxes)->Arg(0)->Arg(1);

}  // namespace
