// Building the play scene "ZV_PlayGame": the city's tiles and colliders, the baked navigation
// mesh read from its file, riders, bike pairs, missions, HUD and managers, until its first frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/city/city_navigation.h"
#include "engine/core/scene_object.h"
#include "play_scene_setup.h"

namespace {

void BM_PlaySceneLoad(benchmark::State& state) {
    size_t objects = 0;
    int polygons = 0;
    bool meshLoaded = true;
    for (auto _ : state) {
        // A fresh engine each time, as the game reaches the scene from the menus; making and
        // tearing it down is not timed.
        state.PauseTiming();
        auto e = std::make_unique<engine::Engine>();
        courier::bench::installPlayServices(*e);
        state.ResumeTiming();
        if (!e->loadSceneNow("ZV_PlayGame")) {
            state.SkipWithError("no scene ZV_PlayGame");
            return;
        }
        e->frame(1.0 / 60.0);
        state.PauseTiming();
        objects = e->activeScene().objectCount();
        auto* nav = e->findObjectOfType<courier::content::CityNavigation>();
        meshLoaded = meshLoaded && nav && nav->loaded();
        polygons = nav ? nav->mesh.polygonCount() : 0;
        e.reset();
        state.ResumeTiming();
    }
    if (!meshLoaded) state.SkipWithError("the baked navigation mesh did not load");
    state.counters["objects"] = double(objects);
    state.counters["navPolygons"] = double(polygons);
}
BENCHMARK(BM_PlaySceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
