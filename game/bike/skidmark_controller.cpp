/*
 * Lays tyre marks by joining each new point to the one whose index the caller hands back, with a
 * quad between the two. The opacity overload only turns its number into a colour; the colour
 * overload decides whether a point is skipped, linked or starts a strip, then fills the section at
 * markIndex, writes its quad and moves the index on. Vertices go into the mesh at once, while the
 * renderer hears of them after the frame through meshUpdated. The ring must exist before a section
 * is touched, so both the start hook and the first mark call allocate().
 */
#include "game/bike/skidmark_controller.h"

#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/render/mesh_renderer.h"

namespace m = engine::math;

void SkidmarkController::onCreate() {
    // The mark vertices are world coordinates: the builder itself must sit at the world origin.
    engine::Transform& t = transform();
    // The length is squared: 1e-10 stands for a hundred-thousandth of a unit, and anything nearer
    // the origin is left unwritten.
    if (glm::dot(t.position(), t.position()) >= 1e-10f) t.setPositionAndRotation({}, glm::quat(1, 0, 0, 0));
}

void SkidmarkController::onStart() {
    allocate();
}

void SkidmarkController::allocate() {
    // A filled ring means the set-up has run; doing it again would wipe marks laid before onStart.
    if (!skidmarks.empty()) return;
    skidmarks.assign(size_t(MaxSkidMarks), SkidMarkSection{});
    engine::MeshRenderer* renderer = object().getComponent<engine::MeshRenderer>();
    if (!renderer) renderer = &object().addComponent<engine::MeshRenderer>();
    mr = renderer;
    marksMesh = std::make_shared<engine::Mesh>();
    marksMesh->dynamic = true;
    renderer->mesh = marksMesh;
    // Marks spread over the whole city; they must never be culled as out of view.
    marksMesh->setBounds({glm::vec3(0.0f), glm::vec3(5000.0f)});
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
    marksMesh->markChanged();
    if (engine::MeshRenderer* r = mr.get()) r->mesh = marksMesh;
}

const std::vector<uint32_t>& SkidmarkController::triangleIndices() const {
    // The function returns a reference, so an empty array that outlives the call stands in until
    // the mesh exists.
    static const std::vector<uint32_t> none;
    return marksMesh ? marksMesh->indices : none;
}

const std::vector<glm::vec3>& SkidmarkController::markVertices() const {
    static const std::vector<glm::vec3> none;
    return marksMesh ? marksMesh->positions : none;
}

int SkidmarkController::AddSkidMark(const glm::vec3& position, const glm::vec3& normal, float opacity,
                                    int lastIndex) {
    if (opacity > MaxOpacity) opacity = MaxOpacity;
    if (!(opacity >= 0.0f)) return -1;  // negative (or NaN) lays nothing
    SkidColour c = black;
    // The cast truncates: opacity 0.5 gives 127, and anything under 1/255 gives 0, which the
    // colour overload refuses.
    c.a = std::uint8_t(int(opacity * 255.0f));
    black = c;
    return AddSkidMark(position, normal, c, lastIndex);
}

