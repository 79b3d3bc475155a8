// Building the play scene "ZV_PlayGame": the city's tiles and colliders, the baked navigation
// mesh read from its file, riders, bike pairs, missions, HUD and managers, until its first frame.
#include <benchmark/benchmark.h>

#include "content/city/city_navigation.h"
#include "engine/core/scene_object.h"
#include "play_scene_setup.h"

namespace {

void BM_PlaySceneLoad(benchmark::State& state) {
    engine::Engine e;
    courier::bench::installPlayServices(e);
    size_t objects = 0;
    for (auto _ : state) {
        if (!e.loadSceneNow("ZV_PlayGame")) {
            state.SkipWithError("no scene ZV_PlayGame");
            return;
        }
        e.frame(1.0 / 60.0);
        objects = e.activeScene().objectCount();
    }
    auto* nav = e.findObjectOfType<courier::content::CityNavigation>();
    if (!nav || !nav->loaded()) state.SkipWithError("the baked navigation mesh did not load");
    state.counters["objects"] = double(objects);
    state.counters["navPolygons"] = nav ? double(nav->mesh.polygonCount()) : 0.0;
}
BENCHMARK(BM_PlaySceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
