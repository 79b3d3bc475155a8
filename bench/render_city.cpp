// The play scene's city drawn by the GL renderer on the software rasteriser through the
// offscreen driver, at 1280x720: from the player's spawn as the scene opens, and from a rider's
// height at a junction looking down a road. BM_RenderCity/<tier> draws at each render quality
// tier; BM_RenderCityFloor/<tier> draws that tier's list (its draw distance and culling) with a
// flat unlit shader at the full 1280x720, no shadows, no fog, no sky: what the rasteriser itself
// costs for these triangles and pixels. A tier that draws at a lower resolution scale gains that
// against its floor.
// BM_RenderCityDrive/<tier> moves the camera down the junction's road at riding speed between
// frames, so the static casters' kept shadow map is drawn again as often as it is in play (the
// fixed views draw it once and then reuse it). BM_RenderCityRedraw/<tier> moves it a whole
// stretch of road every frame, so every frame draws that map again: the cost of the frames that do.
// Only the drawing is timed (the scene is stepped before, not during).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "content/city/city_builder.h"
#include "content/city/city_plan.h"
#include "content/scenes/catalogue.h"
#include "content/setup/game_systems.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_system.h"

namespace {

struct CityView {
    engine::Engine e;
    engine::GlRenderSystem* renderer = nullptr;
    std::string error;
    float travelled = 0.0f;

    explicit CityView(int view) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::WindowConfig config;
        config.width = 1280;
        config.height = 720;
        config.vsync = false;
        auto window = engine::Window::open(config, &error);
        if (!window) {
            error = "no GL context: " + error;
            return;
        }
        renderer = &e.addSystem<engine::GlRenderSystem>(std::move(window));
        renderer->setPresentToWindow(false);
        courier::content::installGameSystems(e, false);
        courier::content::registerScenes(e, 1);
        if (!e.loadSceneNow("ZV_PlayGame")) {
            error = "no scene ZV_PlayGame";
            return;
        }
        e.stepFrames(30, 1.0 / 60.0);
        engine::Camera* cam = engine::Camera::main(e);
        if (!cam) {
            error = "no main camera";
            return;
        }
        if (view == 1) {
            // A junction inside the city, seen from a rider's eyes a little way down a road.
            const auto& plan = courier::content::cityPlan();
            const glm::vec3 j = plan.junction(plan.params.blocksX / 2, plan.params.blocksZ / 2).centre;
            cam->transform().setPosition(j + glm::vec3(0.0f, 2.2f, -14.0f));
            cam->transform().lookAt(j + glm::vec3(0.0f, 1.2f, 30.0f));
        }
    }

    // Down the road from the junction view, by one frame at riding speed, back to the start at
    // the end of the stretch.
    static constexpr float kStretch = 150.0f;
    void drive(float metres = 14.0f / 60.0f) {
        engine::Camera* cam = engine::Camera::main(e);
        travelled = travelled + metres > kStretch ? 0.0f : travelled + metres;
        const auto& plan = courier::content::cityPlan();
        const glm::vec3 j = plan.junction(plan.params.blocksX / 2, plan.params.blocksZ / 2).centre;
        cam->transform().setPosition(j + glm::vec3(0.0f, 2.2f, -14.0f + travelled));
        cam->transform().lookAt(j + glm::vec3(0.0f, 1.2f, 30.0f + travelled));
    }

    // One frame of drawing alone: the camera stays where it was put.
    void draw() {
        renderer->render(e);
        renderer->finish();
    }
};

void report(benchmark::State& state, const engine::RenderStats& s, long staticShadowRenders) {
    state.counters["draws"] = s.drawCalls;
    state.counters["shadowDraws"] = s.shadowDrawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["culled"] = s.culled;
    state.counters["textureMB"] = double(s.textureBytes) / (1024.0 * 1024.0);
    // Per frame: how often the static casters' kept shadow map was drawn again.
    state.counters["staticShadowRenders"] =
        benchmark::Counter(double(staticShadowRenders), benchmark::Counter::kAvgIterations);
}

enum class Motion { Still, Drive, Redraw };

void run(benchmark::State& state, int tier, int view, bool floor, Motion motion = Motion::Still) {
    CityView v(view);
    if (!v.error.empty()) {
        state.SkipWithError(v.error.c_str());
        return;
    }
    v.renderer->setQualityLevel(tier);
    v.renderer->setFloorShading(floor);
    for (int i = 0; i < 3; ++i) v.draw();  // uploads and shader builds, not timed
    long staticShadowRenders = 0;
    for (auto _ : state) {
        if (motion != Motion::Still) {
            state.PauseTiming();
            if (motion == Motion::Drive)
                v.drive();
            else
                v.drive(CityView::kStretch);
            state.ResumeTiming();
        }
        v.draw();
        staticShadowRenders += v.renderer->renderStats().staticShadowRenders;
    }
    report(state, v.renderer->renderStats(), staticShadowRenders);
}

void BM_RenderCity(benchmark::State& state) {
    run(state, int(state.range(0)), int(state.range(1)), false);
}
BENCHMARK(BM_RenderCity)
    ->ArgNames({"tier", "view"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_RenderCityDrive(benchmark::State& state) {
    run(state, int(state.range(0)), 1, false, Motion::Drive);
}
// Enough frames to travel several times the distance between redraws of the kept map.
BENCHMARK(BM_RenderCityDrive)
    ->ArgNames({"tier"})
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(360);

void BM_RenderCityRedraw(benchmark::State& state) {
    run(state, int(state.range(0)), 1, false, Motion::Redraw);
}
BENCHMARK(BM_RenderCityRedraw)
    ->ArgNames({"tier"})
    ->DenseRange(1, 2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_RenderCityFloor(benchmark::State& state) {
    run(state, int(state.range(0)), int(state.range(1)), true);
}
BENCHMARK(BM_RenderCityFloor)
    ->ArgNames({"tier", "view"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
