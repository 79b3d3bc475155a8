/*
 * Fills a scene with a display of lit, glowing, transparent and particle objects, and with a small
 * HUD that reacts to a press. The stage half sets up camera, sun and environment before placing
 * the objects; the HUD half builds a panel and a button. Two behaviours animate their objects from
 * the engine's clock, and a third keeps the press count and writes it to the status text. Neither
 * half uses an object the other creates, so they share nothing but the scene.
 */
#include "content/scenes/showroom.h"

#include <fmt/format.h>
#include <cmath>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_environment.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/contracts/scene_names.h"

namespace courier::content {
namespace {

using engine::Material;
using engine::MaterialPtr;
using engine::Shader;

// Turns its object about the world up axis.
class Turntable : public engine::Behaviour {
  public:
    float degreesPerSecond = 30.0f;
    void onFrame() override {
        // Scaling by deltaTime keeps the turning speed independent of the frame rate: at 30
        // degrees per second, a frame of 0.02 s turns the object by 0.6 degrees.
        transform().rotate({0.0f, degreesPerSecond * engine().time().deltaTime, 0.0f}, true);
    }
};

// Breathes the "_Glow" of its renderer's own material between low and high.
class GlowPulse : public engine::Behaviour {
  public:
    float low = 0.1f;
    float high = 1.2f;
    // Seconds for one full swing from low to high and back; it is a divisor in onFrame, so it must
    // not be zero.
    float period = 2.0f;
    void onStart() override {
        // The material is looked up once and kept, so a material given to the renderer later is
        // not picked up. With no renderer or no material, one warning is logged here and onFrame
        // then does nothing.
        if (auto* r = getComponent<engine::MeshRenderer>()) material_ = r->material();
        if (!material_) engine::log::warn("GlowPulse: no material on {}", object().name());
    }
    void onFrame() override {
        if (!material_) return;
        float t = float(engine().time().time) / period;
        // Shifts the sine from -1..1 to 0..1. With the default values the glow is 0.65 at time 0,
        // peaks at 1.2 after 0.5 s and bottoms out at 0.1 after 1.5 s.
        float s = 0.5f + 0.5f * std::sin(t * 2.0f * engine::math::kPi);
        material_->setFloat("_Glow", low + (high - low) * s);
    }

