/*
 * Assembles a motorbike with a seated rider from primitive shapes under a lean object, and can
 * recolour its panels afterwards. buildBikeModel creates a scene object for each piece that has to
 * move or be hidden alone; a Group on that object collects shapes and turns them into one mesh and
 * renderer when it goes out of scope, so the closing braces are what puts geometry into the scene.
 * All bikes share one Palette, which is why paintBikeModel swaps in a new material instead of
 * changing the shared one. It needs the finished renderers, so it comes after the build.
 */
#include "content/models/bike_model.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/contracts/scene_names.h"

namespace courier::content {
namespace {

using engine::MaterialPtr;
using engine::SceneObject;
namespace m = engine::math;

// One instance serves all bikes that buildBikeModel makes, so changing a material at run time
// would show on all of them. The pointers also act as keys: Group merges shapes that hold the same
// pointer, not shapes of equal colour.
struct Palette {
    MaterialPtr paint = engine::Material::create(engine::Shader::Lit, {0.85f, 0.18f, 0.12f, 1.0f});
    MaterialPtr chrome = engine::Material::create(engine::Shader::Lit, {0.75f, 0.76f, 0.78f, 1.0f});
    MaterialPtr dark = engine::Material::create(engine::Shader::Lit, {0.12f, 0.12f, 0.13f, 1.0f});
    MaterialPtr tyre = engine::Material::create(engine::Shader::Lit, {0.05f, 0.05f, 0.05f, 1.0f});
    MaterialPtr rim = engine::Material::create(engine::Shader::Lit, {0.55f, 0.55f, 0.58f, 1.0f});
    MaterialPtr box = engine::Material::create(engine::Shader::Lit, {0.95f, 0.72f, 0.10f, 1.0f});
    MaterialPtr headlight = engine::Material::create(engine::Shader::Unlit, {1.0f, 0.97f, 0.80f, 1.0f});
    MaterialPtr taillight = engine::Material::create(engine::Shader::Unlit, {0.95f, 0.05f, 0.05f, 1.0f});
    MaterialPtr jacket = engine::Material::create(engine::Shader::Lit, {0.10f, 0.35f, 0.70f, 1.0f});
    MaterialPtr trousers = engine::Material::create(engine::Shader::Lit, {0.15f, 0.15f, 0.20f, 1.0f});
    MaterialPtr helmet = engine::Material::create(engine::Shader::Lit, {0.95f, 0.95f, 0.95f, 1.0f});
    MaterialPtr skin = engine::Material::create(engine::Shader::Lit, {0.80f, 0.62f, 0.48f, 1.0f});

    Palette() {
        chrome->setFloat("_Glossiness", 0.9f);
        paint->setFloat("_Glossiness", 0.6f);
        helmet->setFloat("_Glossiness", 0.7f);
    }
};

// The static pieces of one moving part, merged into a single mesh with one range per material:
// a bike of a dozen objects instead of sixty keeps transform updates cheap.
class Group {
  public:
    explicit Group(SceneObject& object) : object_(object) {}
    // Pieces are joined in the order their materials were first used. Pieces of 36 and 72 indices,
    // for example, give the ranges {0, 36} and {36, 72}. A group that received no shapes still
    // adds a renderer, with an empty mesh.
    ~Group() {
        auto mesh = std::make_shared<engine::Mesh>();
        std::vector<MaterialPtr> materials;
        for (auto& [material, piece] : pieces_) {
            // Taken before append, because the start has to be the index count without this piece.
            // Ranges and materials then grow in step, so range i belongs to material i.
            engine::Mesh::SubMesh range{uint32_t(mesh->indices.size()), uint32_t(piece.indices.size())};
            mesh->append(piece);
            mesh->submeshes.push_back(range);
            materials.push_back(material);
        }
        mesh->markChanged();
        object_.addComponent<engine::MeshRenderer>().mesh = mesh;
        object_.getComponent<engine::MeshRenderer>()->setSharedMaterials(std::move(materials));
    }
    // A copy would run the destructor a second time on the same object and give it another
    // renderer.
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    void add(const engine::MeshPtr& mesh, const MaterialPtr& material, const glm::vec3& position,
             const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
        // A linear search is enough for the handful of materials in a group. The loop's m is a
        // material, yet m::trs still means the math namespace, because name lookup before :: skips
        // variables.
        for (auto& [m, piece] : pieces_)
            if (m == material) {
                piece.append(*mesh, m::trs(position, rotation, glm::vec3(1.0f)));
                return;
            }
        pieces_.push_back({material, engine::Mesh()});
        pieces_.back().second.append(*mesh, m::trs(position, rotation, glm::vec3(1.0f)));
    }
    SceneObject& object() { return object_; }

