#pragma once
// The city's navigation soup: roads (with ramps) carry the area "DriveAble", sidewalks, lots,
// parks and plazas carry "Walkable", and buildings and large props block. tools/citygen writes
// it for navbake; tests read the same soup to know what was baked.
#include "content/city/city_plan.h"
#include "engine/navigation/nav_geometry.h"

namespace courier::content {

inline constexpr const char* kCityRoadArea = "DriveAble";
inline constexpr const char* kCityWalkArea = "Walkable";

engine::NavGeometry cityNavGeometry(const CityPlan& plan);

}  // namespace courier::content
