/*
 * Writes a NavMeshData as a flat run of values and reads it back, with the envelope helpers
 * handling the file itself. The payload carries no field tags, so save() and load() must go
 * through the same fields in the same order, and a change of layout belongs in both. load() fills
 * a local object and returns it only once the whole payload has been accounted for.
 */
#include "engine/navigation/nav_mesh_data.h"

#include "engine/navigation/nav_binary.h"

#include <fmt/format.h>

namespace engine {
namespace {
constexpr std::string_view kMagic = "CNAV";
constexpr std::uint32_t kVersion = 1;
}  // namespace

bool NavMeshData::save(const std::filesystem::path& path, std::string* error) const {
    navbin::Writer w;
    w.f32(origin.x);
    w.f32(origin.y);
    w.f32(origin.z);
    w.f32(tileWidth);
    w.f32(tileHeight);
    w.u32(std::uint32_t(maxTiles));
    w.u32(std::uint32_t(maxPolysPerTile));
    for (float f : {settings.cellSize, settings.cellHeight, settings.agentRadius, settings.agentHeight,
                    settings.agentMaxClimb, settings.agentMaxSlope, settings.tileSize})
        w.f32(f);
    navbin::writeAreas(w, areas);
    w.u32(std::uint32_t(tiles.size()));
    for (const auto& t : tiles) {
        w.u32(std::uint32_t(t.size()));
        w.raw(t);
    }
    return navbin::writeEnvelope(path, kMagic, kVersion, w.bytes(), error);
}

std::optional<NavMeshData> NavMeshData::load(const std::filesystem::path& path, std::string* error) {
    auto payload = navbin::readEnvelope(path, kMagic, kVersion, error);
    if (!payload) return std::nullopt;
    navbin::Reader r(*payload);
    NavMeshData d;
    d.origin.x = r.f32();
    d.origin.y = r.f32();
    d.origin.z = r.f32();
    d.tileWidth = r.f32();
    d.tileHeight = r.f32();
    d.maxTiles = int(r.u32());
    d.maxPolysPerTile = int(r.u32());
    for (float* f :
         {&d.settings.cellSize, &d.settings.cellHeight, &d.settings.agentRadius, &d.settings.agentHeight,
          &d.settings.agentMaxClimb, &d.settings.agentMaxSlope, &d.settings.tileSize})
        *f = r.f32();
    d.areas = navbin::readAreas(r);
    std::uint32_t tileCount = r.u32();
    // Each tile needs at least its 4-byte length, so an impossible count fails before the loop:
    // with 40 bytes left, 10 tiles pass and 11 do not. The 64-bit product keeps a huge count from
    // wrapping round to a small one.
    if (std::uint64_t(tileCount) * 4 > r.remaining()) r.fail();
    for (std::uint32_t i = 0; i < tileCount && r.ok(); ++i) {
        std::uint32_t n = r.u32();
        auto bytes = r.raw(n);
        d.tiles.emplace_back(bytes.begin(), bytes.end());
    }
    // Bytes left over are refused as well as a short read.
    if (!r.ok() || r.remaining() != 0) {
        if (error) *error = fmt::format("'{}': malformed navigation mesh payload", path.string());
        return std::nullopt;
    }
    return d;
}

}  // namespace engine
