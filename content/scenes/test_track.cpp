#include "content/scenes/test_track.h"

#include <algorithm>
#include <cmath>

#include "content/bikes/courier_bike.h"
#include "content/city/city_layers.h"
#include "engine/camera/camera_director.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_environment.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/bike/bike_input_provider.h"
#include "game/bike/camera_controller.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "game/contracts/scene_names.h"

namespace courier::content {
namespace {

namespace m = engine::math;
using engine::Mesh;
using engine::MeshPtr;
using engine::SceneObject;

const glm::vec4 kConcrete{0.62f, 0.62f, 0.6f, 1.0f};
const glm::vec4 kKerb{0.85f, 0.85f, 0.82f, 1.0f};
const glm::vec4 kBump{0.95f, 0.75f, 0.1f, 1.0f};
const glm::vec4 kBank{0.45f, 0.47f, 0.5f, 1.0f};

// Appends a triangle, wound so that its face normal points to the side of `outside`.
void triangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outside) {
    const auto& p = mesh.positions;
    if (glm::dot(glm::cross(p[b] - p[a], p[c] - p[a]), outside) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

uint32_t vertex(Mesh& mesh, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.push_back(uv);
    return uint32_t(mesh.positions.size() - 1);
}

// The profile's top strips (flat shaded per segment) and its two side caps down to y = 0.
MeshPtr profileMesh(const std::vector<glm::vec2>& profile, float width) {
    auto mesh = std::make_shared<Mesh>();
    const float hx = width * 0.5f;
    float along = 0.0f;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        glm::vec2 a = profile[i], b = profile[i + 1];
        glm::vec2 d = b - a;
        float len = glm::length(d);
        if (len < 1e-6f) continue;
        glm::vec3 n = m::normalize(glm::vec3(0.0f, d.x, -d.y));
        uint32_t v0 = vertex(*mesh, {-hx, a.y, a.x}, n, {0.0f, along});
        uint32_t v1 = vertex(*mesh, {hx, a.y, a.x}, n, {width, along});
        uint32_t v2 = vertex(*mesh, {-hx, b.y, b.x}, n, {0.0f, along + len});
        uint32_t v3 = vertex(*mesh, {hx, b.y, b.x}, n, {width, along + len});
        triangle(*mesh, v0, v1, v2, n);
        triangle(*mesh, v2, v1, v3, n);
        along += len;
    }
    // Side caps: the profile closed along the ground.
    std::vector<glm::vec2> outline = profile;
    if (profile.front().y > 0.0f) outline.insert(outline.begin(), {profile.front().x, 0.0f});
    if (profile.back().y > 0.0f) outline.push_back({profile.back().x, 0.0f});
    std::vector<uint32_t> tris = engine::primitives::triangulate(outline);
    for (float side : {-1.0f, 1.0f}) {
        glm::vec3 n{side, 0.0f, 0.0f};
        uint32_t base = uint32_t(mesh->positions.size());
        for (const glm::vec2& q : outline) vertex(*mesh, {side * hx, q.y, q.x}, n, {q.x, q.y});
        for (size_t t = 0; t + 2 < tris.size(); t += 3)
            triangle(*mesh, base + tris[t], base + tris[t + 1], base + tris[t + 2], n);
    }
    mesh->markChanged();
    return mesh;
}

// A grid over (angle, radius) whose height rises across the lane towards the outside; the
// bank angle swells from 0 at both ends to its full value halfway round.
MeshPtr bankMesh(float inner, float outer, float bankDegrees) {
    auto mesh = std::make_shared<Mesh>();
    const int na = 64, nr = 8;
    auto at = [&](int i, int j) {
        float t = float(i) / float(na);
        float phi = t * m::kPi;
        float r = inner + (outer - inner) * float(j) / float(nr);
        float bank = bankDegrees * std::sin(phi) * m::kDeg2Rad;
        float h = (r - inner) * std::tan(bank);
        return glm::vec3(-r * std::cos(phi), h, r * std::sin(phi));
    };
    for (int i = 0; i <= na; ++i)
        for (int j = 0; j <= nr; ++j)
            vertex(*mesh, at(i, j), {0, 1, 0}, {float(j) * (outer - inner) / float(nr), float(i) * 1.5f});
    auto idx = [&](int i, int j) { return uint32_t(i * (nr + 1) + j); };
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nr; ++j) {
            triangle(*mesh, idx(i, j), idx(i + 1, j), idx(i, j + 1), m::worldUp());
            triangle(*mesh, idx(i, j + 1), idx(i + 1, j), idx(i + 1, j + 1), m::worldUp());
        }
    // A skirt down to the ground along the raised outer edge.
    uint32_t base = uint32_t(mesh->positions.size());
    for (int i = 0; i <= na; ++i) {
        glm::vec3 top = at(i, nr);
        glm::vec3 out = m::normalize(glm::vec3(top.x, 0.0f, top.z));
        vertex(*mesh, top, out, {float(i), top.y});
        vertex(*mesh, {top.x, 0.0f, top.z}, out, {float(i), 0.0f});
    }
    for (int i = 0; i < na; ++i) {
        uint32_t a = base + uint32_t(2 * i);
        glm::vec3 out = mesh->normals[a];
        triangle(*mesh, a, a + 1, a + 2, out);
        triangle(*mesh, a + 2, a + 1, a + 3, out);
    }
    mesh->recalculateNormals();
    mesh->markChanged();
    return mesh;
}

void addStaticCollider(SceneObject& o, const MeshPtr& mesh) {
    auto shape = std::make_shared<engine::CollisionMesh>();
    shape->positions = mesh->positions;
    shape->indices = mesh->indices;
    o.addComponent<engine::MeshCollider>().setMesh(std::move(shape));
}

SceneObject& surface(engine::Scene& scene, const std::string& name, glm::vec3 position, MeshPtr mesh,
                     const glm::vec4& colour) {
    SceneObject& o = scene.create(name);
    o.setLayer(layers::kRoad);
    o.transform().setLocalPosition(position);
    auto material = engine::Material::create(engine::Shader::Lit, colour);
    o.addComponent<engine::MeshRenderer>(mesh, material);
    addStaticCollider(o, mesh);
    return o;
}

// A round-cornered-looking hold button: image, press tint, the hold state and a label.
UiButton_VLM_Kit& holdButton(SceneObject& canvas, const std::string& name, const std::string& label,
                             glm::vec2 anchor, glm::vec2 position, glm::vec2 size = {170.0f, 170.0f}) {
    SceneObject& o = canvas.scene().create(name, &canvas);
    o.addComponent<engine::RectTransform>().place(anchor, size, position);
    o.addComponent<engine::Image>().color = {0.1f, 0.1f, 0.12f, 0.55f};
    o.addComponent<engine::Button>();
    auto& hold = o.addComponent<UiButton_VLM_Kit>();
    SceneObject& t = canvas.scene().create("Label", &o);
    t.addComponent<engine::RectTransform>().stretch();
    auto& text = t.addComponent<engine::Text>();
    text.text = label;
    text.fontSize = 34.0f;
    text.wrap = false;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = {1.0f, 1.0f, 1.0f, 0.9f};
    return hold;
}

// The touch controls: steering on the left thumb, throttle and brakes on the right, the
// camera switch at the top. The keys (W S A D, Space, Left Shift, C) work alongside.
void addBikeControls(engine::Scene& scene, const CourierBike& bike) {
    SceneObject& canvas = scene.create("BikeControls");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::RectTransform>();
    const glm::vec2 bottomLeft{0.0f, 0.0f}, bottomRight{1.0f, 0.0f}, topRight{1.0f, 1.0f};
    BikeInputProvider* in = bike.input;
    auto& left = holdButton(canvas, "SteerLeftButton", "<", bottomLeft, {140.0f, 140.0f});
    auto& right = holdButton(canvas, "SteerRightButton", ">", bottomLeft, {340.0f, 140.0f});
    auto& throttle =
        holdButton(canvas, "AccelerateButton", "GO", bottomRight, {-140.0f, 200.0f}, {180.0f, 240.0f});
    auto& reverse = holdButton(canvas, "ReverseButton", "BRAKE", bottomRight, {-340.0f, 140.0f});
    auto& handBrake =
        holdButton(canvas, "HandBrakeButton", "HAND BRAKE", bottomRight, {-540.0f, 120.0f}, {150.0f, 130.0f});
    auto& wheelie =
        holdButton(canvas, "WheelieButton", "WHEELIE", bottomRight, {-340.0f, 340.0f}, {170.0f, 120.0f});
    auto& camera = holdButton(canvas, "CameraButton", "CAM", topRight, {-110.0f, -90.0f}, {140.0f, 110.0f});
    if (in) {
        in->SteeringLeftButton = &left;
        in->SteeringRightButton = &right;
        in->AccelerateButton = &throttle;
        in->ReverseButton = &reverse;
        in->HandBrakeButton = &handBrake;
        in->WheelieButton = &wheelie;
    }
    if (bike.cameras) bike.cameras->switchCameraButton = &camera;
}

}  // namespace

