#pragma once
// The rider's route finder over the baked city mesh, set up as the route tests and benchmarks
// use it: a "Bike" and a "Target" to move by hand, and a "Route" that plans between them.
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/navigation/nav_mesh.h"
#include "game/navigation/bike_navigation_system.h"
#include "plain_detour.h"

namespace courier::test {

struct CityRoute {
    engine::NavMesh mesh;  // the route plans over it
    engine::SceneObject* bike = nullptr;
    engine::SceneObject* target = nullptr;
    BikeNavigationSystem* route = nullptr;

    // Loads the city mesh and builds the three objects in the engine's scene; false (and nothing
    // built) when the mesh does not load. The route wakes on the next frame.
    bool build(engine::Engine& engine) {
        if (!mesh.loadData(cityNavMeshData())) return false;
        engine.build([&](engine::Scene& s) {
            bike = &s.create("Bike");
            target = &s.create("Target");
            auto& o = s.create("Route");
            route = &o.addComponent<BikeNavigationSystem>();
            route->setNavMesh(&mesh, o);
            route->bikeTransform = bike;
            route->targetTransform = target;
        });
        return true;
    }
};

}  // namespace courier::test
