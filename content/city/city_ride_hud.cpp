/*
 * Builds the riding half of the play scene's HUD and sets up the fuel stations. buildRideHud makes
 * each widget once, hands the nitro and wheelie read-outs to a single RideStatusHud, then goes
 * through the bikes and points their nitro, wheelie, input and fuel components at those same
 * widgets. It needs the riding panel and the wheelie button beforehand, and looks up the exit
 * panel by name. buildFuelStations takes parking spots from the city plan and has buildFuelStation
 * put a pump, canopy and trigger beside some of them.
 */
#include "content/city/city_ride_hud.h"

#include <fmt/format.h>

#include "content/city/city_boarding.h"
#include "content/city/city_builder.h"
#include "content/city/city_layers.h"
#include "content/city/city_plan.h"
#include "engine/core/instance_of.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/bike/bike_fuel_system.h"
#include "game/bike/bike_input_provider.h"
#include "game/bike/fuel_station.h"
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
const glm::vec4 kYellow{0.98f, 0.74f, 0.18f, 1.0f};

// A labelled horizontal gauge: a dark track, a fill image and the label text over it.
struct Gauge {
    // Both pointers refer to widgets that belong to the scene; the struct only carries them to the
    // wiring code.
    engine::Image* fill;
    engine::Text* label;
};
// Fill and label are children of the 300 by 46 track and cover it, so position moves the whole
// gauge.
Gauge gauge(Scene& s, SceneObject& parent, const std::string& name, glm::vec2 position,
            const glm::vec4& colour, const std::string& label) {
    auto& track = engine::createImage(s, parent, name, UiPlace::at({0.0f, 0.5f}, {300, 46}, position), kDark);
    auto& fill = engine::createImage(s, track.object(), "Fill", UiPlace::fill(), colour);
    // The fill is cut across its width and anchored at the left, so a partly full gauge is empty
    // at its right end.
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
    // One hold control serves two readers on each bike, the NitroSystem and the BikeInputProvider;
    // the loop at the end gives both its address.
    auto& nitroHold = nitroButton.object().addComponent<UiButton_VLM_Kit>();
    auto& raceButton =
        engine::createButton(s, riding, "RaceButton", UiPlace::at({0.0f, 0.0f}, {170, 90}, {195, 300}),
                             "START", {0.1f, 0.1f, 0.12f, 0.55f}, {1, 1, 1, 0.9f});

    SceneObject& status =
        engine::createPanel(s, riding, "RideStatus", UiPlace::at({0.0f, 0.5f}, {340, 200}, {200, 60}));
    // The three gauges sit 60 apart and are 46 high, which leaves 14 between neighbours.
    const Gauge nitro = gauge(s, status, "NitroGauge", {20, 60}, {0.25f, 0.55f, 1.0f, 0.85f}, "NITRO 3");
    const Gauge wheelieGauge =
        gauge(s, status, "WheelieGauge", {20, 0}, {0.95f, 0.55f, 0.15f, 0.85f}, "WHEELIE 3");
    // Only the fill of this gauge is passed on below, so its label keeps the text given here,
    // while the nitro and wheelie labels go to the hud.
    const Gauge fuel = gauge(s, status, "FuelGauge", {20, -60}, {0.35f, 0.85f, 0.35f, 0.85f}, "FUEL");

    // Above the nitro control and below the message strip, so neither is covered.
    SceneObject& lowFuel =
        engine::createPanel(s, canvas, "LowFuelPanel", UiPlace::at({0.5f, 0.5f}, {700, 360}, {0, 90}));
    engine::createImage(s, lowFuel, "Background", UiPlace::fill(), {0.05f, 0.07f, 0.12f, 0.85f});
    engine::createText(s, lowFuel, "Title", UiPlace::at({0.5f, 1.0f}, {660, 90}, {0, -30}), "OUT OF FUEL",
                       56.0f, engine::TextAnchor::MiddleCenter, kYellow);
    engine::createText(s, lowFuel, "Hint", UiPlace::at({0.5f, 0.5f}, {660, 60}, {0, 10}),
                       "Ride into a fuel station, or get a tow to the nearest one.", 26.0f);
    auto& tow =
        engine::createButton(s, lowFuel, "TowToFuelButton", UiPlace::at({0.5f, 0.0f}, {380, 100}, {-150, 40}),
                             "TOW TO PUMPS", kYellow);
    auto& close = engine::createButton(s, lowFuel, "CloseLowFuelButton",
                                       UiPlace::at({0.5f, 0.0f}, {220, 100}, {210, 40}), "CLOSE",
                                       {0.80f, 0.84f, 0.90f, 1.0f});
    // Hidden once its children are in place. The bikes' fuel systems receive this panel in the
    // loop below, and the hud handles its two buttons.
    lowFuel.setActive(false);

    // Like the low-fuel panel, this hangs from the canvas and not from the riding panel, so
    // switching the riding controls off does not take it away.
    SceneObject& crash =
        engine::createPanel(s, canvas, "CrashPanel", UiPlace::at({0.5f, 1.0f}, {600, 230}, {0, -170}));
    engine::createImage(s, crash, "Background", UiPlace::fill(), {0.05f, 0.07f, 0.12f, 0.7f});
    engine::createText(s, crash, "Title", UiPlace::at({0.5f, 1.0f}, {560, 80}, {0, -20}), "CRASHED!", 52.0f,
                       engine::TextAnchor::MiddleCenter, {1.0f, 0.35f, 0.25f, 1.0f});
    auto& back =
        engine::createButton(s, crash, "BackOnBikeButton", UiPlace::at({0.5f, 0.0f}, {400, 100}, {0, 20}),
                             "BACK ON BIKE", kYellow);
    crash.setActive(false);

    // The hud gets an object of its own, apart from the panels, so hiding a panel does not switch
    // off the component that answers its buttons.
    SceneObject& o = s.create("RideStatusHud");
    auto& hud = o.addComponent<RideStatusHud>();
    hud.nitroText = nitro.label;
    hud.nitroFill = nitro.fill;
    hud.wheelieText = wheelieGauge.label;
    hud.wheelieFill = wheelieGauge.fill;
    hud.crashPanel = &crash;
    // buildBoarding creates this panel before it calls here. If the name is not found, nothing is
    // added to the list and the crash panel still works.
    if (SceneObject* exitUi = s.findAnywhere("ExitButtonUI", true)) hud.hideWhileCrashed.emplace_back(exitUi);
    back.onClick.subscribe(&hud, &RideStatusHud::BackOnBike);
    tow.onClick.subscribe(&hud, &RideStatusHud::TowToFuel);
    close.onClick.subscribe(&hud, &RideStatusHud::CloseLowFuelPanel);

    // A pair whose real bike is gone, or has no VelmoraBikeController, is left out altogether: the
    // hud does not list it and none of its components are wired. The other components are
    // optional, and each is wired only if the bike has it.
    for (const BikeData& pair : bikes.pairs) {
        SceneObject* real = pair.realBike.get();
        auto* bike = real ? real->getComponent<VelmoraBikeController>() : nullptr;
        if (!bike) continue;
        hud.bikes.emplace_back(bike);
        if (auto* n = real->getComponent<NitroSystem>()) n->NitroButton = &nitroHold;
        if (auto* in = real->getComponentInChildren<BikeInputProvider>(true)) in->NitroButton = &nitroHold;
        if (auto* w = real->getComponent<WheelieCooldownSystem>()) w->WheelieButton = &wheelie;
        // The fuel system drives its widgets directly: it gets the fill, the low-fuel panel and
        // the start button, with no step through the hud.
        if (auto* f = real->getComponent<BikeFuelSystem>()) {
            f->fuelFillImage = fuel.fill;
            f->lowFuelPanel = &lowFuel;
            f->raceButton = &raceButton;
        }
    }
}