engine::SceneObject& addGround(engine::Scene& scene, glm::vec2 centre, glm::vec2 size) {
    SceneObject& o = scene.create("Ground");
    o.setLayer(layers::kRoad);
    o.transform().setLocalPosition({centre.x, 0.0f, centre.y});
    auto material = engine::Material::create(engine::Shader::Lit, glm::vec4(1.0f));
    material->setMainTexture(engine::proceduralTextures::checker(256, 8, {0.36f, 0.37f, 0.38f, 1.0f},
                                                                 {0.42f, 0.43f, 0.44f, 1.0f}));
    // 1 m squares, so speed and distance read at a glance.
    o.addComponent<engine::MeshRenderer>(engine::primitives::plane(size.x, size.y, size / 8.0f, 8), material);
    // Triangles rather than a box: ray casts meet them exactly, where a box's rounded margin
    // lets wheel rays stop a few centimetres short.
    auto shape = std::make_shared<engine::CollisionMesh>();
    const float tile = 50.0f;
    for (float x = -size.x * 0.5f; x < size.x * 0.5f - 1e-3f; x += tile)
        for (float z = -size.y * 0.5f; z < size.y * 0.5f - 1e-3f; z += tile) {
            float w = std::min(tile, size.x * 0.5f - x), d = std::min(tile, size.y * 0.5f - z);
            shape->addQuad({x + w * 0.5f, 0.0f, z + d * 0.5f}, w, d);
        }
    o.addComponent<engine::MeshCollider>().setMesh(std::move(shape));
    return o;
}

