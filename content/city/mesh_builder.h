#pragma once
// Appends coloured, textured shapes to one engine Mesh, so that a whole tile of the city (or a
// whole figure part) is a single mesh. Faces are wound outwards as the renderer expects.
#include "engine/render/mesh.h"

#include <glm/glm.hpp>

#include <cfloat>
#include <optional>

namespace courier::content {

// The box around the points a builder would have made, for geometry that nothing will draw.
struct MeshExtent {
    glm::vec3 lo{FLT_MAX}, hi{-FLT_MAX};
    size_t vertices = 0;
    void add(glm::vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        ++vertices;
    }
    void add(const MeshExtent& o) {
        lo = glm::min(lo, o.lo);
        hi = glm::max(hi, o.hi);
        vertices += o.vertices;
    }
    bool empty() const { return vertices == 0; }
};

class MeshBuilder {
  public:
    explicit MeshBuilder(engine::Mesh& mesh) : mesh_(&mesh) {}
    // Makes the same shapes but keeps only their extent.
    explicit MeshBuilder(MeshExtent& extent) : extent_(&extent) {}

    // A quad a-b-c-d (in either winding) facing `normal`, with the given corner UVs.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, glm::vec4 colour,
              glm::vec2 uvA = {0, 0}, glm::vec2 uvB = {1, 0}, glm::vec2 uvC = {1, 1}, glm::vec2 uvD = {0, 1});
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 colour);
    // A level rectangle facing up; UVs are world X/Z divided by uvMetres.
    void floor(float minX, float minZ, float maxX, float maxZ, float y, glm::vec4 colour,
               float uvMetres = 1.0f);
    // An axis-aligned box without its bottom. Side UVs: u = metres along the side / uvSize.x,
    // v = metres up / uvSize.y (from the box's foot); the top uses X/Z / uvSize.x.
    void box(glm::vec3 min, glm::vec3 max, glm::vec4 colour, glm::vec2 uvSize = {1, 1}, bool top = true);
    // A box of `size` centred on `centre`, turned by yaw (degrees) about Y.
    void orientedBox(glm::vec3 centre, glm::vec3 size, float yawDegrees, glm::vec4 colour);
    // Another mesh placed by m, every vertex painted `colour`.
    void shape(const engine::Mesh& source, const glm::mat4& m, glm::vec4 colour);

  private:
    // Yaw about Y then a move, applied to each vertex as it is made (orientedBox).
    struct Turn {
        glm::vec3 centre;
        float c, s;
        glm::vec3 apply(glm::vec3 v) const { return glm::vec3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c); }
    };
    uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 c);
    uint32_t vertexCount() const { return uint32_t(mesh_ ? mesh_->positions.size() : extent_->vertices); }
    void addIndices(std::initializer_list<uint32_t> ids) {
        if (mesh_) mesh_->indices.insert(mesh_->indices.end(), ids);
    }
    engine::Mesh* mesh_ = nullptr;
    MeshExtent* extent_ = nullptr;
    std::optional<Turn> turn_;
};

}  // namespace courier::content
