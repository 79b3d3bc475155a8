#pragma once
// A small road grid (3 x 3 blocks of 40 m, roads 10 m wide) baked once, a bike and a target to
// move by hand, and the route finder between them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/navigation/grid_fixture.h"
#include "engine/navigation/nav_builder.h"
#include "engine/navigation/nav_mesh.h"
#include "game/navigation/bike_navigation_system.h"
#include "test_world.h"

namespace courier::test {

// Owns a navigation mesh in the scene, as the city's mesh holder does.
class MeshHolder : public engine::Component {
  public:
    engine::NavMesh mesh;
};

struct RouteGrid {
    engine::RoadGrid grid;
    engine::NavMeshData data;
    // A raised square of road nobody can drive to.
    static constexpr glm::vec3 kIsland{-50.0f, 1.2f, -50.0f};

    static const RouteGrid& get() {
        static const RouteGrid g;
        return g;
    }

  private:
    RouteGrid() {
        grid.geometry().addFloor(kIsland.x - 10.0f, kIsland.z - 10.0f, kIsland.x + 10.0f, kIsland.z + 10.0f,
                                 kIsland.y, std::uint8_t(grid.roadArea()));
        std::string error;
        auto built = engine::buildNavMesh(grid.geometry(), engine::NavBuildSettings{}, &error);
        if (!built) throw std::runtime_error("route grid bake failed: " + error);
        data = std::move(*built);
    }
};

class RouteTest : public TestWorld {
  protected:
    // Frames of 1/8 s: sums are exact, so the 0.3 s check falls on every third frame.
    RouteTest() { frameDelta = 0.125; }

    const engine::RoadGrid& grid() const { return RouteGrid::get().grid; }
    // The middle of road i (along Z) at z, on the surface.
    glm::vec3 onRoadZ(int i, float z) const {
        return {grid().roadStartX(i) + grid().layout().roadWidth * 0.5f, 0.0f, z};
    }

    // Builds the route with the bike at `bikeAt` and the target at `targetAt`; `configure`
    // changes the route's fields before it wakes.
    void build(glm::vec3 bikeAt, glm::vec3 targetAt,
               const std::function<void(BikeNavigationSystem&)>& configure = {}) {
        engine.build([&](engine::Scene& s) {
            holder = &s.create("NavMesh").addComponent<MeshHolder>();
            EXPECT_TRUE(holder->mesh.loadData(RouteGrid::get().data));
            bike = &s.create("Bike");
            bike->transform().setPosition(bikeAt);
            target = &s.create("Target");
            target->transform().setPosition(targetAt);
            route = &s.create("Route").addComponent<BikeNavigationSystem>();
            route->setNavMesh(&holder->mesh, *holder);
            route->bikeTransform = bike;
            route->targetTransform = target;
            if (configure) configure(*route);
        });
        stepFrames(1);
    }

    // Moves the bike and lets exactly one progress check pass (three frames).
    void moveBikeAndCheck(glm::vec3 p) {
        bike->transform().setPosition(p);
        stepFrames(3);
    }

    MeshHolder* holder = nullptr;
    engine::SceneObject* bike = nullptr;
    engine::SceneObject* target = nullptr;
    BikeNavigationSystem* route = nullptr;
};

}  // namespace courier::test
