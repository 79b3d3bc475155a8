// Cost of one frame of the loop itself: 1000 behaviours whose hooks are empty.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

struct Empty : engine::Behaviour {};

void BM_EmptyFrame(benchmark::State& state) {
    engine::Engine e;
    const int n = int(state.range(0));
    e.build([&](engine::Scene& s) {
        for (int i = 0; i < n; ++i) s.create("b").addComponent<Empty>();
    });
    e.frame(1.0 / 60);
    for (auto _ : state) e.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EmptyFrame)->Arg(1000);

}  // namespace
