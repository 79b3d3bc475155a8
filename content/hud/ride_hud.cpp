/*
 * Builds the riding read-outs and the fuel and crash panels, then connects them to the bikes that
 * can be ridden. One set of controls serves all the bikes: their systems get pointers to the same
 * nitro and wheelie buttons, fuel gauge and low-fuel panel, while RideStatusHud and Speedometer
 * get the list of bikes and the texts and gauges to write. The widgets are made first because the
 * loop over the bikes hands them out. The bikes must exist before the call, since only those in
 * the list at that moment are connected.
 */
#include "content/hud/ride_hud.h"

#include "content/bikes/bike_pairs.h"
#include "content/hud/speedometer.h"
#include "content/ui/palette.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/bike/bike_fuel_system.h"
#include "game/bike/bike_input_provider.h"
#include "game/bike/nitro_system.h"
#include "game/bike/ride_status_hud.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/bike/wheelie_cooldown_system.h"

namespace courier::content {

namespace {

using engine::Scene;
using engine::SceneObject;
using engine::UiPlace;

const glm::vec4 kDark{0.05f, 0.07f, 0.12f, 0.6f};
const glm::vec4 kYellow = palette::primary;

// A labelled horizontal gauge: a dark track, a fill image and the label text over it.
struct Gauge {
    // Both pointers are set by gauge() and refer to components the scene owns; the struct only
    // carries them to the wiring at the end.
    engine::Image* fill;
    engine::Text* label;
};
Gauge gauge(Scene& s, SceneObject& parent, const std::string& name, glm::vec2 position,
            const glm::vec4& colour, const std::string& label) {
    // styleHud finds gauges by a name ending in "Gauge" and by the children "Fill" and "Label", so
    // those names decide whether the corners are rounded and the label made bold.
    auto& track = engine::createImage(s, parent, name, UiPlace::at({0.0f, 0.5f}, {300, 46}, position), kDark);
    auto& fill = engine::createImage(s, track.object(), "Fill", UiPlace::fill(), colour);
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillOrigin = engine::Image::kOriginLeft;
    fill.raycastTarget = false;
    auto& text = engine::createText(s, track.object(), "Label", UiPlace::fill(), label, 28.0f);
    text.raycastTarget = false;
    return {&fill, &text};
}

}  // namespace

void buildRideHud(Scene& s, SceneObject& canvas, SceneObject& riding, UiButton_VLM_Kit& wheelie,
                  const CityBikes& bikes) {
    // The nitro hold button beside the wheelie button; an engine start beside the steering.
    auto& nitroButton =
        engine::createButton(s, riding, "NitroButton", UiPlace::at({1.0f, 0.0f}, {190, 120}, {-520, 310}),
                             "NITRO", {0.25f, 0.55f, 1.0f, 0.7f}, {1, 1, 1, 0.95f});
    // The hold reader is put on the button's own object, and it is what the bikes are given in
    // place of the plain button.
    auto& nitroHold = nitroButton.object().addComponent<UiButton_VLM_Kit>();
    auto& raceButton =
        engine::createButton(s, riding, "RaceButton", UiPlace::at({0.0f, 0.0f}, {170, 90}, {195, 300}),
                             "START ENGINE", {0.1f, 0.1f, 0.12f, 0.55f}, {1, 1, 1, 0.9f});
    raceButton.object().setActive(false);

    SceneObject& status =
        engine::createPanel(s, riding, "RideStatus", UiPlace::at({0.0f, 0.5f}, {340, 300}, {200, 60}));
    // The speed and the gear above the gauges.
    auto& speedRow =
        engine::createImage(s, status, "Speedometer", UiPlace::at({0.0f, 0.5f}, {300, 60}, {20, 118}), kDark);
    speedRow.raycastTarget = false;
    // Texts and margins fill the row exactly: 10 + 172 for the speed and 112 + 6 for the gear make
    // its width of 300. A longer text therefore has to shrink within its own box, or it would run
    // into the other.
    auto& speedText =
        engine::createText(s, speedRow.object(), "SpeedText", UiPlace::at({0.0f, 0.5f}, {172, 60}, {10, 0}),
                           "0 km/h", 38.0f, engine::TextAnchor::MiddleLeft);
    speedText.fontStyle = engine::FontStyle::Bold;
    speedText.raycastTarget = false;
    // On one line: a three-figure speed takes a smaller size rather than a second line.
    speedText.wrap = false;
    speedText.bestFit = true;
    speedText.bestFitMinSize = 26.0f;
    speedText.bestFitMaxSize = 38.0f;
    auto& gearText =
        engine::createText(s, speedRow.object(), "GearText", UiPlace::at({1.0f, 0.5f}, {112, 60}, {-6, 0}),
                           "GEAR 1", 26.0f, engine::TextAnchor::MiddleRight, kYellow);
    gearText.raycastTarget = false;
    gearText.wrap = false;
    gearText.bestFit = true;
    gearText.bestFitMinSize = 20.0f;
    gearText.bestFitMaxSize = 26.0f;
    // The gauges are 60 apart and 46 high, which leaves 14 between them.
    const Gauge nitro = gauge(s, status, "NitroGauge", {20, 60}, {0.25f, 0.55f, 1.0f, 0.85f}, "NITRO 3");
    const Gauge wheelieGauge =
        gauge(s, status, "WheelieGauge", {20, 0}, {0.95f, 0.55f, 0.15f, 0.85f}, "WHEELIE 3");
    const Gauge fuel = gauge(s, status, "FuelGauge", {20, -60}, {0.35f, 0.85f, 0.35f, 0.85f}, "FUEL");

    // Above the nitro control and below the message strip, so neither is covered.
    SceneObject& lowFuel =
        engine::createPanel(s, canvas, "LowFuelPanel", UiPlace::at({0.5f, 0.5f}, {700, 360}, {0, 90}));
    // For a panel with no image of its own styleHud rounds a child instead, and finds it by the
    // name "Background".
    engine::createImage(s, lowFuel, "Background", UiPlace::fill(), {0.05f, 0.07f, 0.12f, 0.85f});
    engine::createText(s, lowFuel, "Title", UiPlace::at({0.5f, 1.0f}, {660, 90}, {0, -30}), "OUT OF FUEL",
                       56.0f, engine::TextAnchor::MiddleCenter, kYellow);
    engine::createText(s, lowFuel, "Hint", UiPlace::at({0.5f, 0.5f}, {660, 60}, {0, 10}),
                       "Ride into a fuel station, or get a tow to the nearest one.", 26.0f);
    auto& tow =
        engine::createButton(s, lowFuel, "TowToFuelButton", UiPlace::at({0.5f, 0.0f}, {380, 100}, {-150, 40}),
                             "TOW TO PUMPS", kYellow);
    auto& close =
        engine::createButton(s, lowFuel, "CloseLowFuelButton",
                             UiPlace::at({0.5f, 0.0f}, {220, 100}, {210, 40}), "CLOSE", palette::quietButton);
    lowFuel.setActive(false);

    SceneObject& crash =
        engine::createPanel(s, canvas, "CrashPanel", UiPlace::at({0.5f, 1.0f}, {600, 230}, {0, -170}));
    engine::createImage(s, crash, "Background", UiPlace::fill(), {0.05f, 0.07f, 0.12f, 0.7f});
    engine::createText(s, crash, "Title", UiPlace::at({0.5f, 1.0f}, {560, 80}, {0, -20}), "CRASHED!", 52.0f,
                       engine::TextAnchor::MiddleCenter, {1.0f, 0.35f, 0.25f, 1.0f});
    auto& back =
        engine::createButton(s, crash, "BackOnBikeButton", UiPlace::at({0.5f, 0.0f}, {400, 100}, {0, 20}),
                             "BACK ON BIKE", kYellow);
    crash.setActive(false);

    // These components have an object of their own, outside `riding`: switching the riding
    // controls off hides the read-outs but does not switch off the code that also looks after the
    // crash panel.
    SceneObject& o = s.create("RideStatusHud");
    auto& hud = o.addComponent<RideStatusHud>();
    auto& speedometer = o.addComponent<Speedometer>();
    speedometer.speedText = &speedText;
    speedometer.gearText = &gearText;
    hud.nitroText = nitro.label;
    hud.nitroFill = nitro.fill;
    hud.wheelieText = wheelieGauge.label;
    hud.wheelieFill = wheelieGauge.fill;
    hud.crashPanel = &crash;
    hud.engineStart = &raceButton.object();
    // The exit button is optional: where the scene has none, nothing is reported and the list
    // simply stays without it.
    if (SceneObject* exitUi = s.findAnywhere("ExitButtonUI", true)) hud.hideWhileCrashed.emplace_back(exitUi);
    back.onClick.subscribe(&hud, &RideStatusHud::BackOnBike);
    tow.onClick.subscribe(&hud, &RideStatusHud::TowToFuel);
    close.onClick.subscribe(&hud, &RideStatusHud::CloseLowFuelPanel);

    for (const BikeData& pair : bikes.pairs) {
        SceneObject* real = pair.realBike.get();
        auto* bike = real ? real->getComponent<VelmoraBikeController>() : nullptr;
        // An entry without a ridable bike or its controller gets no wiring at all, and the bikes
        // after it are still handled. The hud and the speedometer therefore gain the same bikes in
        // the same order.
        if (!bike) continue;
        hud.bikes.emplace_back(bike);
        speedometer.bikes.emplace_back(bike);
        if (auto* n = real->getComponent<NitroSystem>()) n->NitroButton = &nitroHold;
        // The input provider may sit on a child, and on one that is switched off at this point,
        // hence the search through inactive children.
        if (auto* in = real->getComponentInChildren<BikeInputProvider>(true)) in->NitroButton = &nitroHold;
        if (auto* w = real->getComponent<WheelieCooldownSystem>()) w->WheelieButton = &wheelie;
        // The fuel system is given the gauge's fill but not its label, so nothing here changes the
        // text FUEL.
        if (auto* f = real->getComponent<BikeFuelSystem>()) {
            f->fuelFillImage = fuel.fill;
            f->lowFuelPanel = &lowFuel;
            f->raceButton = &raceButton;
        }
    }
}

}  // namespace courier::content
