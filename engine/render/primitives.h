#pragma once
// Meshes built from parameters, centred on their object's origin, with normals and UVs.
// Round shapes stand along +Y.
#include <glm/glm.hpp>

#include <vector>

#include "engine/render/mesh.h"

namespace engine::primitives {

// UVs run 0..1 across each face.
MeshPtr box(const glm::vec3& size = glm::vec3(1.0f));
MeshPtr sphere(float radius = 0.5f, int segments = 32, int rings = 16);
MeshPtr cylinder(float radius = 0.5f, float height = 1.0f, int segments = 32);
// height is the full length, end caps included (at least 2 × radius).
MeshPtr capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
// Flat on XZ facing +Y; UVs run 0..uvRepeat across it; subdivisions per side (>= 1).
MeshPtr plane(float width = 10.0f, float depth = 10.0f, glm::vec2 uvRepeat = glm::vec2(1.0f),
              int subdivisions = 1);
// The outline (x, z) in either winding, convex or not, raised from y = 0 to height, with a top
// and (optionally) a bottom. Side UVs: u = metres along the outline / uvMetres, v = y / uvMetres;
// caps use x and z / uvMetres.
MeshPtr extrudedPolygon(const std::vector<glm::vec2>& outline, float height, float uvMetres = 1.0f,
                        bool bottom = false);

// Triangulates a simple polygon (ear clipping); returns index triples into outline, in the
// outline's own winding. Empty when fewer than three usable points.
std::vector<uint32_t> triangulate(const std::vector<glm::vec2>& outline);

// Reorders every triangle so that its face normal agrees with its vertices' normals.
void orientToNormals(Mesh& mesh);

}  // namespace engine::primitives