int SkidmarkController::AddSkidMark(const glm::vec3& position, const glm::vec3& normal, SkidColour colour,
                                    int lastIndex) {
    if (colour.a == 0) return -1;
    allocate();  // marks laid before the first frame still have somewhere to go
    // An index outside the ring counts as no predecessor, so a bad value starts a new strip
    // instead of reading out of bounds.
    if (lastIndex < -1 || lastIndex >= MaxSkidMarks) lastIndex = -1;
    const glm::vec3 p = position + normal * contact_Offset;
    int previous = -1;
    if (lastIndex != -1) {
        const glm::vec3 d = p - skidmarks[size_t(lastIndex)].Pos;
        const float d2 = glm::dot(d, d);
        // Nearer than 0.25 units nothing is written and the caller keeps its index, so the
        // distance goes on growing from the same section until a mark is due.
        if (d2 < MinDistanceSquare) return lastIndex;
        // The limit is squared too, about 0.79 units. A point beyond it is still stored, but
        // without a link.
        if (d2 <= BreakDistanceSquare) previous = lastIndex;
    }
    SkidMarkSection& cur = skidmarks[size_t(markIndex)];
    cur.Pos = p;
    cur.Normal = normal;
    cur.Colour = colour;
    cur.LastIndex = previous;
    if (previous != -1) {
        SkidMarkSection& last = skidmarks[size_t(previous)];
        // For travel along +Z on ground facing +Y this gives -X, so Posl lies on the -X side and
        // Posr on the +X side.
        const glm::vec3 x = m::normalize(glm::cross(p - last.Pos, normal));
        const glm::vec3 half = x * (SkidmarkWidth * 0.5f);
        cur.Posl = p + half;
        cur.Posr = p - half;
        cur.Tangent = glm::vec4(x, 1.0f);
        // A strip's first section had no direction when it was laid; it takes its edges from the
        // first segment, before the quad below reads them.
        if (last.LastIndex == -1) {
            last.Tangent = cur.Tangent;
            last.Posl = last.Pos + half;
            last.Posr = last.Pos - half;
        }
    }
    // Reads the section at markIndex, so it has to run before the index moves on.
    UpdateSkidmarksMesh();
    const int written = markIndex;
    // Slot 2047 is followed by slot 0.
    markIndex = (markIndex + 1) % MaxSkidMarks;
    return written;
}

void SkidmarkController::UpdateSkidmarksMesh() {
    const int i = markIndex;
    const SkidMarkSection& c = skidmarks[size_t(i)];
    if (c.LastIndex == -1) return;  // a strip's first section has no quad of its own yet
    const SkidMarkSection& l = skidmarks[size_t(c.LastIndex)];
    engine::Mesh& mesh = *marksMesh;
    if (mesh.positions.empty()) {
        // The first quad sizes the ring; until a mark lands in it, a slot is a degenerate quad at
        // the origin, and the mesh stays empty while no mark was ever laid.
        const size_t n = size_t(MaxSkidMarks) * 4;
        mesh.positions.assign(n, glm::vec3(0.0f));
        mesh.normals.assign(n, glm::vec3(0.0f));
        mesh.uvs.assign(n, glm::vec2(0.0f));
        mesh.colors.assign(n, glm::vec4(0.0f));
        mesh.indices.assign(size_t(MaxSkidMarks) * 6, 0);
    }
    const size_t v = size_t(i) * 4;
    mesh.positions[v] = l.Posl;
    mesh.positions[v + 1] = l.Posr;
    mesh.positions[v + 2] = c.Posl;
    mesh.positions[v + 3] = c.Posr;
    mesh.normals[v] = mesh.normals[v + 1] = l.Normal;
    mesh.normals[v + 2] = mesh.normals[v + 3] = c.Normal;
    auto colour = [](SkidColour k) { return glm::vec4(k.r, k.g, k.b, k.a) * (1.0f / 255.0f); };
    mesh.colors[v] = mesh.colors[v + 1] = colour(l.Colour);
    mesh.colors[v + 2] = mesh.colors[v + 3] = colour(c.Colour);
    mesh.uvs[v] = {0.0f, 0.0f};
    mesh.uvs[v + 1] = {1.0f, 0.0f};
    mesh.uvs[v + 2] = {0.0f, 1.0f};
    mesh.uvs[v + 3] = {1.0f, 1.0f};
    const size_t t = size_t(i) * 6;
    const uint32_t b = uint32_t(i) * 4;
    // Two triangles share the edge from b + 1 to b + 2: slot 3 uses vertices 12, 14, 13 and 14,
    // 15, 13.
    mesh.indices[t] = b;
    mesh.indices[t + 1] = b + 2;
    mesh.indices[t + 2] = b + 1;
    mesh.indices[t + 3] = b + 2;
    mesh.indices[t + 4] = b + 3;
    mesh.indices[t + 5] = b + 1;
    meshUpdated = true;
}
