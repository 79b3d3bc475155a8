// Built meshes: closed shapes face outwards, attributes line up, sizes are as asked, and the
// polygon triangulation covers concave outlines exactly.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/math/math.h"
#include "engine/render/primitives.h"

namespace {

using engine::Mesh;
namespace primitives = engine::primitives;

// Builds shapes and checks them by geometry: the winding of triangles against a centre or axis,
// extents against the requested sizes, and areas against the outline. polygonArea sums cross
// products around an outline and halves the absolute value, so it serves as the reference for
// triangulate in either winding. star supplies a concave outline for the triangulation and the
// extrusion. The last test joins meshes with append and reads index ranges through submeshFor.
float polygonArea(const std::vector<glm::vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec2 &u = p[i], &w = p[(i + 1) % p.size()];
        // Each edge adds twice the signed area of its triangle with the origin. A unit square from
        // the origin gives 0 + 1 + 1 + 0 = 2, halved to 1. Parts outside a concave outline cancel
        // by sign, so fabs must wait until the sum is done.
        a += u.x * w.y - w.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

std::vector<glm::vec2> star(float outer, float inner) {
    std::vector<glm::vec2> s;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, even ones on the outer radius and odd ones on the inner,
        // make five tips with a concave corner between neighbours.
        float a = float(i) * engine::math::kPi / 5.0f;
        float r = i % 2 == 0 ? outer : inner;
        s.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    return s;
}

// Every triangle of a closed shape around centre faces away from it.
void expectOutward(const Mesh& m, glm::vec3 centre, const char* what) {
    // A failed ASSERT leaves only this helper, not the calling test, so the remaining shapes are
    // still checked.
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << what;
    int facing = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                  c = m.positions[m.indices[i + 2]];
        glm::vec3 n = glm::cross(b - a, c - a);
        // A triangle with no area has no direction to test, so it is skipped.
        if (glm::length(n) < 1e-9f) continue;
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f) << what << " triangle " << i / 3;
        ++facing;
    }
    // Guards against a mesh of nothing but skipped triangles, which would pass the loop unchecked.
    EXPECT_GT(facing, 0) << what;
    for (const auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << what;
}

TEST(PrimitivesTest, ClosedShapesFaceOutwardsAndHaveTheirSize) {
    struct Case {
        const char* name;
        engine::MeshPtr mesh;
        glm::vec3 extents;
    };
    const Case cases[] = {
        {"box", primitives::box({2, 1, 4}), {1, 0.5f, 2}},
        {"sphere", primitives::sphere(0.75f, 24, 12), {0.75f, 0.75f, 0.75f}},
        {"cylinder", primitives::cylinder(0.5f, 3.0f, 20), {0.5f, 1.5f, 0.5f}},
        {"capsule", primitives::capsule(0.4f, 2.0f, 16, 6), {0.4f, 1.0f, 0.4f}},
    };
    for (const Case& c : cases) {
        expectOutward(*c.mesh, glm::vec3(0), c.name);
        // Extents are half sizes: the capsule of height 2 reaches 1.0, so its caps count within
        // the height.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.mesh->bounds().extents[k], c.extents[k], 1e-3f) << c.name;
        EXPECT_NEAR(glm::length(c.mesh->bounds().center), 0.0f, 1e-4f) << c.name;
        for (const auto& uv : c.mesh->uvs) {
            EXPECT_GE(uv.x, -1e-5f);
            EXPECT_LE(uv.x, 1.0f + 1e-5f);
        }
    }
}

TEST(PrimitivesTest, PlaneFacesUpWithRepeatedUvs) {
    auto p = primitives::plane(10, 6, {5, 3}, 4);
    // Four cells a side give 5 * 5 = 25 vertices and 4 * 4 * 2 = 32 triangles.
    EXPECT_EQ(p->vertexCount(), 25u);
    EXPECT_EQ(p->triangleCount(), 32u);
    for (size_t i = 0; i < p->indices.size(); i += 3) {
        glm::vec3 a = p->positions[p->indices[i]], b = p->positions[p->indices[i + 1]],
                  c = p->positions[p->indices[i + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
    EXPECT_EQ(p->uvs.back(), glm::vec2(5, 3));
    EXPECT_NEAR(p->bounds().extents.x, 5.0f, 1e-5f);
    EXPECT_NEAR(p->bounds().extents.z, 3.0f, 1e-5f);
}

TEST(PrimitivesTest, TriangulationCoversConcaveOutlinesInEitherWinding) {
    const auto s = star(1.0f, 0.4f);
    const auto reversed = std::vector<glm::vec2>(s.rbegin(), s.rend());
    const std::vector<glm::vec2> lShape = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    for (const std::vector<glm::vec2>* outline : {&s, &reversed, &lShape}) {
        auto tris = primitives::triangulate(*outline);
        // A simple outline of n points splits into n - 2 triangles: 8 for the star, 4 for the L
        // shape.
        ASSERT_EQ(tris.size(), (outline->size() - 2) * 3);
        float area = 0;
        for (size_t i = 0; i < tris.size(); i += 3)
            area += polygonArea(std::vector<glm::vec2>{(*outline)[tris[i]], (*outline)[tris[i + 1]],
                                                       (*outline)[tris[i + 2]]});
        // A triangle lying outside the outline or over another would raise the sum above the
        // outline's own area.
        EXPECT_NEAR(area, polygonArea(*outline), 1e-4f);
    }
    EXPECT_TRUE(primitives::triangulate({{0, 0}, {1, 0}}).empty());
    // Four points that fold back onto one segment enclose nothing, so enough points alone do not
    // yield triangles.
    EXPECT_TRUE(primitives::triangulate({{0, 0}, {1, 0}, {1, 0}, {0, 0}}).empty());
}

TEST(PrimitivesTest, ExtrudedStarHasWallsAndATopFacingUp) {
    auto m = primitives::extrudedPolygon(star(1.0f, 0.4f), 0.5f, 1.0f, true);
    EXPECT_NEAR(m->bounds().min().y, 0.0f, 1e-6f);
    EXPECT_NEAR(m->bounds().max().y, 0.5f, 1e-6f);
    int up = 0, down = 0, side = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        glm::vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                  c = m->positions[m->indices[i + 2]];
        glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        if (n.y > 0.99f)
            ++up;
        else if (n.y < -0.99f)
            ++down;
        else {
            // Walls face away from the star's axis.
            glm::vec3 mid = (a + b + c) / 3.0f;
            EXPECT_GT(glm::dot(glm::vec2(n.x, n.z), glm::vec2(mid.x, mid.z)), 0.0f);
            ++side;
        }
    }
    // The ten-point star gives 10 - 2 = 8 triangles for each cap and two for each of its ten
    // walls.
    EXPECT_EQ(up, 8);
    EXPECT_EQ(down, 8);
    EXPECT_EQ(side, 20);
}

TEST(MeshTest, AppendKeepsAttributesParallelAndMovesTheCopy) {
    Mesh m;
    // The box has 24 vertices and 36 indices; moved by 10 it spans x from 9.5 to 10.5.
    m.append(*primitives::box(), glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)));
    Mesh bare;
    bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    bare.indices = {0, 2, 1};
    // This mesh has no normals or uvs, yet append must fill them in: 24 + 3 = 27 of each, or later
    // attributes would slip against their positions.
    m.append(bare);
    EXPECT_EQ(m.positions.size(), 27u);
    EXPECT_EQ(m.normals.size(), 27u);
    EXPECT_EQ(m.uvs.size(), 27u);
    // Appended indices shift by the vertices already there: 1 + 24 = 25.
    EXPECT_EQ(m.indices.back(), 25u);
    EXPECT_NEAR(m.bounds().max().x, 10.5f, 1e-5f);
    EXPECT_NEAR(m.bounds().min().x, 0.0f, 1e-5f);
    m.submeshes = {{0, 36}, {36, 99}};
    EXPECT_EQ(m.submeshFor(0).indexCount, 36u);
    // The mesh holds 36 + 3 = 39 indices, so a range of 99 from 36 is cut to 3.
    EXPECT_EQ(m.submeshFor(1).indexCount, 3u) << "cut to the indices that exist";
    EXPECT_EQ(m.submeshFor(5).firstIndex, 36u) << "extra materials draw the last range";
}

}  // namespace