  private:
    SceneObject& object_;
    std::vector<std::pair<MaterialPtr, engine::Mesh>> pieces_;
};

void part(Group& g, const std::string&, engine::MeshPtr mesh, const MaterialPtr& material,
          const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
    g.add(mesh, material, position, rotation);
}

SceneObject& empty(SceneObject& parent, std::string name, const glm::vec3& position) {
    SceneObject& o = parent.scene().create(std::move(name), &parent);
    o.transform().setLocalPosition(position);
    return o;
}

// A round bar between two points of the group's frame.
void bar(Group& g, const std::string& name, const glm::vec3& from, const glm::vec3& to, float radius,
         const MaterialPtr& material) {
    // The two ends must differ: if they coincide, len is 0 and the division below yields no
    // direction.
    glm::vec3 dir = to - from;
    float len = glm::length(dir);
    // Cylinders stand along +Y; turn +Y onto the bar.
    glm::quat q = m::fromToRotation(m::worldUp(), dir / len);
    part(g, name, engine::primitives::cylinder(radius, len, 12), material, (from + to) * 0.5f, q);
}

// Tyre, rim, hub and spokes, turned so the axle lies along X; spokes make the spin visible.
void wheelMeshes(SceneObject& wheelObject, const BikeModelDimensions& d, const Palette& p) {
    Group wheel(wheelObject);
    // A quarter turn about Z brings the cylinder's Y axis onto X. The widths step up so that each
    // layer shows in front of the last instead of sharing its face: at the default 0.14 the tyre
    // is 0.14 wide, the rim 0.147, the spokes 0.154 and the hub 0.182.
    const glm::quat axleX = m::angleAxis(90.0f, m::worldForward());
    part(wheel, "Tyre", engine::primitives::cylinder(d.wheelRadius, d.wheelWidth, 28), p.tyre, {}, axleX);
    part(wheel, "Rim", engine::primitives::cylinder(d.wheelRadius * 0.72f, d.wheelWidth * 1.05f, 24), p.rim,
         {}, axleX);
    part(wheel, "Hub", engine::primitives::cylinder(d.wheelRadius * 0.18f, d.wheelWidth * 1.3f, 12), p.chrome,
         {}, axleX);
    // Each box runs through the centre, so three of them 60 degrees apart make six arms. At a
    // radius of 0.32 a box is 0.454 long, just inside the rim's diameter of 0.461.
    for (int i = 0; i < 3; ++i) {
        glm::quat q = m::angleAxis(60.0f * float(i), m::worldRight());
        part(wheel, "Spoke" + std::to_string(i),
             engine::primitives::box({d.wheelWidth * 1.1f, d.wheelRadius * 1.42f, 0.03f}), p.dark, {}, q);
    }
}

// The three objects sit at the origin of the rider root, itself at the lean pivot's origin, so the
// points below are in the lean frame. Hands, legs and boots stay on the root and get neither tag.
void rider(SceneObject& riderObject, const Palette& p) {
    // The helmeted head and the upper body are objects of their own, tagged so that a close
    // camera can hide the head it sits in and see through the shoulders in front of it.
    Group root(riderObject);
    Group head(empty(riderObject, "RiderHead", {}));
    head.object().setTag(tags::kBodyHide);
    Group upper(empty(riderObject, "RiderUpperBody", {}));
    upper.object().setTag(tags::kBodyFade);
    // Seated: hips on the saddle, hands on the grips, feet on the pegs.
    const glm::vec3 hip{0.0f, 0.98f, -0.22f};
    const glm::vec3 shoulder{0.0f, 1.45f, 0.0f};
    bar(upper, "Torso", hip, shoulder, 0.17f, p.jacket);
    part(head, "Head", engine::primitives::sphere(0.15f, 16, 10), p.helmet, kRiderHeadCentre);
    part(head, "Visor", engine::primitives::box({0.2f, 0.07f, 0.05f}), p.dark,
         shoulder + glm::vec3(0.0f, 0.25f, 0.2f));
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const std::string n = side < 0 ? "Left" : "Right";
        const glm::vec3 sh = shoulder + glm::vec3(0.2f * s, -0.04f, 0.0f);
        const glm::vec3 elbow{0.27f * s, 1.22f, 0.28f};
        // Lies on the handlebar at the default wheelbase of 1.4: the steering pivot at z 0.7 plus
        // the bar's -0.15 gives 0.55, at height 1.12. The rider's points are fixed, so another
        // wheelbase moves the bar but not the hands.
        const glm::vec3 grip{0.3f * s, 1.12f, 0.55f};
        bar(upper, n + "UpperArm", sh, elbow, 0.055f, p.jacket);
        bar(upper, n + "LowerArm", elbow, grip, 0.05f, p.jacket);
        part(root, n + "Hand", engine::primitives::sphere(0.05f, 10, 6), p.skin, grip);
        const glm::vec3 h = hip + glm::vec3(0.11f * s, 0.0f, 0.0f);
        const glm::vec3 knee{0.2f * s, 0.78f, 0.22f};
        const glm::vec3 foot{0.17f * s, 0.36f, 0.02f};
        bar(root, n + "Thigh", h, knee, 0.075f, p.trousers);
        bar(root, n + "Shin", knee, foot, 0.06f, p.trousers);
        part(root, n + "Boot", engine::primitives::box({0.09f, 0.08f, 0.22f}), p.dark,
             foot + glm::vec3(0, -0.03f, 0.05f));
    }
}

}  // namespace

