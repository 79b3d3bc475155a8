// One headless frame of the play scene with the player riding: the bike's physics and
// controller, its cameras, the boarding system, the level manager, animation, UI and the null
// renderer, all active. The rider holds the throttle, a little steering and the hand brake, so
// the bike slides round in circles laying marks and smoke, with nitro held and the rider posed by
// the rig, for as long as the benchmark runs (the tank is made big enough not to run dry).
#include <benchmark/benchmark.h>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "game/bike/bike_fuel_system.h"
#include "game/bike/nitro_system.h"
#include "game/bike/ride_status_hud.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "game/bike/velmora_bike_controller.h"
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
    auto huds = e.findObjectsOfType<RideStatusHud>();
    VelmoraBikeController* bike = huds.empty() ? nullptr : huds.front()->currentBike();
    if (!bike) {
        state.SkipWithError("no ridden bike");
        return;
    }
    if (auto* fuel = bike->object().getComponent<BikeFuelSystem>()) fuel->fuelDurationSeconds = 1e9f;
    if (auto* nitro = bike->object().getComponent<NitroSystem>(); nitro && nitro->NitroButton)
        nitro->NitroButton->isPressed = true;
    // The hand brake in bursts of two thirds of a second every two seconds: a slide, then the
    // throttle brings the speed back for the next one.
    int n = 0;
    double slip = 0.0;
    for (auto _ : state) {
        e.input().setKey(engine::Key::Space, (n++ % 120) < 40);
        e.frame(dt);
        if (engine::AudioSource* skid = bike->bikeAudio.SkidSound.get()) slip += skid->volume();
    }
    state.counters["meanSkid"] = n ? slip / n : 0.0;
    state.counters["riding"] = boarding->IsPlayerOnBike() ? 1.0 : 0.0;
    state.counters["nitro"] = bike->object().getComponent<NitroSystem>()->IsNitroActive() ? 1.0 : 0.0;
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
