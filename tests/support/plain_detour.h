#pragma once
// A Detour mesh built from a baked file's bytes with nothing of ours in between, for the
// benchmarks and tests that compare our navigation with the library's own answers.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <glm/glm.hpp>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "content/city/city_nav_file.h"
#include "content/missions/mission_places.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/nav_types.h"

namespace courier::test {

// The mesh holds its own copy of every tile; free it with dtFreeNavMesh.
inline dtNavMesh* plainDetourMesh(const engine::NavMeshData& d) {
    dtNavMeshParams p{};
    p.orig[0] = d.origin.x;
    p.orig[1] = d.origin.y;
    p.orig[2] = d.origin.z;
    p.tileWidth = d.tileWidth;
    p.tileHeight = d.tileHeight;
    p.maxTiles = d.maxTiles;
    p.maxPolys = d.maxPolysPerTile;
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&p))) {
        dtFreeNavMesh(mesh);
        throw std::runtime_error("Detour refused the mesh parameters");
    }
    for (const auto& blob : d.tiles) {
        auto* copy = static_cast<unsigned char*>(dtAlloc(blob.size(), DT_ALLOC_PERM));
        std::memcpy(copy, blob.data(), blob.size());
        if (dtStatusFailed(mesh->addTile(copy, int(blob.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            dtFreeNavMesh(mesh);
            throw std::runtime_error("Detour refused a tile");
        }
    }
    return mesh;
}

// A plain query filter's include flags for the roads (the area "DriveAble").
inline unsigned short plainDriveAbleFlags(const engine::NavMeshData& d) {
    for (size_t i = 0; i < d.areas.size(); ++i)
        if (d.areas[i].name == "DriveAble") return (unsigned short)engine::navAreaBit(int(i));
    throw std::runtime_error("the mesh has no area DriveAble");
}

// The baked city mesh's bytes, loaded once for the whole run.
inline const engine::NavMeshData& cityNavMeshData() {
    static const engine::NavMeshData data = [] {
        std::string error;
        auto loaded = engine::NavMeshData::load(content::cityNavMeshFile(), &error);
        if (!loaded) throw std::runtime_error("no city navigation mesh: " + error);
        return std::move(*loaded);
    }();
    return data;
}

// The twelve missions' road legs: start to pickup, pickup to customer.
inline std::vector<std::pair<glm::vec3, glm::vec3>> missionLegs() {
    std::vector<std::pair<glm::vec3, glm::vec3>> out;
    for (const content::MissionPlace& m : content::missionPlaces()) {
        out.emplace_back(m.spawn, m.pickup);
        out.emplace_back(m.pickup, m.secondDestination);
    }
    return out;
}

}  // namespace courier::test
