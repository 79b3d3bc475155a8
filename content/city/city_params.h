#pragma once
// The one city the game plays in. Its navigation mesh is baked from these parameters at build
// time, so the scene and the mesh agree only while both use them.
#include "content/city/city_plan.h"

namespace courier::content {

inline constexpr unsigned kCitySeed = 7;

inline CityParams cityParams() {
    CityParams p;
    p.seed = kCitySeed;
    return p;
}

}  // namespace courier::content