SceneObject& buildFuelStation(Scene& s, SceneObject* parent, const std::string& name, const glm::vec3& ground,
                              float yaw) {
    const engine::MaterialPtr pumpPaint = engine::perEngine([] {
        return engine::Material::create(engine::Shader::Lit, {0.85f, 0.12f, 0.1f, 1.0f});
    });
    const engine::MaterialPtr roof = engine::perEngine([] {
        return engine::Material::create(engine::Shader::Lit, {0.92f, 0.92f, 0.9f, 1.0f});
    });
    const engine::MaterialPtr sign = engine::perEngine([] {
        return engine::Material::create(engine::Shader::Unlit, {1.0f, 0.8f, 0.15f, 1.0f});
    });
    SceneObject& station = s.create(name, parent);
    // The parts below are children with local offsets, so they turn and move with the station.
    station.transform().setPositionAndRotation(ground, engine::math::angleAxis(yaw, engine::math::worldUp()));
    SceneObject& pump = s.create("Pump", &station);
    // Half of the 1.5 height, so the pump's foot rests on the ground.
    pump.transform().setLocalPosition({0.0f, 0.75f, 0.0f});
    // The station never moves: its shadows stay in the renderer's kept map.
    pump.addComponent<engine::MeshRenderer>(engine::primitives::box({0.5f, 1.5f, 0.4f}), pumpPaint).isStatic =
        true;
    SceneObject& light = s.create("Sign", &pump);
    // The pump is 0.4 deep, so its front is at z 0.2. The sign is 0.02 thick and centred at 0.21,
    // which puts its back exactly on that face.
    light.transform().setLocalPosition({0.0f, 0.55f, 0.21f});
    light.addComponent<engine::MeshRenderer>(engine::primitives::box({0.36f, 0.2f, 0.02f}), sign)
        .castShadows = false;
    SceneObject& canopy = s.create("Canopy", &station);
    canopy.transform().setLocalPosition({-1.3f, 3.2f, 0.0f});
    canopy.addComponent<engine::MeshRenderer>(engine::primitives::box({4.0f, 0.2f, 3.0f}), roof).isStatic =
        true;
    // The trigger covers the pumps and the lane beside them; nothing solid to crash into.
    SceneObject& zone = s.create("FuelTrigger", &station);
    zone.setLayer(layers::kProp);
    // Spans x from -3.55 to 0.95 and height from 0 to 2. A bike at the parking spot is at local x
    // -2.6, so it stands inside the trigger.
    zone.transform().setLocalPosition({-1.3f, 1.0f, 0.0f});
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.setSize({4.5f, 2.0f, 4.0f});
    box.setTrigger(true);
    zone.addComponent<FuelStation>();
    return station;
}

void buildFuelStations(Scene& s) {
    const CityPlan& plan = cityPlan();
    SceneObject& root = s.create("FuelStations");
    // Counts stations, not spots, so the names run on without gaps: spots 2, 4 and 6 give
    // FuelStation0, FuelStation1 and FuelStation2.
    int n = 0;
    // Every other parking spot away from the start has pumps beside it.
    for (size_t k = 2; k < plan.bikeSpots.size(); k += 2) {
        const BikeSpot& spot = plan.bikeSpots[k];
        // The 2.6 sideways offset is turned with the spot: at yaw 0 the station lies at x + 2.6,
        // at yaw 180 at x - 2.6.
        const glm::quat turn = engine::math::angleAxis(spot.yaw, engine::math::worldUp());
        buildFuelStation(s, &root, fmt::format("FuelStation{}", n++),
                         spot.position + turn * glm::vec3(2.6f, 0.0f, 0.0f), spot.yaw);
    }
}

}  // namespace courier::content
