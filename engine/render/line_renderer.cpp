/*
 * Turns a list of points into a flat ribbon mesh with width, colour and texture coordinates
 * running along its length. The mesh build brings the points to world space, drops repeats,
 * measures the distance run, then places a pair of vertices across the line at each point and
 * joins the pairs with triangles. Corner fans and end caps are added on top of that strip. In view
 * alignment the ribbon turns towards the camera position passed in, so its shape depends on the
 * camera as well as on the points.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/instance_of.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace engine {
namespace {

// Vectors too short to have a direction give the fallback instead of a division by nearly zero.
glm::vec3 safeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    float l = glm::length(v);
    return l > 1e-6f ? v / l : fallback;
}

}  // namespace

LineRenderer::LineRenderer() {
    castShadows = false;
    receiveShadows = false;
}

MaterialPtr LineRenderer::defaultMaterial(Engine& engine) {
    return perEngine(engine, [] {
        MaterialPtr m = Material::create(Shader::Transparent);
        m->name = "Default-Line";
        m->doubleSided = true;
        return m;
    });
}

// A negative count empties the line; points gained by growing start at the origin, and those
// already there keep their values.
void LineRenderer::setPositionCount(int n) {
    positions_.resize(size_t(std::max(n, 0)), glm::vec3(0.0f));
}

// An index outside the current count is ignored and does not grow the line, so set the count
// first.
void LineRenderer::setPosition(int i, const glm::vec3& p) {
    if (i >= 0 && i < positionCount()) positions_[size_t(i)] = p;
}

// An index out of range reads as the origin, which a caller cannot tell from a real point there.
glm::vec3 LineRenderer::getPosition(int i) const {
    return i >= 0 && i < positionCount() ? positions_[size_t(i)] : glm::vec3(0.0f);
}

void LineRenderer::setPositions(std::vector<glm::vec3> points) {
    positions_ = std::move(points);
}

Bounds LineRenderer::worldBounds() const {
    // Without points the min and max below would stay at their inverted start values, so the
    // bounds shrink to the transform's position.
    if (positions_.empty()) return {transform().position(), glm::vec3(0.0f)};
    const glm::mat4& m = transform().localToWorld();
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& p : positions_) {
        glm::vec3 w = useWorldSpace ? p : glm::vec3(m * glm::vec4(p, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    float pad = std::max(startWidth, endWidth) * std::fabs(widthMultiplier) * 0.5f;
    return Bounds::fromMinMax(lo - glm::vec3(pad), hi + glm::vec3(pad));
}

// The vertices come out in world space whether or not the points are, so the transform must not be
// applied to them again.
void LineRenderer::buildMesh(const glm::vec3& cameraPosition, Mesh& out) const {
    out.positions.clear();
    out.normals.clear();
    out.uvs.clear();
    out.colors.clear();
    out.indices.clear();
    out.dynamic = true;

    // World points, with consecutive duplicates dropped (they have no direction).
    std::vector<glm::vec3> pts;
    pts.reserve(positions_.size() + 1);
    const glm::mat4& m = transform().localToWorld();
    for (const glm::vec3& p : positions_) {
        glm::vec3 w = useWorldSpace ? p : glm::vec3(m * glm::vec4(p, 1.0f));
        if (pts.empty() || glm::distance(pts.back(), w) > 1e-5f) pts.push_back(w);
    }
    // Closing a loop repeats the first point, so the last segment is built like any other. It
    // takes three distinct points; with two, the way back would only retrace the same segment.
    if (loop && pts.size() > 2 && glm::distance(pts.front(), pts.back()) > 1e-5f) pts.push_back(pts.front());
    if (pts.size() < 2) {
        // The emptied mesh is a change too: the line may have had geometry before.
        out.markChanged();
        return;
    }

    std::vector<float> run(pts.size(), 0.0f);
    // Distance along the line up to each point: points at 0, 3 and 4 on an axis give 0, 3, 4, so
    // the middle one takes its width and colour at t = 0.75, not at 0.5.
    for (size_t i = 1; i < pts.size(); ++i) run[i] = run[i - 1] + glm::distance(pts[i - 1], pts[i]);
    const float total = std::max(run.back(), 1e-6f);
    const glm::vec3 facing = transform().forward();

    // Unit vector across the line, at right angles to both its direction and the way the ribbon
    // faces.
    auto sideFor = [&](const glm::vec3& p, const glm::vec3& dir) {
        glm::vec3 n = alignment == LineAlignment::View ? cameraPosition - p : facing;
        glm::vec3 s = glm::cross(dir, safeNormalize(n, glm::vec3(0, 1, 0)));
        // The cross product vanishes when the line runs straight along the facing direction. World
        // up then stands in, or the X axis for a nearly vertical line, where up would fail the
        // same way.
        if (glm::length(s) < 1e-5f)
            s = glm::cross(dir, std::fabs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        return glm::normalize(s);
    };
    auto widthAt = [&](float t) { return math::lerpUnclamped(startWidth, endWidth, t) * widthMultiplier; };
    auto colorAt = [&](float t) { return glm::mix(startColor, endColor, t); };
    // Stretch runs u from 0 to 1 over the whole line; otherwise u is the distance in world units.
    auto uAt = [&](size_t i) { return textureMode == LineTextureMode::Stretch ? run[i] / total : run[i]; };
    auto push = [&](const glm::vec3& p, const glm::vec3& normal, glm::vec2 uv, const glm::vec4& c) {
        out.positions.push_back(p);
        out.normals.push_back(normal);
        out.uvs.push_back(uv);
        out.colors.push_back(c);
        return uint32_t(out.positions.size() - 1);
    };

    // Two vertices per point; joins are mitred (limited to twice the width) and optionally
    // filled with a fan on the outer side.
    const size_t n = pts.size();
    std::vector<uint32_t> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        glm::vec3 dirIn = i > 0 ? safeNormalize(pts[i] - pts[i - 1], glm::vec3(0, 0, 1)) : glm::vec3(0);
        glm::vec3 dirOut = i + 1 < n ? safeNormalize(pts[i + 1] - pts[i], glm::vec3(0, 0, 1)) : dirIn;
        // The first point has no incoming segment and the last no outgoing one, so each uses its
        // single neighbour for both and its side stays square to that segment.
        if (i == 0) dirIn = dirOut;
        glm::vec3 sIn = sideFor(pts[i], dirIn), sOut = sideFor(pts[i], dirOut);
        // When the line doubles back the two sides can cancel out, and the outgoing one is used
        // alone.
        glm::vec3 side = safeNormalize(sIn + sOut, sOut);
        float t = run[i] / total;
        float half = widthAt(t) * 0.5f;
        // The joint side must be longer than half the width to keep the segments' width through a
        // bend: a 90 degree turn gives 1 / cos 45 = 1.41. From 120 degrees on it is held at 2, or
        // sharp bends would grow long spikes.
        float miter = std::min(1.0f / std::max(glm::dot(side, sOut), 0.5f), 2.0f);
        glm::vec3 normal = safeNormalize(glm::cross(side, dirOut), glm::vec3(0, 1, 0));
        glm::vec4 c = colorAt(t);
        float u = uAt(i);
        left[i] = push(pts[i] + side * half * miter, normal, {u, 0.0f}, c);
        right[i] = push(pts[i] - side * half * miter, normal, {u, 1.0f}, c);
        if (numCornerVertices > 0 && i > 0 && i + 1 < n && glm::dot(dirIn, dirOut) < 0.999f) {
            // Fan around the point between the incoming and outgoing sides, on the outer edge.
            float turn = glm::dot(glm::cross(dirIn, dirOut), normal);
            glm::vec3 a = turn > 0 ? -sIn : sIn, b = turn > 0 ? -sOut : sOut;
            uint32_t centre = push(pts[i], normal, {u, 0.5f}, c);
            uint32_t prev = push(pts[i] + a * half, normal, {u, turn > 0 ? 1.0f : 0.0f}, c);
            for (int k = 1; k <= numCornerVertices + 1; ++k) {
                float f = float(k) / float(numCornerVertices + 1);
                glm::vec3 d = safeNormalize(glm::mix(a, b, f), b);
                uint32_t cur = push(pts[i] + d * half, normal, {u, turn > 0 ? 1.0f : 0.0f}, c);
                out.indices.insert(out.indices.end(), {centre, prev, cur});
                prev = cur;
            }
        }
    }
    // Each pair of neighbouring points makes a quad of two triangles sharing the edge from
    // right[i] to left[i + 1].
    for (size_t i = 0; i + 1 < n; ++i)
        out.indices.insert(out.indices.end(),
                           {left[i], left[i + 1], right[i], right[i], left[i + 1], right[i + 1]});

    if (numCapVertices > 0) {
        auto cap = [&](size_t i, const glm::vec3& outward, float t) {
            glm::vec3 s = sideFor(pts[i], outward);
            glm::vec3 normal = safeNormalize(glm::cross(s, outward), glm::vec3(0, 1, 0));
            float half = widthAt(t) * 0.5f;
            glm::vec4 c = colorAt(t);
            float u = uAt(i);
            uint32_t centre = push(pts[i], normal, {u, 0.5f}, c);
            uint32_t prev = push(pts[i] + s * half, normal, {u, 0.0f}, c);
            for (int k = 1; k <= numCapVertices + 1; ++k) {
                // The angle sweeps half a circle from one edge through the outward direction to
                // the other edge: three cap vertices make four steps of 45 degrees.
                float a = math::kPi * float(k) / float(numCapVertices + 1);
                glm::vec3 d = s * std::cos(a) + outward * std::sin(a);
                uint32_t cur = push(pts[i] + d * half, normal, {u, 0.5f - 0.5f * std::cos(a)}, c);
                out.indices.insert(out.indices.end(), {centre, prev, cur});
                prev = cur;
            }
        };
        // Outward points away from the line at both ends, hence the negated first segment.
        if (!loop) {
            cap(0, -safeNormalize(pts[1] - pts[0], glm::vec3(0, 0, 1)), 0.0f);
            cap(n - 1, safeNormalize(pts[n - 1] - pts[n - 2], glm::vec3(0, 0, 1)), 1.0f);
        }
    }
    out.markChanged();
}

}  // namespace engine