  private:
    MaterialPtr material_;
};

// The HUD's button counts presses into the status line.
class ShowroomHud : public engine::Behaviour {
  public:
    // Set by buildHud once the text exists; it is tested before each use.
    engine::Ref<engine::Text> status;
    int presses = 0;
    void OnButtonPressed() {
        // Counted before the status check, so presses still add up while there is no text to show
        // them.
        ++presses;
        if (!status) {
            engine::log::warn("ShowroomHud: status text not set");
            return;
        }
        status->setText(fmt::format("Pressed {} time{}", presses, presses == 1 ? "" : "s"));
    }
    // Makes OnButtonPressed callable by name. The table is static, so it is built on the first
    // call and shared by all instances; a new operation has to be added to it to be found.
    const engine::OperationTable& operations() const override {
        static const engine::OperationTable t =
            engine::OperationTable::of<ShowroomHud>().add("OnButtonPressed", &ShowroomHud::OnButtonPressed);
        return t;
    }
};

// Each call creates a separate material, so changing one object's gloss, glow or blending leaves
// the others alone.
MaterialPtr lit(const char* name, glm::vec4 color, float gloss) {
    MaterialPtr m = Material::create(Shader::Lit, color);
    m->name = name;
    m->setFloat("_Glossiness", gloss);
    return m;
}

// Mesh and material are taken by value and moved into the renderer; a caller that passes a named
// pointer, such as the orb's or the floor's material, still holds its own.
engine::SceneObject& shape(engine::Scene& scene, const char* name, engine::MeshPtr mesh, MaterialPtr material,
                           glm::vec3 position, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = scene.create(name, parent);
    o.transform().setPosition(position);
    o.addComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

void buildStage(engine::Scene& scene) {
    using namespace showroom;
    auto& cameraObject = scene.create(names::kMainCamera);
    cameraObject.setTag(tags::kMainCamera);
    cameraObject.transform().setPosition(kCameraPosition);
    // Needs the position set first, since the direction to the target is worked out from where the
    // camera stands.
    cameraObject.transform().lookAt(kCameraTarget);
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.fieldOfView = kCameraFieldOfView;
    camera.clearColor = {0.46f, 0.64f, 0.88f, 1.0f};

    // Afternoon sun low on the left: shapes are lit on the side and throw long shadows to the
    // right and a little forwards, across the floor the camera looks at.
    auto& sun = scene.create("Sun");
    sun.transform().setPosition(kSunPosition);
    // A directional light shines along its rotation, so the position above serves to aim it: from
    // there towards the origin.
    sun.transform().lookAt({0.0f, 0.0f, 0.0f});
    auto& light = sun.addComponent<engine::DirectionalLight>();
    light.color = {1.0f, 0.95f, 0.86f};
    light.intensity = 1.25f;
    light.shadowStrength = 0.85f;

    auto& env = scene.create("Environment").addComponent<engine::RenderEnvironment>();
    env.settings.ambientSky = {0.44f, 0.50f, 0.62f};
    env.settings.ambientGround = {0.32f, 0.29f, 0.26f};
    env.settings.fogStart = 20.0f;
    // The floor reaches 200 units from the origin, far beyond this distance; moving the fog end
    // out towards that would bring the floor's edge into view.
    env.settings.fogEnd = 90.0f;
    env.settings.shadowDistance = 40.0f;

    // Floor: 8 squares per texture repeat, one metre each.
    // Large enough that its edge is lost in the fog.
    const float floorSize = 400.0f;
    auto floorMat = lit("Showroom/Floor", glm::vec4(1.0f), 0.08f);
    // The 8 here must match the 8 in the tiling below. With one-metre cells the texture repeats
    // 400 / (8 * 1) = 50 times along each side.
    floorMat->setMainTexture(engine::proceduralTextures::checker(256, 8, kFloorLight, kFloorDark));
    shape(scene, "Floor",
          engine::primitives::plane(floorSize, floorSize, glm::vec2(floorSize / (8.0f * kFloorCell)), 16),
          floorMat, {0.0f, 0.0f, 0.0f});

    shape(scene, "Red Sphere", engine::primitives::sphere(0.9f, 48, 24),
          lit("Showroom/Red", kRedSphereColor, 0.85f), kRedSphere);

    // The height of 0.65 is half the box's 1.3, so it rests on the floor; resizing it means
    // changing both.
    auto& box = shape(scene, "Teal Box", engine::primitives::box({1.3f, 1.3f, 1.3f}),
                      lit("Showroom/Teal", {0.12f, 0.60f, 0.58f, 1.0f}, 0.3f), {1.6f, 0.65f, 1.4f});
    box.transform().setEulerAngles({0.0f, 25.0f, 0.0f});
    // One full turn takes 360 / 24 = 15 seconds, starting from the 25 degrees set above.
    box.addComponent<Turntable>().degreesPerSecond = 24.0f;

    shape(scene, "Yellow Cylinder", engine::primitives::cylinder(0.55f, 1.8f, 40),
          lit("Showroom/Yellow", {0.96f, 0.76f, 0.18f, 1.0f}, 0.45f), {-3.8f, 0.9f, 3.0f});

    auto& capsule = shape(scene, "Purple Capsule", engine::primitives::capsule(0.42f, 1.9f, 32, 10),
                          lit("Showroom/Purple", {0.52f, 0.34f, 0.84f, 1.0f}, 0.6f), {4.2f, 0.95f, 3.8f});
    capsule.transform().setEulerAngles({0.0f, 0.0f, 18.0f});

    // A five-pointed star, concave, raised from the floor.
    std::vector<glm::vec2> star;
    // Ten corners, 36 degrees apart and counter-clockwise, starting straight up at 90 degrees.
    // Even ones are tips at radius 0.95 and odd ones notches at 0.42, so corner 1 lies at 126
    // degrees on the inner radius.
    for (int i = 0; i < 10; ++i) {
        float a = engine::math::kPi * 0.5f + float(i) * engine::math::kPi / 5.0f;
        float r = (i % 2 == 0) ? 0.95f : 0.42f;
        star.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    shape(scene, "Orange Star", engine::primitives::extrudedPolygon(star, 0.35f),
          lit("Showroom/Orange", {0.98f, 0.50f, 0.14f, 1.0f}, 0.35f), {0.2f, 0.0f, -2.2f});

    // A glowing orb on a plinth: emission pulsed through a named property.
    auto orbMat = lit("Showroom/Glow", {0.25f, 0.80f, 1.0f, 1.0f}, 0.9f);
    orbMat->setColor("_EmissionColor", {0.05f, 0.20f, 0.28f, 1.0f});
    shape(scene, "Plinth", engine::primitives::box({0.8f, 0.7f, 0.8f}),
          lit("Showroom/Stone", {0.80f, 0.78f, 0.74f, 1.0f}, 0.1f), {0.3f, 0.35f, 4.6f});
    // The height is the plinth's top at 0.7 plus the orb's radius of 0.45, so the orb just touches
    // the stone.
    shape(scene, "Glow Orb", engine::primitives::sphere(0.45f, 32, 16), orbMat, {0.3f, 1.15f, 4.6f})
        .addComponent<GlowPulse>();

    // A see-through pane drawn in the blended queue, set up the way fading body parts are.
    auto glass = lit("Showroom/Glass", {0.70f, 0.88f, 1.0f, 0.40f}, 0.9f);
    glass->setFloat("_Mode", 2);
    // With these two factors an alpha of 0.40 gives 40 percent glass colour and 60 percent of what
    // is already drawn behind it.
    glass->setInt("_SrcBlend", int(engine::BlendFactor::SrcAlpha));
    glass->setInt("_DstBlend", int(engine::BlendFactor::OneMinusSrcAlpha));
    // No depth is written, so the pane does not hide blended objects behind it that are drawn
    // later.
    glass->setInt("_ZWrite", 0);
    glass->enableKeyword("_ALPHABLEND_ON");
    // Drawn after the opaque shapes, because blending needs their colours to be in place already.
    glass->setRenderQueue(engine::renderQueue::kTransparent);
    auto& pane =
        shape(scene, "Glass Pane", engine::primitives::box({2.4f, 1.6f, 0.08f}), glass, {4.4f, 0.8f, 0.2f});
    pane.transform().setEulerAngles({0.0f, -35.0f, 0.0f});
    pane.getComponent<engine::MeshRenderer>()->castShadows = false;

    // Spark fountain.
    auto& fountain = scene.create("Spark Fountain");
    fountain.transform().setPosition({3.0f, 0.05f, -1.6f});
    auto& sparks = fountain.addComponent<engine::ParticleEmitter>();
    sparks.emissionRate = 70.0f;
    // Forty sparks at time zero make the fountain look full from the start. At 70 per second and a
    // mean life of about 1.25 s, it then settles near 88 live sparks.
    sparks.bursts = {{0.0f, 40}};
    sparks.startLifetime = {1.0f, 1.5f};
    sparks.startSpeed = {3.2f, 4.4f};
    sparks.startSize = {0.10f, 0.22f};
    sparks.spreadAngle = 16.0f;
    sparks.gravity = 0.55f;
    // A fixed seed keeps the random spread the same from run to run.
    sparks.seed = 42;
    // Alpha reaches zero at the end of life, so sparks fade out instead of vanishing abruptly.
    sparks.colorOverLife = engine::Gradient{{0.0f, {1.0f, 0.92f, 0.45f, 1.0f}},
                                            {0.4f, {1.0f, 0.55f, 0.12f, 0.95f}},
                                            {1.0f, {0.85f, 0.18f, 0.08f, 0.0f}}};
    sparks.sizeOverLife = engine::math::Curve{{0.0f, 1.0f}, {1.0f, 0.4f}};
    auto sparkMat = Material::create(Shader::Transparent);
    sparkMat->name = "Showroom/Sparks";
    sparkMat->setMainTexture(engine::proceduralTextures::softParticle(64));
    sparks.setSharedMaterial(sparkMat);

    // A route-like ribbon lying on the floor, curving round the shapes.
    auto& ribbon = scene.create("Route Ribbon");
    // Points the object's z axis straight up. The line takes its facing from that axis, so the
    // ribbon lies flat instead of standing on edge or turning to the camera.
    ribbon.transform().setRotation(engine::math::lookRotation({0, 1, 0}, {0, 0, 1}));
    auto& line = ribbon.addComponent<engine::LineRenderer>();
    line.alignment = engine::LineAlignment::TransformZ;
    line.startWidth = line.endWidth = 0.55f;
    line.startColor = {0.20f, 0.95f, 0.55f, 0.85f};
    line.endColor = {0.20f, 0.75f, 1.0f, 0.85f};
    line.numCapVertices = 6;
    line.numCornerVertices = 3;
    std::vector<glm::vec3> points;
    // The end is inclusive: 49 points make 48 segments, and t reaches exactly 1.
    for (int i = 0; i <= 48; ++i) {
        float t = float(i) / 48.0f;
        float x = -5.2f + 10.4f * t;
        // The squared term carries the ribbon from z -3.8 to 3.8 while the sine bends it by up to
        // 1.4. The sine is zero at the middle, where x is 0 and z is -3.8 + 7.6 * 0.25 = -1.9.
        float z = -3.8f + 1.4f * std::sin(t * engine::math::kPi * 2.0f) + 7.6f * t * t;
        // The small height keeps the ribbon off the floor plane, where equal depths would flicker.
        points.emplace_back(x, 0.025f, z);
    }
    line.setPositions(points);
}

void buildHud(engine::Scene& scene) {
    engine::Canvas& canvas = engine::createCanvas(scene, "HUD");
    engine::SceneObject& root = canvas.object();
    // The behaviour sits on the canvas root, beside the panel and button it serves.
    auto& hud = root.addComponent<ShowroomHud>();

    auto place = engine::UiPlace::at(showroom::kPanelAnchor, showroom::kPanelSize, showroom::kPanelOffset);
    engine::SceneObject& panel =
        engine::createImage(scene, root, "Title Panel", place, {0.06f, 0.08f, 0.14f, 0.55f}).object();
    engine::createText(scene, panel, "Title",
                       engine::UiPlace::at({0.0f, 1.0f}, {560.0f, 80.0f}, {30.0f, -14.0f}), "Showroom", 64.0f,
                       engine::TextAnchor::UpperLeft);
    // Linked before the button is subscribed, so the first press already has a text to write to;
    // until then it shows the starting message.
    hud.status = &engine::createText(
        scene, panel, "Status", engine::UiPlace::at({0.0f, 0.0f}, {560.0f, 60.0f}, {30.0f, 16.0f}),
        showroom::kStatusBefore, 36.0f, engine::TextAnchor::LowerLeft, {0.85f, 0.92f, 1.0f, 1.0f});

    engine::Button& button = engine::createButton(
        scene, root, "Press Button",
        engine::UiPlace::at(showroom::kButtonAnchor, showroom::kButtonSize, showroom::kButtonOffset), "Press",
        showroom::kButtonColor, {0.12f, 0.08f, 0.05f, 1.0f});
    // Binds the method directly, without going through the operation table.
    button.onClick.subscribe(&hud, &ShowroomHud::OnButtonPressed);
}

}  // namespace

void buildShowroom(engine::Scene& scene) {
    buildStage(scene);
    buildHud(scene);
}

}  // namespace courier::content