engine::SceneObject& addProfile(engine::Scene& scene, const std::string& name, glm::vec3 origin,
                                const std::vector<glm::vec2>& profile, float width, const glm::vec4& colour) {
    return surface(scene, name, origin, profileMesh(profile, width), colour);
}

engine::SceneObject& addHill(engine::Scene& scene, const std::string& name, glm::vec3 start, float degrees,
                             float height, float plateau, float width) {
    float run = height / std::tan(degrees * m::kDeg2Rad);
    std::vector<glm::vec2> profile{{0.0f, 0.0f}, {run, height}};
    if (plateau >= 0.0f) {
        profile.push_back({run + plateau, height});
        profile.push_back({2.0f * run + plateau, 0.0f});
    } else {
        profile.push_back({run, 0.0f});
    }
    return addProfile(scene, name, start, profile, width, kConcrete);
}

engine::SceneObject& addBump(engine::Scene& scene, const std::string& name, glm::vec3 at, float height,
                             float length, float width) {
    // A circular cap: chord `length`, rise `height`.
    float half = length * 0.5f;
    float radius = (half * half + height * height) / (2.0f * height);
    std::vector<glm::vec2> profile;
    const int n = 12;
    for (int i = 0; i <= n; ++i) {
        float z = -half + length * float(i) / float(n);
        float y = std::sqrt(std::max(0.0f, radius * radius - z * z)) - (radius - height);
        profile.push_back({z, std::max(0.0f, y)});
    }
    return addProfile(scene, name, at, profile, width, kBump);
}

