/*
 * Builds the studio stage of the menus and the bike or rider shown on it. buildStage makes the
 * camera first, because the fog range and the starting turn of the table are both worked out from
 * the view, and returns the camera and the turning node. The two showpiece builders only hang a
 * model under the parent they are given, so that node has to exist before they are called. The
 * bike is also repainted after it is built, by swapping materials that match the model's own
 * paint.
 */
#include "content/scenes/menu_showpieces.h"

#include <cmath>
#include <string>

#include "content/models/bike_model.h"
#include "content/models/rider.h"
#include "content/ui/menu_style.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_environment.h"
#include "game/contracts/scene_names.h"
#include "game/menus/menu_turntable.h"

namespace courier::content::menu {

namespace {

engine::MaterialPtr lit(glm::vec4 color, float gloss) {
    auto m = engine::Material::create(engine::Shader::Lit, color);
    m->setFloat("_Glossiness", gloss);
    return m;
}

engine::SceneObject& shape(engine::Scene& s, const char* name, engine::SceneObject* parent,
                           engine::MeshPtr mesh, engine::MaterialPtr material, glm::vec3 position) {
    auto& o = s.create(name, parent);
    o.transform().setLocalPosition(position);
    o.addComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

}  // namespace

Stage buildStage(engine::Scene& s, const glm::vec3& focus, float distance, float height, float screenShift,
                 float fieldOfView) {
    Stage stage;
    // Used for both the clear colour and the fog; if the two differed, the far floor would show an
    // edge against the background.
    const glm::vec3 sky = glm::vec3(palette::skyBottom) * 1.6f;
    auto& cam = s.create(names::kMainCamera);
    cam.setTag(tags::kMainCamera);
    auto& c = cam.addComponent<engine::Camera>();
    c.fieldOfView = fieldOfView;
    c.clearColor = glm::vec4(sky, 1.0f);
    c.skyGradient = false;
    // Looking from the front-left down at the piece; the shift slides the whole view sideways.
    const glm::vec3 eye = focus + glm::vec3(0.0f, height, distance);
    // With the eye straight out along +Z this comes to (-1, 0, 0). It needs a distance other than
    // zero: looking straight down, the cross product has no length and normalising it gives NaN.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), focus - eye));
    // Eye and aim point move by the same offset, so the viewing angle stays as it was; moving just
    // one of them would swing the camera.
    cam.transform().setPosition(eye + right * screenShift);
    cam.transform().lookAt(focus + right * screenShift);
    stage.camera = &cam;

    auto& sun = s.create("Sun");
    sun.transform().setPosition({-4.0f, 7.0f, 5.0f});
    sun.transform().lookAt({0.0f, 0.0f, 0.0f});
    auto& light = sun.addComponent<engine::DirectionalLight>();
    light.color = {1.0f, 0.95f, 0.88f};
    light.intensity = 1.2f;
    light.shadowStrength = 0.7f;

    auto& env = s.create("Environment").addComponent<engine::RenderEnvironment>();
    env.settings.ambientSky = {0.42f, 0.50f, 0.68f};
    env.settings.ambientGround = {0.18f, 0.17f, 0.20f};
    env.settings.fogFromSky = false;
    env.settings.fogColor = sky;
    // Measured from the camera, so the piece stays clear of fog: at distance 5 it runs from 7 to
    // 19, well short of the floor's rim, 40 from the origin.
    env.settings.fogStart = distance + 2.0f;
    env.settings.fogEnd = distance + 14.0f;
    env.settings.shadowDistance = 20.0f;

    shape(s, "Floor", nullptr, engine::primitives::plane(80.0f, 80.0f),
          lit({0.10f, 0.14f, 0.24f, 1.0f}, 0.0f), {0.0f, 0.0f, 0.0f});
    auto& table = s.create("Turntable");
    shape(s, "Plinth", &table, engine::primitives::cylinder(1.65f, 0.12f, 64),
          lit({0.20f, 0.26f, 0.40f, 1.0f}, 0.5f), {0.0f, 0.06f, 0.0f});
    shape(s, "PlinthRim", &table, engine::primitives::cylinder(1.72f, 0.06f, 64),
          engine::Material::create(engine::Shader::Unlit, palette::primary), {0.0f, 0.03f, 0.0f});
    // The disc and its rim are siblings of this node, so they stay still while the pieces turn.
    // Its height of 0.12 is the top of the plinth, which puts a model's zero level on the disc.
    auto& spin = s.create("Showpieces", &table);
    spin.transform().setLocalPosition({0.0f, 0.12f, 0.0f});
    spin.addComponent<MenuTurntable>();
    // The pieces face +Z: turn the table so they start facing the camera, not their back to it.
    const glm::vec3 toCamera = cam.transform().position() - focus;
    // atan2(x, z) is the yaw that carries +Z towards the camera, and it includes the sideways
    // shift: distance 5 and shift 1 give (-1, 5), about -11 degrees.
    spin.transform().setLocalRotation(
        engine::math::angleAxis(glm::degrees(std::atan2(toCamera.x, toCamera.z)), engine::math::worldUp()));
    stage.turntable = &spin;
    return stage;
}

engine::SceneObject& buildBikeShowpiece(engine::Scene& s, engine::SceneObject& parent, const char* name,
                                        const glm::vec3& paint, bool withRider) {
    auto& root = s.create(name, &parent);
    // A bike reads best from three quarters in front: turned a little off the camera's line.
    root.transform().setLocalRotation(engine::math::angleAxis(-35.0f, engine::math::worldUp()));
    auto& lean = s.create("Lean", &root);
    BikeModelParts parts = buildBikeModel(lean, BikeModelDimensions{});
    // The model paints its body in one shared colour; the roster's livery replaces it.
    const glm::vec4 modelPaint{0.85f, 0.18f, 0.12f, 1.0f};
    // One material serves every matching slot of this bike.
    auto coat = lit(glm::vec4(paint, 1.0f), 0.65f);
    for (auto* r : lean.getComponentsInChildren<engine::MeshRenderer>(true)) {
        auto materials = r->sharedMaterials();
        bool changed = false;
        for (auto& m : materials)
            if (m && glm::all(glm::lessThan(glm::abs(m->color() - modelPaint), glm::vec4(1e-3f)))) {
                // The slot is pointed at the new coat instead of recolouring the old material,
                // which would also tint whatever else shares it. Matching goes by colour, within
                // 0.001 on each channel, so modelPaint must follow the model's paint or nothing is
                // replaced.
                m = coat;
                changed = true;
            }
        if (changed) r->setSharedMaterials(std::move(materials));
    }
    if (parts.rider) parts.rider->setActive(withRider);
    return root;
}

// Adds no turn of its own, so the figure keeps the heading of its parent, unlike the bike.
engine::SceneObject& buildRiderShowpiece(engine::Scene& s, engine::SceneObject& parent, const char* name,
                                         const RiderLook& look) {
    auto& root = s.create(name, &parent);
    buildRiderFigure(s, &root, look);
    return root;
}

}  // namespace courier::content::menu
