/*
 * Places the city's fuel stations from the parking spots in the city plan. buildFuelStations picks
 * the spots and works out where each station stands; buildFuelStation makes one from simple boxes
 * plus a trigger zone carrying the FuelStation component. The plan is only read, and the new
 * objects belong to the scene.
 */
#include "content/city/fuel_stations.h"

#include <fmt/format.h>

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
#include "game/bike/fuel_station.h"

namespace courier::content {

using engine::Scene;
using engine::SceneObject;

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
    // Set on the station root alone; pump, canopy and trigger use offsets local to it and follow
    // its turn.
    station.transform().setPositionAndRotation(ground, engine::math::angleAxis(yaw, engine::math::worldUp()));
    SceneObject& pump = s.create("Pump", &station);
    pump.transform().setLocalPosition({0.0f, 0.75f, 0.0f});
    // The station never moves: its shadows stay in the renderer's kept map.
    pump.addComponent<engine::MeshRenderer>(engine::primitives::box({0.5f, 1.5f, 0.4f}), pumpPaint).isStatic =
        true;
    SceneObject& light = s.create("Sign", &pump);
    // Local to the pump, whose centre is 0.75 up, so the sign hangs 1.3 above the ground.
    light.transform().setLocalPosition({0.0f, 0.55f, 0.21f});
    light.addComponent<engine::MeshRenderer>(engine::primitives::box({0.36f, 0.2f, 0.02f}), sign)
        .castShadows = false;
    SceneObject& canopy = s.create("Canopy", &station);
    // Reaches from x -3.3 to 0.7, over both the pump at 0 and a bike parked at -2.6; its underside
    // is 3.1 up.
    canopy.transform().setLocalPosition({-1.3f, 3.2f, 0.0f});
    canopy.addComponent<engine::MeshRenderer>(engine::primitives::box({4.0f, 0.2f, 3.0f}), roof).isStatic =
        true;
    // The trigger covers the pumps and the lane beside them; nothing solid to crash into.
    SceneObject& zone = s.create("FuelTrigger", &station);
    zone.setLayer(layers::kProp);
    // Centred 1.0 up with a height of 2.0, so the zone starts at ground level.
    zone.transform().setLocalPosition({-1.3f, 1.0f, 0.0f});
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.setSize({4.5f, 2.0f, 4.0f});
    box.setTrigger(true);
    zone.addComponent<FuelStation>();
    return station;
}

// With the default eight spots this makes three stations, at 2, 4 and 6. With two spots or fewer
// the root object stays empty.
void buildFuelStations(Scene& s) {
    const CityPlan& plan = cityPlan();
    SceneObject& root = s.create("FuelStations");
    int n = 0;
    // Every other parking spot away from the start has pumps beside it.
    for (size_t k = 2; k < plan.bikeSpots.size(); k += 2) {
        const BikeSpot& spot = plan.bikeSpots[k];
        // Turning the offset by the spot's yaw keeps the station on the same side of the bike
        // whichever way it faces.
        const glm::quat turn = engine::math::angleAxis(spot.yaw, engine::math::worldUp());
        buildFuelStation(s, &root, fmt::format("FuelStation{}", n++),
                         spot.position + turn * glm::vec3(2.6f, 0.0f, 0.0f), spot.yaw);
    }
}

}  // namespace courier::content
