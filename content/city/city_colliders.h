#pragma once
// The city's static collision geometry, four triangle meshes by layer (city_layers.h): roads and
// ramps, the raised blocks with their kerbs, buildings, and props. Four colliders for the whole
// city keep the physics world's broad phase small.
#include "content/city/city_plan.h"
#include "engine/physics/collision_mesh.h"

namespace courier::content {

struct CityCollision {
    engine::CollisionMeshPtr road, ground, buildings, props;
};

CityCollision buildCityCollision(const CityPlan& plan);

}  // namespace courier::content
