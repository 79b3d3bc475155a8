// One frame of the Showroom drawn by the GL renderer on Mesa's software rasteriser through the
// offscreen driver, at 1280x720, per render quality level. Informational: a real GPU is far
// faster; this shows what each level costs relative to the others.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "content/scenes/showroom.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_render_system.h"
#include "engine/ui/ui_system.h"

namespace {

void BM_RenderShowroom(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Engine e;
    std::string error;
    engine::WindowConfig config;
    config.vsync = false;
    auto window = engine::Window::open(config, &error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    e.addSystem<engine::UiSystem>();
    auto& renderer = e.addSystem<engine::GlRenderSystem>(std::move(window));
    renderer.setPresentToWindow(false);
    renderer.setQualityLevel(int(state.range(0)));
    e.catalogue().add(courier::content::kShowroomScene, courier::content::buildShowroom);
    e.loadSceneNow(courier::content::kShowroomScene);
    e.stepFrames(5, 1.0 / 60.0);  // uploads and shader builds happen here, not in the timing
    renderer.finish();
    for (auto _ : state) {
        e.frame(1.0 / 60.0);
        renderer.finish();
    }
    state.counters["draws"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
}
BENCHMARK(BM_RenderShowroom)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