// Finds the panels by their colour, so it must run while they still wear the one they were built
// with; a panel already given a different coat no longer matches. The new material is made for
// this model, and other bikes keep the palette's.
void paintBikeModel(SceneObject& lean, const glm::vec3& paint) {
    // Has to stay equal to the palette entry, alpha included: if a channel drifts by 0.001 or
    // more, no panel is recognised.
    static const glm::vec4 modelPaint{0.85f, 0.18f, 0.12f, 1.0f};  // Palette::paint
    if (glm::all(glm::lessThan(glm::abs(glm::vec4(paint, 1.0f) - modelPaint), glm::vec4(1e-3f)))) return;
    MaterialPtr coat = engine::Material::create(engine::Shader::Lit, glm::vec4(paint, 1.0f));
    coat->setFloat("_Glossiness", 0.6f);
    for (auto* r : lean.getComponentsInChildren<engine::MeshRenderer>(true)) {
        auto materials = r->sharedMaterials();
        bool changed = false;
        for (auto& mat : materials)
            if (mat && glm::all(glm::lessThan(glm::abs(mat->color() - modelPaint), glm::vec4(1e-3f)))) {
                mat = coat;
                changed = true;
            }
        if (changed) r->setSharedMaterials(std::move(materials));
    }
}

BikeModelParts buildBikeModel(SceneObject& lean, const BikeModelDimensions& d) {
    static const Palette p;
    BikeModelParts parts;
    const float zf = d.wheelbase * 0.5f, zr = -d.wheelbase * 0.5f;
    const float axle = d.wheelRadius;  // resting axle height

    // Frame: backbone from the head tube to the seat, tank, saddle, engine, swing arm, exhaust.
    {
        Group frame(empty(lean, "Frame", {}));
        bar(frame, "Backbone", {0.0f, 0.95f, zf - 0.2f}, {0.0f, 0.8f, zr + 0.25f}, 0.045f, p.dark);
        bar(frame, "DownTube", {0.0f, 0.95f, zf - 0.2f}, {0.0f, 0.35f, 0.05f}, 0.04f, p.dark);
        part(frame, "Tank", engine::primitives::box({0.34f, 0.22f, 0.5f}), p.paint, {0.0f, 0.98f, 0.2f},
             m::angleAxis(-8.0f, m::worldRight()));
        part(frame, "Saddle", engine::primitives::box({0.3f, 0.09f, 0.62f}), p.dark, {0.0f, 0.9f, -0.28f});
        part(frame, "SideCover", engine::primitives::box({0.32f, 0.2f, 0.4f}), p.paint, {0.0f, 0.76f, -0.3f});
        part(frame, "Engine", engine::primitives::box({0.3f, 0.32f, 0.42f}), p.chrome, {0.0f, 0.45f, 0.05f});
        bar(frame, "SwingArmL", {0.1f, 0.42f, -0.05f}, {0.1f, axle, zr}, 0.03f, p.dark);
        bar(frame, "SwingArmR", {-0.1f, 0.42f, -0.05f}, {-0.1f, axle, zr}, 0.03f, p.dark);
        bar(frame, "Exhaust", {0.17f, 0.35f, 0.1f}, {0.2f, 0.45f, zr + 0.05f}, 0.045f, p.chrome);
        part(frame, "Mudguard", engine::primitives::box({0.16f, 0.03f, 0.5f}), p.paint,
             {0.0f, axle + 0.36f, zr - 0.05f});
    }

    // Parcel box behind the saddle, with the tail light on its back.
    SceneObject& boxObject = empty(lean, "ParcelBox", {0.0f, 1.12f, zr + 0.08f});
    {
        Group box(boxObject);
        part(box, "Box", engine::primitives::box({0.48f, 0.4f, 0.46f}), p.box, {});
        // The box is 0.46 deep, so its back face is at -0.23; the lamp, 0.02 thick and centred at
        // -0.24, sits right against it.
        part(box, "TailLight", engine::primitives::box({0.22f, 0.06f, 0.02f}), p.taillight,
             {0.0f, -0.12f, -0.24f});
    }
    // The lid is its own object: the bag animation swings it open.
    {
        // The height is half the box (0.2) plus half the lid (0.02), so the closed lid rests on
        // top of the box.
        Group lid(empty(boxObject, "Lid", {0.0f, 0.22f, 0.0f}));
        part(lid, "Lid", engine::primitives::box({0.5f, 0.04f, 0.48f}), p.dark, {});
    }
    empty(boxObject, "ParcelSlot", {0.0f, 0.0f, 0.0f});
    parts.parcelBox = &boxObject;

    // Steering: the fork, handlebar and headlight turn with the pivot above the front axle.
    SceneObject& steering = empty(lean, "BikeSteering", {0.0f, d.mountHeight, zf});
    const float rake = 0.18f;  // the fork leans back towards the rider
    {
        Group fork(empty(steering, "Fork", {}));
        bar(fork, "ForkL", {0.09f, axle - d.mountHeight - 0.05f, 0.0f}, {0.09f, 0.95f - d.mountHeight, -rake},
            0.028f, p.chrome);
        bar(fork, "ForkR", {-0.09f, axle - d.mountHeight - 0.05f, 0.0f},
            {-0.09f, 0.95f - d.mountHeight, -rake}, 0.028f, p.chrome);
        bar(fork, "Handlebar", {-0.34f, 1.12f - d.mountHeight, -0.15f},
            {0.34f, 1.12f - d.mountHeight, -0.15f}, 0.022f, p.dark);
        part(fork, "FrontMudguard", engine::primitives::box({0.14f, 0.03f, 0.36f}), p.paint,
             {0.0f, axle - d.mountHeight + d.wheelRadius + 0.06f, 0.0f});
    }
    SceneObject& headlight = empty(steering, "Headlight", {0.0f, 0.92f - d.mountHeight, -rake + 0.1f});
    // Turns the cylinder's axis from Y to Z so that its flat face looks ahead. The turn is on the
    // object itself, so children of the headlight inherit it.
    headlight.transform().setLocalRotation(m::angleAxis(90.0f, m::worldRight()));
    headlight.addComponent<engine::MeshRenderer>(engine::primitives::cylinder(0.09f, 0.06f, 16), p.headlight);
    parts.headlight = &headlight;
    parts.steering = &steering.transform();

    // Both mounts end up mountHeight above the ground, the front one by hanging at the steering
    // pivot, the rear one by its own offset. The same local wheel height, by default 0.32 - 0.16 =
    // 0.16, therefore puts both axles one wheel radius above the ground.
    SceneObject& frontMount = empty(steering, "FrontWheelParent", {});
    SceneObject& frontWheel = empty(frontMount, "FrontWheel", {0.0f, axle - d.mountHeight, 0.0f});
    wheelMeshes(frontWheel, d, p);
    parts.frontMount = &frontMount.transform();
    parts.frontWheel = &frontWheel.transform();

    SceneObject& rearMount = empty(lean, "RearWheelParent", {0.0f, d.mountHeight, zr});
    SceneObject& rearWheel = empty(rearMount, "RearWheel", {0.0f, axle - d.mountHeight, 0.0f});
    wheelMeshes(rearWheel, d, p);
    parts.rearMount = &rearMount.transform();
    parts.rearWheel = &rearWheel.transform();

    SceneObject& riderRoot = empty(lean, "Rider", {});
    rider(riderRoot, p);
    parts.rider = &riderRoot;
    return parts;
}

}  // namespace courier::content
