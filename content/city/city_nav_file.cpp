/*
 * Collects possible paths in order of preference and returns the first that exists, finding the
 * program's own location through Linux's /proc.
 */
#include "content/city/city_nav_file.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace courier::content {

std::filesystem::path cityNavMeshFile() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("COURIER_CITY_NAV"); env && *env) candidates.emplace_back(env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // With the program at /opt/game/bin/game this gives /opt/game/data/nav/city.nav.
    if (!ec) candidates.push_back(exe.parent_path().parent_path() / "data" / "nav" / "city.nav");
#ifdef COURIER_CITY_NAV_FILE
    candidates.emplace_back(COURIER_CITY_NAV_FILE);
#endif
    // Passing ec makes a failed check count as missing instead of throwing.
    for (const fs::path& p : candidates)
        if (fs::exists(p, ec)) return p;
    return candidates.empty() ? fs::path("data/nav/city.nav") : candidates.back();
}

}  // namespace courier::content
