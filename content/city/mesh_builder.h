#pragma once
// Appends coloured, textured shapes to one engine Mesh, so that a whole tile of the city (or a
// whole figure part) is a single mesh. Faces are wound outwards as the renderer expects.
#include "engine/render/mesh.h"

#include <glm/glm.hpp>

namespace courier::content {

class MeshBuilder {
  public:
    explicit MeshBuilder(engine::Mesh& mesh) : mesh_(mesh) {}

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
    uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 c);
    engine::Mesh& mesh_;
};

}  // namespace courier::content
