#pragma once
// Object layers of the play scene. The city's colliders sit on the first four; ray casts pick
// what they see by these bits (a bike's wheels: road and ground; the walker's camera: buildings
// and props).
#include "engine/physics/physics_types.h"

namespace courier::content::layers {

inline constexpr int kRoad = 8;    // asphalt and ramps
inline constexpr int kGround = 9;  // sidewalks, kerbs, lots, parks, plazas
inline constexpr int kBuilding = 10;
inline constexpr int kProp = 11;    // poles, trees, benches, fountains
inline constexpr int kPlayer = 12;  // the on-foot character
inline constexpr int kBike = 13;

inline constexpr engine::LayerMask kDriveSurface = engine::layerBit(kRoad) | engine::layerBit(kGround);
inline constexpr engine::LayerMask kCityStatic =
    kDriveSurface | engine::layerBit(kBuilding) | engine::layerBit(kProp);

}  // namespace courier::content::layers
