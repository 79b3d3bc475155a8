/*
 * Turns simple shapes into vertices and triangle indices, either appended to a mesh or, when there
 * is none, merely measured into an extent. The shapes all pass their corners through vertex(), so
 * the same drawing calls serve both modes. Floors and boxes are made of quads, and an oriented box
 * is a plain box drawn while a turn is set.
 */
#include "content/city/mesh_builder.h"

#include <cmath>

namespace courier::content {

// The turn is applied first, so the extent measures final positions. Without a mesh, `extent_`
// must be set.
uint32_t MeshBuilder::vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 c) {
    if (turn_) {
        p = turn_->centre + turn_->apply(p);
        n = turn_->apply(n);
    }
    if (!mesh_) {
        extent_->add(p);
        return uint32_t(extent_->vertices - 1);
    }
    mesh_->positions.push_back(p);
    mesh_->normals.push_back(n);
    mesh_->uvs.push_back(uv);
    mesh_->colors.push_back(c);
    return uint32_t(mesh_->positions.size() - 1);
}

// Corners must run round the edge, as the split is along a-c. Either direction works: a floor from
// (0,0) to (1,0) to (1,1) in X/Z gives a cross product pointing down, so the second index order
// makes it face up.
void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, glm::vec4 colour,
                       glm::vec2 uvA, glm::vec2 uvB, glm::vec2 uvC, glm::vec2 uvD) {
    const uint32_t ia = vertex(a, normal, uvA, colour), ib = vertex(b, normal, uvB, colour);
    const uint32_t ic = vertex(c, normal, uvC, colour), id = vertex(d, normal, uvD, colour);
    // The winding is judged before any turn: turning about Y keeps it.
    if (glm::dot(glm::cross(b - a, c - a), normal) >= 0.0f)
        addIndices({ia, ib, ic, ia, ic, id});
    else
        addIndices({ia, ic, ib, ia, id, ic});
}

// Unlike quad(), the corner order decides the facing. Corners in one line have no normal to
// compute.
void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 colour) {
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const uint32_t base = vertexCount();
    vertex(a, n, {0, 0}, colour);
    vertex(b, n, {1, 0}, colour);
    vertex(c, n, {0, 1}, colour);
    addIndices({base, base + 1, base + 2});
}

// UVs come from the coordinates, so adjoining floors continue one pattern: with uvMetres 8, x = 16
// gives u = 2.
void MeshBuilder::floor(float minX, float minZ, float maxX, float maxZ, float y, glm::vec4 colour,
                        float uvMetres) {
    const float s = 1.0f / uvMetres;
    quad({minX, y, minZ}, {maxX, y, minZ}, {maxX, y, maxZ}, {minX, y, maxZ}, {0, 1, 0}, colour,
         glm::vec2(minX, minZ) * s, glm::vec2(maxX, minZ) * s, glm::vec2(maxX, maxZ) * s,
         glm::vec2(minX, maxZ) * s);
}

// `uvSize` is the size of one texture repeat: a wall 12 wide and 7 high with {3, 3.5} repeats 4 by
// 2 times. No underside is made.
void MeshBuilder::box(glm::vec3 lo, glm::vec3 hi, glm::vec4 colour, glm::vec2 uvSize, bool top) {
    const float h = (hi.y - lo.y) / uvSize.y;
    const float w = (hi.x - lo.x) / uvSize.x, d = (hi.z - lo.z) / uvSize.x;
    quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 0, -1}, colour,
         {0, 0}, {w, 0}, {w, h}, {0, h});
    quad({hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {0, 0, 1}, colour,
         {0, 0}, {w, 0}, {w, h}, {0, h});
    quad({lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {-1, 0, 0}, colour,
         {0, 0}, {d, 0}, {d, h}, {0, h});
    quad({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {1, 0, 0}, colour,
         {0, 0}, {d, 0}, {d, h}, {0, h});
    if (top) floor(lo.x, lo.z, hi.x, hi.z, hi.y, colour, uvSize.x);
}

void MeshBuilder::orientedBox(glm::vec3 centre, glm::vec3 size, float yawDegrees, glm::vec4 colour) {
    // The box is built around the origin because vertex() adds the centre after turning. Without
    // the reset, later shapes would be turned too.
    const float r = yawDegrees * 3.14159265f / 180.0f;
    // Yaw turns +Z towards +X.
    turn_ = Turn{centre, std::cos(r), std::sin(r)};
    box(-size * 0.5f, size * 0.5f, colour);
    turn_.reset();
}

void MeshBuilder::shape(const engine::Mesh& source, const glm::mat4& m, glm::vec4 colour) {
    const uint32_t base = vertexCount();
    // The inverse transpose keeps normals perpendicular under uneven scaling; `m` must be
    // invertible.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = 0; i < source.positions.size(); ++i) {
        const glm::vec3 n =
            i < source.normals.size() ? glm::normalize(nm * source.normals[i]) : glm::vec3(0, 1, 0);
        vertex(glm::vec3(m * glm::vec4(source.positions[i], 1.0f)), n,
               i < source.uvs.size() ? source.uvs[i] : glm::vec2(0), colour);
    }
    if (mesh_)
        for (uint32_t idx : source.indices) mesh_->indices.push_back(base + idx);
}

}  // namespace courier::content
