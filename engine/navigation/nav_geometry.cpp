/*
 * Collects triangles in parallel arrays, checks them and moves them to and from disk. The add
 * methods append without checking anything, so a soup may be invalid while it is being put
 * together. validate is the gate: save runs it before writing and load after reading, so a soup
 * that fails it is neither stored nor returned.
 */
#include "engine/navigation/nav_geometry.h"

#include "engine/navigation/nav_binary.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {
namespace {
// Both values are compared on load and older layouts are not converted, so a change to the payload
// needs a new version.
constexpr std::string_view kMagic = "CTRI";
constexpr std::uint32_t kVersion = 1;
}  // namespace

// For a name already in the table the cost passed in is ignored and the first one stays.
int NavGeometry::addArea(std::string_view name, float cost) {
    int existing = areaIndex(name);
    if (existing >= 0) return existing;
    areas.push_back({std::string(name), cost});
    return int(areas.size()) - 1;
}

// Compares names exactly and returns -1 when none matches.
int NavGeometry::areaIndex(std::string_view name) const {
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (areas[i].name == name) return int(i);
    return -1;
}

// Vertices are not shared between calls: the third triangle of an otherwise empty soup uses 6, 7
// and 8.
void NavGeometry::addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, std::uint8_t area) {
    auto base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    triangles.push_back({base, base + 1, base + 2});
    triangleAreas.push_back(area);
}

// The corners must follow the outline, since a-c is the shared diagonal. Two tags go in, one per
// triangle, to keep the arrays the same length.
void NavGeometry::addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, std::uint8_t area) {
    auto base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    triangles.push_back({base, base + 1, base + 2});
    triangles.push_back({base, base + 2, base + 3});
    triangleAreas.insert(triangleAreas.end(), {area, area});
}

void NavGeometry::addFloor(float minX, float minZ, float maxX, float maxZ, float y, std::uint8_t area) {
    addQuad({minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}, area);
}

// The sides get the same tag as the top, but being vertical they fail the slope test of a bake, so
// only the top can become walkable.
void NavGeometry::addBox(glm::vec3 min, glm::vec3 max, std::uint8_t area) {
    addFloor(min.x, min.z, max.x, max.z, max.y, area);
    addQuad({min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, max.y, min.z}, {min.x, max.y, min.z}, area);
    addQuad({min.x, min.y, max.z}, {min.x, max.y, max.z}, {max.x, max.y, max.z}, {max.x, min.y, max.z}, area);
    addQuad({min.x, min.y, min.z}, {min.x, max.y, min.z}, {min.x, max.y, max.z}, {min.x, min.y, max.z}, area);
    addQuad({max.x, min.y, min.z}, {max.x, min.y, max.z}, {max.x, max.y, max.z}, {max.x, max.y, min.z}, area);
}

// Stops at the first problem. The table is checked before the triangles, whose tags are judged
// against its size.
std::string NavGeometry::validate() const {
    if (areas.empty()) return "the area table is empty";
    if (areas.size() > std::size_t(kNavMaxAreas))
        return fmt::format("{} areas, at most {} are supported", areas.size(), kNavMaxAreas);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].name.empty()) return fmt::format("area {} has no name", i);
        // NaN fails the comparison and infinity the second test, so neither reaches the search
        // costs.
        if (!(areas[i].cost >= 1.0f) || !std::isfinite(areas[i].cost))
            return fmt::format("area '{}' has cost {}, costs must be finite and at least 1", areas[i].name,
                               areas[i].cost);
        for (std::size_t j = 0; j < i; ++j)
            if (areas[j].name == areas[i].name)
                return fmt::format("area name '{}' is used twice", areas[i].name);
    }
    // Must precede the triangle loop, which reads a tag for every triangle.
    if (triangleAreas.size() != triangles.size())
        return fmt::format("{} triangles but {} area tags", triangles.size(), triangleAreas.size());
    if (triangles.empty()) return "no triangles";
    for (const glm::vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "a vertex is not finite";
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        for (std::uint32_t i : triangles[t])
            if (i >= vertices.size())
                return fmt::format("triangle {} uses vertex {} of {}", t, i, vertices.size());
        std::uint8_t a = triangleAreas[t];
        // With three areas, tags 0 to 2 and kNavObstacle pass and 3 is refused.
        if (a != kNavObstacle && a >= areas.size())
            return fmt::format("triangle {} has area {} outside the table of {}", t, a, areas.size());
    }
    return {};
}

// An invalid soup returns before anything is written, so an existing file at the path is left
// alone.
bool NavGeometry::save(const std::filesystem::path& path, std::string* error) const {
    std::string why = validate();
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }
    navbin::Writer w;
    navbin::writeAreas(w, areas);
    // The count goes ahead of the items so that load can check it against the bytes left.
    w.u32(std::uint32_t(vertices.size()));
    for (const glm::vec3& v : vertices) {
        w.f32(v.x);
        w.f32(v.y);
        w.f32(v.z);
    }
    w.u32(std::uint32_t(triangles.size()));
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        for (std::uint32_t i : triangles[t]) w.u32(i);
        w.u8(triangleAreas[t]);
    }
    return navbin::writeEnvelope(path, kMagic, kVersion, w.bytes(), error);
}

std::optional<NavGeometry> NavGeometry::load(const std::filesystem::path& path, std::string* error) {
    auto payload = navbin::readEnvelope(path, kMagic, kVersion, error);
    if (!payload) return std::nullopt;
    navbin::Reader r(*payload);
    NavGeometry g;
    // Counts are checked against the bytes left before anything is allocated for them.
    g.areas = navbin::readAreas(r);
    std::uint32_t vertexCount = r.u32();
    // A vertex is three 4-byte floats. The product is taken in 64 bits because a damaged count
    // could wrap in 32: 400 million times 12 is already past the range.
    if (std::uint64_t(vertexCount) * 12 > r.remaining()) r.fail();
    g.vertices.reserve(r.ok() ? vertexCount : 0);
    for (std::uint32_t i = 0; i < vertexCount && r.ok(); ++i) {
        // Separate variables fix the order of the reads; as call arguments they could be evaluated
        // in any order and swap the axes.
        float x = r.f32(), y = r.f32(), z = r.f32();
        g.vertices.emplace_back(x, y, z);
    }
    std::uint32_t triangleCount = r.u32();
    // 13 bytes are three 4-byte indices and the one-byte tag.
    if (std::uint64_t(triangleCount) * 13 > r.remaining()) r.fail();
    g.triangles.reserve(r.ok() ? triangleCount : 0);
    for (std::uint32_t t = 0; t < triangleCount && r.ok(); ++t) {
        std::uint32_t a = r.u32(), b = r.u32(), c = r.u32();
        g.triangles.push_back({a, b, c});
        g.triangleAreas.push_back(r.u8());
    }
    // Leftover bytes are refused as well, since they mean the counts do not describe the payload.
    if (!r.ok() || r.remaining() != 0) {
        if (error) *error = fmt::format("'{}': malformed triangle soup", path.string());
        return std::nullopt;
    }
    // An intact file can still hold bad indices or tags, which the byte checks above do not see.
    std::string why = g.validate();
    if (!why.empty()) {
        if (error) *error = fmt::format("'{}': {}", path.string(), why);
        return std::nullopt;
    }
    return g;
}

}  // namespace engine
