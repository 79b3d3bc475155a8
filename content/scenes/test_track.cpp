#include "content/scenes/test_track.h"

#include <algorithm>
#include <cmath>

#include "content/bikes/bike_pairs.h"
#include "content/bikes/courier_bike.h"
#include "content/city/city_layers.h"
#include "content/city/city_nav.h"
#include "content/city/city_navigation.h"
#include "content/city/fuel_stations.h"
#include "content/hud/ride_hud.h"
#include "content/models/rider.h"
#include "content/models/selection_roster.h"
#include "engine/camera/camera_director.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/line_renderer.h"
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
#include "engine/ui/ui_factory.h"
#include "game/bike/bike_fuel_system.h"
#include "game/bike/bike_input_provider.h"
#include "game/bike/bike_switcher.h"
#include "game/bike/camera_controller.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/contracts/scene_names.h"
#include "game/navigation/nav_mesh_path_visualizer.h"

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
// Returns the wheelie button, which the wheelie counter reads too.
UiButton_VLM_Kit& addBikeControls(SceneObject& canvas, const std::vector<CourierBike>& bikes) {
    const glm::vec2 bottomLeft{0.0f, 0.0f}, bottomRight{1.0f, 0.0f}, topRight{1.0f, 1.0f};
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
    for (const CourierBike& bike : bikes) {
        if (BikeInputProvider* in = bike.input) {
            in->SteeringLeftButton = &left;
            in->SteeringRightButton = &right;
            in->AccelerateButton = &throttle;
            in->ReverseButton = &reverse;
            in->HandBrakeButton = &handBrake;
            in->WheelieButton = &wheelie;
        }
        if (bike.cameras) bike.cameras->switchCameraButton = &camera;
    }
    return wheelie;
}

engine::Button& topButton(SceneObject& canvas, const char* name, const char* label, glm::vec2 position) {
    return engine::createButton(canvas.scene(), canvas, name,
                                engine::UiPlace::at({0.5f, 1.0f}, {230, 90}, position), label,
                                {0.10f, 0.10f, 0.12f, 0.6f}, {1, 1, 1, 0.95f});
}

// Three bikes on the start line, one live at a time: the switcher's next and previous buttons
// step through them; the reset buttons end a crash or put the bike back on the line.
std::vector<CourierBike> addBikes(engine::Scene& scene) {
    SceneObject& canvas = scene.create("BikeControls");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::RectTransform>();
    struct Entry {
        const char* name;
        int look, offer;
    };
    const Entry entries[] = {{"VLM_Kit_CourierBike", 0, 0},
                             {"VLM_Kit_CourierBike_Metro", 1, 1},
                             {"VLM_Kit_CourierBike_Gold", 3, 6}};
    std::vector<CourierBike> bikes;
    CityBikes forHud;
    SceneObject& start = scene.create("StartLine");
    start.transform().setPosition({0.0f, courierBikeTuning().restHeight, 0.0f});
    for (const Entry& e : entries) {
        CourierBikeOptions o;
        o.name = e.name;
        o.riderLook = &riderLooks()[size_t(e.look) % riderLooks().size()];
        o.paint = bikeOffers()[size_t(e.offer) % bikeOffers().size()].paint;
        o.crashLayers = engine::layerBit(layers::kBuilding) | engine::layerBit(layers::kProp);
        CourierBike bike = buildCourierBike(scene, {0.0f, 0.0f, 0.0f}, 0.0f, o);
        bike.root->transform().setParent(&start.transform(), true);  // home is the parent's origin
        // A small tank, so running dry and the low-fuel panel can be tried in under a minute.
        if (bike.fuel) bike.fuel->fuelDurationSeconds = 40.0f;
        bikes.push_back(bike);
        BikeData pair;
        pair.realBike = bike.root;
        forHud.pairs.push_back(pair);
    }
    UiButton_VLM_Kit& wheelie = addBikeControls(canvas, bikes);
    buildRideHud(scene, canvas, canvas, wheelie, forHud);

    SceneObject& o = scene.create("BikeSwitcher");
    auto& switcher = o.addComponent<BikeSwitcher>();
    for (const CourierBike& b : bikes) switcher.bikes.emplace_back(b.controller);
    switcher.previousBikeButton = &topButton(canvas, "PreviousBikeButton", "< BIKE", {-370, -70});
    switcher.nextBikeButton = &topButton(canvas, "NextBikeButton", "BIKE >", {-125, -70});
    auto& reset = o.addComponent<ResetBike>();
    reset.bikeSwitcher = &switcher;
    reset.UnRagdollBikeButton = &topButton(canvas, "UnRagdollBikeButton", "UNCRASH", {125, -70});
    reset.resetBikeButton = &topButton(canvas, "ResetBikeButton", "RESET", {370, -70});
    return bikes;
}

