#pragma once
// Where the baked city navigation mesh is found at run time.
#include <filesystem>

namespace courier::content {

// In order: $COURIER_CITY_NAV, then data/nav/city.nav beside the executable's folder (the build
// and an install both put it there), then the file the build wrote. The first that exists wins;
// when none does, the last candidate is returned so the load's error names it.
std::filesystem::path cityNavMeshFile();

}  // namespace courier::content
