/*
 * Builds meshes by appending vertices with normals and UVs, then passing them through finish,
 * which turns the triangles to match the normals. Builders therefore need correct normals but may
 * list indices in whichever winding is convenient. Round shapes are profiles revolved by lathe,
 * with disc closing the cylinder's ends. extrudedPolygon uses triangulate for its caps and builds
 * its walls edge by edge.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math.h"

namespace engine::primitives {
namespace {

constexpr float kPi = math::kPi;

// One point on the half cross-section that lathe revolves. A radius of 0 is a pole, where the
// whole ring falls on the axis.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;  // (outward, up)
    float v;
};

// Revolves a profile about +Y: one vertex ring per profile point, seam duplicated for the UVs.
void lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    segments = std::max(segments, 3);
    // Offsetting by the vertices already present lets several parts share one mesh.
    const uint32_t base = uint32_t(m.positions.size());
    for (const ProfilePoint& p : profile) {
        // Each ring has segments + 1 vertices: the first and last share a position but carry u = 1
        // and u = 0, so the texture does not run backwards across the last quad.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * kPi * float(j) / float(segments);
            glm::vec3 dir(std::cos(phi), 0.0f, std::sin(phi));
            m.positions.push_back(dir * p.radius + glm::vec3(0, p.y, 0));
            m.normals.push_back(glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0)));
            m.uvs.emplace_back(1.0f - float(j) / float(segments), p.v);
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (uint32_t i = 0; i + 1 < profile.size(); ++i) {
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            // a and b lie on ring i, c and d below them on the next. With 32 segments a row is 33,
            // so i = 1, j = 0 gives 33, 34, 66 and 67 past base.
            uint32_t a = base + i * row + j, b = a + 1, c = a + row, d = c + 1;
            // At a pole two of the corners coincide and the triangle would have no area, so it is
            // left out. The test uses a tolerance because the sine of a float pi is not exactly
            // zero.
            if (profile[i].radius > 1e-6f) m.indices.insert(m.indices.end(), {a, b, c});
            if (profile[i + 1].radius > 1e-6f) m.indices.insert(m.indices.end(), {b, d, c});
        }
    }
}

void disc(Mesh& m, float radius, float y, bool up, int segments) {
    // A triangle fan around its own centre vertex. The rim is not shared with the cylinder's side,
    // so the edge between them shades sharply.
    const uint32_t center = uint32_t(m.positions.size());
    glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.positions.emplace_back(0, y, 0);
    m.normals.push_back(n);
    m.uvs.emplace_back(0.5f, 0.5f);
    for (int j = 0; j <= segments; ++j) {
        float phi = 2.0f * kPi * float(j) / float(segments);
        m.positions.emplace_back(std::cos(phi) * radius, y, std::sin(phi) * radius);
        m.normals.push_back(n);
        m.uvs.emplace_back(0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi));
    }
    for (int j = 0; j < segments; ++j)
        m.indices.insert(m.indices.end(), {center, center + 1 + uint32_t(j), center + 2 + uint32_t(j)});
}

MeshPtr finish(std::shared_ptr<Mesh> m) {
    // Must come after all vertices and indices are in place, since it reads both.
    orientToNormals(*m);
    m->markChanged();
    return m;
}

// Shoelace formula: positive for a counter-clockwise outline with y up, negative for clockwise.
// The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1.
float signedArea(const std::vector<glm::vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const glm::vec2& u = p[i];
        const glm::vec2& w = p[(i + 1) % n];
        a += u.x * w.y - w.x * u.y;
    }
    return a * 0.5f;
}

// Twice the signed area of triangle abc; positive when c lies to the left of the line from a to b.
float cross2(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace

void orientToNormals(Mesh& m) {
    // Without one normal per vertex there is nothing to compare against, so the mesh is left as it
    // is.
    if (m.normals.size() != m.positions.size()) return;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // Only the sign of the dot product counts, so the sum need not be normalised.
        glm::vec3 want = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::dot(face, want) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

MeshPtr box(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>();
    const glm::vec3 h = size * 0.5f;
    // Each face: normal, and the two in-plane axes its UVs follow.
    const struct {
        glm::vec3 n, u, v;
    } faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    // Faces do not share vertices: each corner needs a separate normal and UV per face, which
    // makes 24 vertices in all.
    for (const auto& f : faces) {
        const uint32_t base = uint32_t(m->positions.size());
        // The products are per component: for size (2, 4, 6) the +X face has c = (1, 0, 0), u =
        // (0, 0, 3) and v = (0, 2, 0).
        glm::vec3 c = f.n * h, u = f.u * h, v = f.v * h;
        const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const glm::vec3 p[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
        for (int k = 0; k < 4; ++k) {
            m->positions.push_back(p[k]);
            m->normals.push_back(f.n);
            m->uvs.push_back(uv[k]);
        }
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return finish(m);
}

MeshPtr sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    // Two rings is the least that has an equator between the poles; with one, the profile would be
    // the two poles alone.
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * float(i) / float(rings);  // 0 at the top
        float s = std::sin(theta), c = std::cos(theta);
        // On a sphere the normal is the direction from the centre, so sine and cosine serve for
        // both position and normal.
        profile.push_back({radius * s, radius * c, {s, c}, 1.0f - float(i) / float(rings)});
    }
    lathe(*m, profile, segments);
    return finish(m);
}

MeshPtr cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    // disc does not clamp its segment count, so it is done here to make the rims match the side.
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    // Both points have a purely outward normal, so the side shades round without bending towards
    // the caps.
    lathe(*m, {{radius, h, {1, 0}, 1.0f}, {radius, -h, {1, 0}, 0.0f}}, segments);
    disc(*m, radius, h, true, segments);
    disc(*m, radius, -h, false, segments);
    return finish(m);
}

MeshPtr capsule(float radius, float height, int segments, int capRings) {
    auto m = std::make_shared<Mesh>();
    capRings = std::max(capRings, 2);
    // A shorter height would put the two hemisphere centres in the wrong order; at exactly 2 ×
    // radius the capsule is a sphere.
    height = std::max(height, 2.0f * radius);
    const float half = height * 0.5f - radius;  // centre of each end's hemisphere
    std::vector<ProfilePoint> profile;
    auto addRing = [&](float theta, float centerY) {
        float s = std::sin(theta), c = std::cos(theta);
        float y = centerY + radius * c;
        // v follows actual height rather than ring number, so the texture is not squeezed at the
        // caps. With radius 0.5 and height 2 the top is at y = 1, where v = 1.
        profile.push_back({radius * s, y, {s, c}, (y + height * 0.5f) / height});
    };
    for (int i = 0; i <= capRings; ++i) addRing(0.5f * kPi * float(i) / float(capRings), half);
    // Both loops include the equator, once at +half and once at -half; the strip lathe lays
    // between those two rings is the straight side.
    for (int i = 0; i <= capRings; ++i) addRing(0.5f * kPi + 0.5f * kPi * float(i) / float(capRings), -half);
    lathe(*m, profile, segments);
    return finish(m);
}

MeshPtr plane(float width, float depth, glm::vec2 uvRepeat, int subdivisions) {
    auto m = std::make_shared<Mesh>();
    const int n = std::max(subdivisions, 1);
    // n subdivisions need n + 1 vertices each way, and subtracting 0.5 centres the grid on the
    // origin.
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            float u = float(j) / float(n), v = float(i) / float(n);
            m->positions.emplace_back((u - 0.5f) * width, 0.0f, (v - 0.5f) * depth);
            m->normals.emplace_back(0, 1, 0);
            m->uvs.emplace_back(u * uvRepeat.x, v * uvRepeat.y);
        }
    }
    const uint32_t row = uint32_t(n + 1);
    for (uint32_t i = 0; i < uint32_t(n); ++i)
        for (uint32_t j = 0; j < uint32_t(n); ++j) {
            uint32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            m->indices.insert(m->indices.end(), {a, b, d, a, d, c});
        }
    return finish(m);
}

std::vector<uint32_t> triangulate(const std::vector<glm::vec2>& outline) {
    std::vector<uint32_t> out;
    // Working on indices rather than points keeps the result valid for the caller's outline even
    // after duplicates are dropped.
    std::vector<uint32_t> idx;
    for (uint32_t i = 0; i < outline.size(); ++i) {
        // Consecutive duplicates would make zero-area ears.
        if (!idx.empty() && glm::distance(outline[idx.back()], outline[i]) < 1e-6f) continue;
        idx.push_back(i);
    }
    // An outline may repeat its first point to close itself; the copy is dropped.
    if (idx.size() > 1 && glm::distance(outline[idx.front()], outline[idx.back()]) < 1e-6f) idx.pop_back();
    if (idx.size() < 3) return out;
    std::vector<glm::vec2> pts;
    for (uint32_t i : idx) pts.push_back(outline[i]);
    // Multiplying the cross products by this makes a convex corner positive for either winding.
    const float orient = signedArea(pts) >= 0 ? 1.0f : -1.0f;

    auto inside = [](const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c,
                     float o) {
        return cross2(a, b, p) * o > 0 && cross2(b, c, p) * o > 0 && cross2(c, a, p) * o > 0;
    };
    std::vector<uint32_t> ring = idx;
    // Each pass removes one vertex, by clipping or by dropping, so the loop ends by itself; guard
    // is a second limit.
    size_t guard = ring.size() * ring.size() + 8;
    while (ring.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            size_t ip = (i + ring.size() - 1) % ring.size(), in = (i + 1) % ring.size();
            const glm::vec2 &a = outline[ring[ip]], &b = outline[ring[i]], &c = outline[ring[in]];
            if (cross2(a, b, c) * orient <= 1e-9f) continue;  // reflex or flat corner
            bool blocked = false;
            for (size_t k = 0; k < ring.size() && !blocked; ++k) {
                if (k == ip || k == i || k == in) continue;
                blocked = inside(outline[ring[k]], a, b, c, orient);
            }
            if (blocked) continue;
            // For the unit square the first ear is 3, 0, 1, leaving 1, 2, 3 as the last triangle.
            out.insert(out.end(), {ring[ip], ring[i], ring[in]});
            ring.erase(ring.begin() + long(i));
            clipped = true;
            // The erase shifts the positions after i, so the search starts again from the front of
            // the ring.
            break;
        }
        if (!clipped) {
            // Degenerate input (self-touching): drop a vertex rather than loop forever.
            ring.erase(ring.begin());
        }
    }
    // Three corners left make the last triangle, unless they lie on a line.
    if (ring.size() == 3 && std::fabs(cross2(outline[ring[0]], outline[ring[1]], outline[ring[2]])) > 1e-9f)
        out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

MeshPtr extrudedPolygon(const std::vector<glm::vec2>& outline, float height, float uvMetres, bool bottom) {
    auto m = std::make_shared<Mesh>();
    // uvMetres divides the UVs, so zero and negative values fall back to one metre per repeat.
    if (uvMetres <= 0) uvMetres = 1.0f;
    std::vector<uint32_t> tris = triangulate(outline);
    if (tris.empty()) return finish(m);
    const size_t n = outline.size();
    // Walls: flat-shaded quads, u running along the outline.
    float run = 0;
    const float orient = signedArea(outline) >= 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 a = outline[i], b = outline[(i + 1) % n];
        float len = glm::distance(a, b);
        // A repeated point has no direction and would divide by zero below.
        if (len < 1e-6f) continue;
        glm::vec2 d = (b - a) / len;
        // Outward in the (x, z) plane: for a counter-clockwise outline (x right, z up) it is the right side.
        glm::vec3 normal = glm::vec3(d.y, 0, -d.x) * orient;
        const uint32_t base = uint32_t(m->positions.size());
        const glm::vec3 p[4] = {{a.x, 0, a.y}, {b.x, 0, b.y}, {b.x, height, b.y}, {a.x, height, a.y}};
        // run keeps the texture continuous around corners: with uvMetres 1, walls of 2 m and 3 m
        // cover u from 0 to 2 and from 2 to 5.
        const glm::vec2 uv[4] = {{run / uvMetres, 0},
                                 {(run + len) / uvMetres, 0},
                                 {(run + len) / uvMetres, height / uvMetres},
                                 {run / uvMetres, height / uvMetres}};
        for (int k = 0; k < 4; ++k) {
            m->positions.push_back(p[k]);
            m->normals.push_back(normal);
            m->uvs.push_back(uv[k]);
        }
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        run += len;
    }
    auto cap = [&](float y, float ny) {
        const uint32_t base = uint32_t(m->positions.size());
        // Every outline point is added, duplicates too, because tris holds indices into the full
        // outline and is only shifted by base.
        for (const glm::vec2& p : outline) {
            m->positions.emplace_back(p.x, y, p.y);
            m->normals.emplace_back(0, ny, 0);
            m->uvs.push_back(p / uvMetres);
        }
        for (uint32_t t : tris) m->indices.push_back(base + t);
    };
    cap(height, 1.0f);
    // Both caps use the same index order; finish turns over the one that disagrees with its
    // normal.
    if (bottom) cap(0.0f, -1.0f);
    return finish(m);
}

}  // namespace engine::primitives
