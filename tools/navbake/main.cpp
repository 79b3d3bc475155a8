// navbake: bakes a triangle soup (nav_geometry.h) into a navigation-mesh file (nav_mesh_data.h).
// Exits non-zero, leaving no output, when the input is unreadable or the bake fails.
#include "engine/navigation/nav_builder.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The placeholders are filled by position, so both print calls must pass the settings in exactly
// this order; a new option needs its line here and its argument in both.
constexpr const char* kUsage =
    "usage: navbake INPUT.tris OUTPUT.nav [options]\n"
    "  --cell-size M       horizontal voxel size (default {})\n"
    "  --cell-height M     vertical voxel size (default {})\n"
    "  --agent-radius M    clearance from walls and drops (default {})\n"
    "  --agent-height M    clearance under ceilings (default {})\n"
    "  --agent-climb M     highest step that connects (default {})\n"
    "  --agent-slope DEG   steepest walkable slope (default {})\n"
    "  --tile-size M       tile side, 0 for one tile (default {})\n"
    "  --threads N         bake threads, 0 for all cores (default {})\n"
    "  --quiet             print nothing on success\n";

// Succeeds only if the whole text is a number: "0.3" passes, but "0.3m" fails because parsing
// stops at the m, before the end. from_chars ignores the locale and accepts neither leading spaces
// nor a plus sign.
bool parseFloat(std::string_view text, float& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    engine::NavBuildSettings s;
    std::string input, output;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Reads the argument after the current option. It captures i by reference and steps past
        // the number on success, so the loop doesn't then take that number for a file path. This
        // is also how a value with a minus sign gets through without being seen as an option.
        auto value = [&](float& target) {
            if (i + 1 >= argc || !parseFloat(argv[i + 1], target)) {
                fmt::print(stderr, "navbake: {} needs a number\n", a);
                return false;
            }
            ++i;
            return true;
        };
        // The value reader only fills floats, so the thread count passes through this one and is
        // cut back to an integer: "2.7" gives 2 threads.
        float threads = float(s.threads);
        bool ok = true;
        if (a == "--cell-size")
            ok = value(s.cellSize);
        else if (a == "--cell-height")
            ok = value(s.cellHeight);
        else if (a == "--agent-radius")
            ok = value(s.agentRadius);
        else if (a == "--agent-height")
            ok = value(s.agentHeight);
        else if (a == "--agent-climb")
            ok = value(s.agentMaxClimb);
        else if (a == "--agent-slope")
            ok = value(s.agentMaxSlope);
        else if (a == "--tile-size")
            ok = value(s.tileSize);
        else if (a == "--threads") {
            ok = value(threads) && threads >= 0.0f;
            s.threads = int(threads);
        } else if (a == "--quiet")
            quiet = true;
        else if (a == "--help" || a == "-h") {
            // Asked-for help goes to standard output with exit code 0, while the same text for
            // missing paths goes to standard error with code 2. The numbers come from the settings
            // object, so the text follows its defaults without being edited.
            fmt::print(kUsage, s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb,
                       s.agentMaxSlope, s.tileSize, s.threads);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            // Reached only by names not matched above, so a path that begins with a dash can't be
            // given as input or output.
            fmt::print(stderr, "navbake: unknown option {}\n", a);
            ok = false;
        } else if (input.empty())
            input = a;
        else if (output.empty())
            output = a;
        else {
            fmt::print(stderr, "navbake: unexpected argument {}\n", a);
            ok = false;
        }
        // Code 2 marks a bad command line; failures in reading, baking or writing return 1, so a
        // build script can tell them apart.
        if (!ok) return 2;
    }
    if (input.empty() || output.empty()) {
        fmt::print(stderr, kUsage, s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb,
                   s.agentMaxSlope, s.tileSize, s.threads);
        return 2;
    }

    std::string error;
    auto geometry = engine::NavGeometry::load(input, &error);
    if (!geometry) {
        fmt::print(stderr, "navbake: cannot read triangle soup {}\n", error);
        return 1;
    }
    // Started after the input is loaded, so the reported time covers baking and saving but not
    // reading the soup.
    auto start = std::chrono::steady_clock::now();
    engine::NavBuildStats stats;
    auto data = engine::buildNavMesh(*geometry, s, &error, &stats);
    if (!data) {
        fmt::print(stderr, "navbake: bake of '{}' failed: {}\n", input, error);
        return 1;
    }
    // The output path is first used here, so a failed load or bake returns before anything is
    // written to it.
    if (!data->save(output, &error)) {
        fmt::print(stderr, "navbake: cannot write navigation mesh: {}\n", error);
        return 1;
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!quiet)
        fmt::print(
            "navbake: {} -> {}: {} triangles, {} areas, {}x{} tiles ({} used), {} polygons, {} KiB, {:.0f} "
            "ms\n",
            input, output, geometry->triangleCount(), geometry->areas.size(), stats.tilesX, stats.tilesZ,
            stats.tilesWithPolys, stats.polygons, stats.bytes / 1024, ms);
    return 0;
}