engine::SceneObject& addKerb(engine::Scene& scene, const std::string& name, glm::vec3 at, float height,
                             float length, float width) {
    float h = length * 0.5f;
    return addProfile(scene, name, at, {{-h, 0.0f}, {-h, height}, {h, height}, {h, 0.0f}}, width, kKerb);
}

engine::SceneObject& addRamp(engine::Scene& scene, const std::string& name, glm::vec3 start, float height,
                             float length, float width) {
    return addProfile(scene, name, start,
                      {{0.0f, 0.0f}, {length, height}, {length + 0.5f, height}, {length + 0.5f, 0.0f}}, width,
                      kBump);
}

engine::SceneObject& addBankedTurn(engine::Scene& scene, const std::string& name, glm::vec3 centre,
                                   float inner, float outer, float bankDegrees) {
    return surface(scene, name, centre, bankMesh(inner, outer, bankDegrees), kBank);
}

void buildTestTrack(engine::Scene& scene) {
    SceneObject& sun = scene.create("Sun");
    sun.transform().setRotation(m::quatFromEuler({50.0f, 30.0f, 0.0f}));
    sun.addComponent<engine::DirectionalLight>();
    scene.create("Environment").addComponent<engine::RenderEnvironment>().settings.fogEnd = 600.0f;

    // The main straight runs along +Z from the start at the origin, 10 m wide, to a banked half
    // turn at z = 300 that brings it back along x = 50. The hills, bumps, kerbs and the kicker sit
    // in lanes of their own beside it.
    addGround(scene, {25.0f, 150.0f}, {220.0f, 420.0f});
    addBankedTurn(scene, "BankedTurn", {25.0f, 0.0f, 300.0f}, 20.0f, 30.0f, 18.0f);

    addHill(scene, "Hill10", {-15.0f, 0.0f, 20.0f}, 10.0f, 3.0f, 8.0f, 6.0f);
    addHill(scene, "Hill20", {-25.0f, 0.0f, 20.0f}, 20.0f, 3.0f, 8.0f, 6.0f);
    addHill(scene, "Hill30", {-35.0f, 0.0f, 20.0f}, 30.0f, 3.0f, 8.0f, 6.0f);

    for (int i = 0; i < 8; ++i)
        addBump(scene, "Bump" + std::to_string(i), {15.0f, 0.0f, 20.0f + 6.0f * float(i)}, 0.1f, 0.9f, 6.0f);
    // A kerb up onto a 10 m pavement and down again, then single kerbs to hop.
    addKerb(scene, "Pavement", {25.0f, 0.0f, 30.0f}, 0.12f, 10.0f, 6.0f);
    for (int i = 0; i < 4; ++i)
        addKerb(scene, "Kerb" + std::to_string(i), {25.0f, 0.0f, 50.0f + 8.0f * float(i)}, 0.12f, 0.3f, 6.0f);
    addRamp(scene, "Kicker", {35.0f, 0.0f, 60.0f}, 1.2f, 5.0f, 5.0f);

    SceneObject& camera = scene.create(names::kMainCamera);
    camera.setTag(tags::kMainCamera);
    camera.transform().setPosition({0.0f, 3.0f, -7.0f});
    camera.transform().lookAt({0.0f, 1.0f, 3.0f});
    camera.addComponent<engine::Camera>();
    camera.addComponent<engine::CameraDirector>().defaultBlend = 0.6f;

    CourierBike bike = buildCourierBike(scene, {0.0f, 0.0f, 0.0f}, 0.0f);
    addBikeControls(scene, bike);
}

}  // namespace courier::content
