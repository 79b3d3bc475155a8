#pragma once
// A Detour mesh built from a baked file's bytes with nothing of ours in between, for the
// benchmarks and tests that compare our navigation with the library's own answers.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstring>
#include <stdexcept>

#include "engine/navigation/nav_mesh_data.h"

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

}  // namespace courier::test