// A concrete block in the middle of the straight, 70 m out: ride into it to crash, or round it.
void addCrashBlock(engine::Scene& scene) {
    SceneObject& o = scene.create("CrashBlock");
    o.setLayer(layers::kBuilding);
    o.transform().setPosition({0.0f, 0.75f, 70.0f});
    o.addComponent<engine::MeshRenderer>(engine::primitives::box({3.0f, 1.5f, 1.0f}),
                                         engine::Material::create(engine::Shader::Lit, kKerb));
    o.addComponent<engine::BoxCollider>().setSize({3.0f, 1.5f, 1.0f});
}

// The light route line from the bike to a point on the return leg, planned on a small mesh of
// the start area in which the feature lanes are obstacles, so the line bends round them.
void addTrackRoute(engine::Scene& scene, SceneObject& bike) {
    engine::NavGeometry g;
    const auto area = std::uint8_t(g.addArea(kCityRoadArea));
    g.addFloor(-45.0f, -20.0f, 75.0f, 120.0f, 0.0f, area);
    g.addBox({-38.0f, 0.0f, 18.0f}, {-12.0f, 3.0f, 62.0f}, engine::kNavObstacle);  // hills
    g.addBox({12.0f, 0.0f, 19.0f}, {18.0f, 1.0f, 63.0f}, engine::kNavObstacle);    // bumps
    g.addBox({22.0f, 0.0f, 25.0f}, {28.0f, 1.0f, 75.0f}, engine::kNavObstacle);    // kerbs
    g.addBox({32.5f, 0.0f, 60.0f}, {37.5f, 2.0f, 66.0f}, engine::kNavObstacle);    // kicker
    engine::NavBuildSettings settings;
    settings.cellSize = 0.5f;
    settings.cellHeight = 0.2f;
    settings.tileSize = 0.0f;
    SceneObject& meshObject = scene.create("TrackNavMesh");
    auto& nav = meshObject.addComponent<CityNavigation>();
    if (!nav.mesh.buildFromTriangles(g, settings))
        engine::log::warn("TestTrack: the route mesh did not build");

    SceneObject& target = scene.create("TrackRouteTarget");
    target.transform().setPosition({50.0f, 0.0f, 70.0f});
    SceneObject& o = scene.create("TrackRoute");
    // The line lies flat on the track: it runs across the object's forward axis, pointing up.
    o.transform().setRotation(m::lookRotation(m::worldUp(), glm::vec3(0.0f, 0.0f, 1.0f)));
    auto& line = o.addComponent<engine::LineRenderer>();
    line.setSharedMaterial(engine::Material::create(engine::Shader::Transparent, {1.0f, 0.86f, 0.2f, 0.85f}));
    line.castShadows = false;
    line.startWidth = line.endWidth = 0.5f;
    line.alignment = engine::LineAlignment::TransformZ;
    auto& route = o.addComponent<NavMeshPathVisualizer>();
    route.currentPoint = &bike;
    route.targetPoint = &target;
    route.setNavMesh(&nav.mesh, nav);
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

    addCrashBlock(scene);
    buildFuelStation(scene, nullptr, "FuelStation", {-7.0f, 0.0f, -6.0f}, 0.0f);
    const std::vector<CourierBike> bikes = addBikes(scene);
    addTrackRoute(scene, *bikes.front().root);
}

}  // namespace courier::content
