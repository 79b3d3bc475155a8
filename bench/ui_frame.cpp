// A play-screen HUD: building its draw list each frame, and routing a two-finger hold to it.
#include <benchmark/benchmark.h>

#include <string>

#include "content/city/city_builder.h"
#include "content/hud/city_map.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"

namespace {

// Twelve hold buttons with labels, a timer, a cash label, a fuel bar and a minimap frame; with
// `cityMap`, the game's whole-city map (the plan's street texture) drawn in the frame.
void buildHud(engine::Engine& engine, bool cityMap = false) {
    engine.build([cityMap](engine::Scene& s) {
        auto& canvas = engine::createCanvas(s, "HUD").object();
        for (int i = 0; i < 12; ++i) {
            // Two groups with a gap between them: buttons 0 to 5 run from x = 0.05 to 0.40 in
            // steps of 0.07, buttons 6 to 11 from 0.60 to 0.90 in steps of 0.06.
            glm::vec2 anchor{i < 6 ? 0.05f + 0.07f * float(i) : 0.6f + 0.06f * float(i - 6), 0.12f};
            engine::createButton(s, canvas, "Control" + std::to_string(i),
                                 engine::UiPlace::at(anchor, {150, 150}), "B" + std::to_string(i));
        }
        engine::createText(s, canvas, "Timer", engine::UiPlace::at({0.5f, 1.0f}, {400, 90}), "01:59", 64);
        engine::createText(s, canvas, "Cash", engine::UiPlace::at({1.0f, 1.0f}, {500, 80}), "Cash 12500", 48);
        auto& fuel = engine::createImage(s, canvas, "Fuel", engine::UiPlace::at({0.0f, 1.0f}, {400, 40}));
        fuel.fillMethod = engine::Image::FillMethod::Horizontal;
        fuel.fillAmount = 0.6f;
        auto& frame = engine::createImage(s, canvas, "Map", engine::UiPlace::at({0.0f, 0.5f}, {320, 320}),
                                          {0, 0, 0, 0.5f});
        // The map panel is the only thing the flag adds, so the time between the two draw-list
        // benchmarks is the cost of the map alone.
        if (!cityMap) return;
        const auto& plan = courier::content::cityPlan();
        auto& map = engine::createPanel(s, frame.object(), "CityMap", engine::UiPlace::fill())
                        .addComponent<courier::content::CityMap>();
        // The area has to be set before the next call, which paints the streets for that same
        // rectangle; the two must agree for streets and map to line up.
        map.area = courier::content::cityMapArea(plan);
        map.streets = courier::content::paintCityMap(plan, map.area, 512);
        map.wholeCity = true;
    });
}

void BM_UiHudDrawList(benchmark::State& state) {
    engine::Engine engine;
    auto& ui = engine.addSystem<engine::UiSystem>();
    buildHud(engine);
    ui.render(engine);  // rasterise the glyphs once
    for (auto _ : state) {
        ui.render(engine);
        // Reading the batches through DoNotOptimize stops the compiler from discarding the list
        // the loop just built.
        benchmark::DoNotOptimize(ui.drawList().batches.data());
    }
}
BENCHMARK(BM_UiHudDrawList)->Unit(benchmark::kMicrosecond);

void BM_UiHudDrawListWithCityMap(benchmark::State& state) {
    engine::Engine engine;
    auto& ui = engine.addSystem<engine::UiSystem>();
    buildHud(engine, true);
    // One untimed render, as in BM_UiHudDrawList, so first-time work such as glyphs stays out of
    // the measured loop.
    ui.render(engine);
    for (auto _ : state) {
        ui.render(engine);
        benchmark::DoNotOptimize(ui.drawList().batches.data());
    }
}
BENCHMARK(BM_UiHudDrawListWithCityMap)->Unit(benchmark::kMicrosecond);

// One iteration is a whole press and release over two input frames, so both fingers are up again
// before the next iteration starts. Nothing is rendered here: the time is input handling alone.
void BM_UiHudTwoFingerHold(benchmark::State& state) {
    engine::Engine engine;
    auto& ui = engine.addSystem<engine::UiSystem>();
    buildHud(engine);
    const glm::vec2 a = engine.findObjectOfType<engine::Button>()->rectCenter();
    for (auto _ : state) {
        engine.input().beginFrame();
        engine.input().pointerDown(1, a);
        engine.input().pointerDown(2, a + glm::vec2(400, 0));
        ui.beginFrame(engine);
        // A new input frame before the release keeps it apart from the press, so the UI sees the
        // fingers down once before they lift. The ids 1 and 2 must match those of the presses.
        engine.input().beginFrame();
        engine.input().pointerUp(1, a);
        engine.input().pointerUp(2, a + glm::vec2(400, 0));
        ui.beginFrame(engine);
    }
}
BENCHMARK(BM_UiHudTwoFingerHold)->Unit(benchmark::kMicrosecond);

}  // namespace
