/*
 * Maintains triangle arrays together with their bounds, version and remembered counts. Callers
 * edit the public arrays directly and then call markChanged, which raises the version and
 * refreshes the bounds; clear and append do so themselves. After releaseArrays the counts come
 * from saved numbers until the next markChanged.
 */
#include "engine/render/mesh.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>

namespace engine {

// Ends the released state, so the arrays must be refilled first: with them still empty the counts
// drop to zero, and so do bounds that aren't fixed.
void Mesh::markChanged() {
    ++version_;
    released_ = false;
    if (!fixedBounds_) recalculateBounds();
}

void Mesh::releaseArrays() {
    // A second call would overwrite the saved counts with the zero sizes of the emptied arrays.
    if (released_) return;
    releasedVertices_ = positions.size();
    releasedIndices_ = indices.size();
    released_ = true;
    // Swapped out, not cleared: clearing keeps the storage.
    std::vector<glm::vec3>().swap(positions);
    std::vector<glm::vec3>().swap(normals);
    std::vector<glm::vec2>().swap(uvs);
    std::vector<glm::vec4>().swap(colors);
    std::vector<uint32_t>().swap(indices);
}

void Mesh::setBounds(const Bounds& b) {
    bounds_ = b;
    // From here on markChanged leaves the box alone, though a direct recalculateBounds() still
    // replaces it.
    fixedBounds_ = true;
}

void Mesh::recalculateBounds() {
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = positions[0], hi = positions[0];
    for (const auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_ = Bounds::fromMinMax(lo, hi);
}

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    // An incomplete triangle at the end is ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Left unnormalised on purpose: its length is twice the triangle's area, which gives
        // larger triangles more weight in the sum.
        glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // Vertices without a triangle, or whose normals cancel out, point up.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
}

void Mesh::clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    submeshes.clear();
    markChanged();
}

Mesh::SubMesh Mesh::submeshFor(size_t i) const {
    if (submeshes.empty()) return {0, uint32_t(indexCount())};
    SubMesh s = submeshes[std::min(i, submeshes.size() - 1)];
    // A range past the end of the indices is cut to what exists.
    uint32_t n = uint32_t(indexCount());
    // The start is cut first so the subtraction can't wrap below zero. With 30 indices, a range of
    // 12 from 24 becomes 6 from 24, and one starting at 40 becomes empty.
    s.firstIndex = std::min(s.firstIndex, n);
    s.indexCount = std::min(s.indexCount, n - s.firstIndex);
    return s;
}

void Mesh::append(const Mesh& other, const glm::mat4& m) {
    // Taken before positions grow: it is both the shift for the new indices and the length to
    // which the old attributes are padded.
    const uint32_t base = uint32_t(positions.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling.
    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(m));
    const size_t n = other.positions.size();
    // Attribute arrays stay parallel: missing ones are padded with defaults.
    auto pad = [&](auto& arr, const auto& src, auto def) {
        if (arr.empty() && src.empty()) return;
        arr.resize(base, def);
        for (size_t i = 0; i < n; ++i) arr.push_back(i < src.size() ? src[i] : def);
    };
    for (const auto& p : other.positions) positions.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
    if (!normals.empty() || !other.normals.empty()) {
        normals.resize(base, glm::vec3(0, 1, 0));
        for (size_t i = 0; i < n; ++i)
            normals.push_back(i < other.normals.size() ? glm::normalize(nm * other.normals[i])
                                                       : glm::vec3(0, 1, 0));
    }
    pad(uvs, other.uvs, glm::vec2(0.0f));
    pad(colors, other.colors, glm::vec4(1.0f));
    for (uint32_t idx : other.indices) indices.push_back(base + idx);
    markChanged();
}

}  // namespace engine
