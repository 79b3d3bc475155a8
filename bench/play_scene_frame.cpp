// One headless frame of the play scene with the player riding: the bike's physics and
// controller, its cameras, the boarding system, the level manager, animation, UI and the null
// renderer, all active. The rider holds the throttle and a little steering, so the bike
// circles on the road for as long as the benchmark runs.
#include <benchmark/benchmark.h>

#include "engine/input/input.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "play_scene_setup.h"

namespace {

void BM_PlaySceneFrame(benchmark::State& state) {
    engine::Engine e;
    courier::bench::installPlayServices(e);
    if (!e.loadSceneNow("ZV_PlayGame")) {
        state.SkipWithError("no scene ZV_PlayGame");
        return;
    }
    const double dt = 1.0 / 60.0;
    e.stepFrames(5, dt);
    BikeEnterExitSystem* boarding = BikeEnterExitSystem::instance.get();
    if (!boarding) {
        state.SkipWithError("no boarding system");
        return;
    }
    boarding->EnterBike(0);
    if (!boarding->IsPlayerOnBike()) {
        state.SkipWithError("could not get on the bike");
        return;
    }
    e.input().setKey(engine::Key::W, true);
    e.input().setKey(engine::Key::A, true);
    e.stepFrames(120, dt);  // up to speed before timing
    for (auto _ : state) e.frame(dt);
    state.counters["riding"] = boarding->IsPlayerOnBike() ? 1.0 : 0.0;
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
