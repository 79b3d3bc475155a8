#include "game/bike/skidmark_controller.h"

#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/render/mesh_renderer.h"

namespace m = engine::math;

void SkidmarkController::onCreate() {
    // The mark vertices are world coordinates: the builder itself must sit at the world origin.
    engine::Transform& t = transform();
    if (glm::dot(t.position(), t.position()) >= 1e-10f) t.setPositionAndRotation({}, glm::quat(1, 0, 0, 0));
}

void SkidmarkController::onStart() {
    allocate();
}

void SkidmarkController::allocate() {
    if (!skidmarks.empty()) return;
    skidmarks.assign(size_t(MaxSkidMarks), SkidMarkSection{});
    engine::MeshRenderer* renderer = object().getComponent<engine::MeshRenderer>();
    if (!renderer) renderer = &object().addComponent<engine::MeshRenderer>();
    mr = renderer;
    marksMesh = std::make_shared<engine::Mesh>();
    marksMesh->dynamic = true;
    renderer->mesh = marksMesh;
    const size_t n = size_t(MaxSkidMarks) * 4;
    vertices.assign(n, glm::vec3(0.0f));
    normals.assign(n, glm::vec3(0.0f));
    tangents.assign(n, glm::vec4(0.0f));
    colors.assign(n, SkidColour{});
    uvs.assign(n, glm::vec2(0.0f));
    triangles.assign(size_t(MaxSkidMarks) * 6, 0);
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    renderer->useLightProbes = false;
    if (SkidmarkMaterial) renderer->setSharedMaterial(SkidmarkMaterial);
}

void SkidmarkController::onPostFrame() {
    if (meshUpdated) uploadMesh();
}

void SkidmarkController::uploadMesh() {
    if (!marksMesh) return;
    meshUpdated = false;
    engine::Mesh& mesh = *marksMesh;
    mesh.positions = vertices;
    mesh.normals = normals;
    mesh.uvs = uvs;
    mesh.colors.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        const SkidColour c = colors[i];
        mesh.colors[i] = glm::vec4(c.r, c.g, c.b, c.a) * (1.0f / 255.0f);
    }
    mesh.indices.resize(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) mesh.indices[i] = uint32_t(triangles[i]);
    if (!haveSetBounds) {
        // Marks spread over the whole city; they must never be culled as out of view.
        mesh.setBounds({glm::vec3(0.0f), glm::vec3(5000.0f)});
        haveSetBounds = true;
    }
    mesh.markChanged();
    if (engine::MeshRenderer* r = mr.get()) r->mesh = marksMesh;
}

int SkidmarkController::AddSkidMark(const glm::vec3& position, const glm::vec3& normal, float opacity,
                                    int lastIndex) {
    if (opacity > MaxOpacity) opacity = MaxOpacity;
    if (!(opacity >= 0.0f)) return -1;  // negative (or NaN) lays nothing
    SkidColour c = black;
    c.a = std::uint8_t(int(opacity * 255.0f));
    black = c;
    return AddSkidMark(position, normal, c, lastIndex);
}

int SkidmarkController::AddSkidMark(const glm::vec3& position, const glm::vec3& normal, SkidColour colour,
                                    int lastIndex) {
    if (colour.a == 0) return -1;
    allocate();  // marks laid before the first frame still have somewhere to go
    if (lastIndex < -1 || lastIndex >= MaxSkidMarks) lastIndex = -1;
    const glm::vec3 p = position + normal * contact_Offset;
    int previous = -1;
    if (lastIndex != -1) {
        const glm::vec3 d = p - skidmarks[size_t(lastIndex)].Pos;
        const float d2 = glm::dot(d, d);
        if (d2 < MinDistanceSquare) return lastIndex;
        if (d2 <= BreakDistanceSquare) previous = lastIndex;
    }
    SkidMarkSection& cur = skidmarks[size_t(markIndex)];
    cur.Pos = p;
    cur.Normal = normal;
    cur.Colour = colour;
    cur.LastIndex = previous;
    if (previous != -1) {
        SkidMarkSection& last = skidmarks[size_t(previous)];
        const glm::vec3 x = m::normalize(glm::cross(p - last.Pos, normal));
        const glm::vec3 half = x * (SkidmarkWidth * 0.5f);
        cur.Posl = p + half;
        cur.Posr = p - half;
        cur.Tangent = glm::vec4(x, 1.0f);
        if (last.LastIndex == -1) {
            last.Tangent = cur.Tangent;
            last.Posl = last.Pos + half;
            last.Posr = last.Pos - half;
        }
    }
    UpdateSkidmarksMesh();
    const int written = markIndex;
    markIndex = (markIndex + 1) % MaxSkidMarks;
    return written;
}

void SkidmarkController::UpdateSkidmarksMesh() {
    const int i = markIndex;
    const SkidMarkSection& c = skidmarks[size_t(i)];
    if (c.LastIndex == -1) return;  // a strip's first section has no quad of its own yet
    const SkidMarkSection& l = skidmarks[size_t(c.LastIndex)];
    const size_t v = size_t(i) * 4;
    vertices[v] = l.Posl;
    vertices[v + 1] = l.Posr;
    vertices[v + 2] = c.Posl;
    vertices[v + 3] = c.Posr;
    normals[v] = normals[v + 1] = l.Normal;
    normals[v + 2] = normals[v + 3] = c.Normal;
    tangents[v] = tangents[v + 1] = l.Tangent;
    tangents[v + 2] = tangents[v + 3] = c.Tangent;
    colors[v] = colors[v + 1] = l.Colour;
    colors[v + 2] = colors[v + 3] = c.Colour;
    uvs[v] = {0.0f, 0.0f};
    uvs[v + 1] = {1.0f, 0.0f};
    uvs[v + 2] = {0.0f, 1.0f};
    uvs[v + 3] = {1.0f, 1.0f};
    const size_t t = size_t(i) * 6;
    const int b = i * 4;
    triangles[t] = b;
    triangles[t + 1] = b + 2;
    triangles[t + 2] = b + 1;
    triangles[t + 3] = b + 2;
    triangles[t + 4] = b + 3;
    triangles[t + 5] = b + 1;
    meshUpdated = true;
}
