// citygen: writes the play scene's city as a navigation soup for navbake, so the city's mesh is
// baked at build time.
// usage: citygen OUTPUT.tris
#include "content/city/city_nav.h"
#include "content/city/city_params.h"

#include <fmt/format.h>

#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        fmt::print(stderr, "usage: citygen OUTPUT.tris\n");
        return 2;
    }
    const auto plan = courier::content::generateCityPlan(courier::content::cityParams());
    std::string error;
    if (!courier::content::cityNavGeometry(plan).save(argv[1], &error)) {
        fmt::print(stderr, "citygen: {}\n", error);
        return 1;
    }
    return 0;
}
