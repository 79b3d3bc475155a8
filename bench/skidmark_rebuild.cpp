// The skid-mark mesh rebuilt from a full ring: what one frame with a new mark costs to upload.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/bike/skidmark_controller.h"

namespace {

void BM_SkidmarkRebuild(benchmark::State& state) {
    engine::Engine e;
    SkidmarkController* marks = nullptr;
    e.build([&](engine::Scene& s) { marks = &s.create("Skidmarks").addComponent<SkidmarkController>(); });
    e.stepFrames(1, 1.0 / 60.0);
    // Two wheels' strips round and round until the ring is full.
    int front = -1, rear = -1;
    float z = 0.0f;
    for (int i = 0; i < SkidmarkController::MaxSkidMarks; i += 2, z += 0.5f) {
        front = marks->AddSkidMark({0.0f, 0.0f, z}, {0, 1, 0}, 0.8f, front);
        rear = marks->AddSkidMark({1.0f, 0.0f, z}, {0, 1, 0}, 0.8f, rear);
    }
    for (auto _ : state) {
        z += 0.5f;
        rear = marks->AddSkidMark({1.0f, 0.0f, z}, {0, 1, 0}, 0.8f, rear);
        marks->uploadMesh();
        benchmark::DoNotOptimize(marks->mesh()->version());
    }
    state.counters["triangles"] = double(marks->mesh()->indices.size() / 3);
}
BENCHMARK(BM_SkidmarkRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
