/*
 * Supplies the bike's skid marks, tyre smoke and nitro flame as templates that the engine can
 * build by name. Registration hands over three builder functions; each creates its object in the
 * scene it is given and returns the root. Both particle emitters have playOnAwake off, so whoever
 * uses them has to start them.
 */
#include "content/bikes/bike_effects.h"

#include "engine/core/engine.h"
#include "engine/core/instance_of.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/particle_emitter.h"
#include "game/bike/skidmark_controller.h"

namespace courier::content {

namespace {

engine::MaterialPtr skidMaterial() {
    // Unlit and blended: the marks take their darkness from the vertex colour's alpha.
    const engine::MaterialPtr m = engine::perEngine([] {
        auto mat = engine::Material::create(engine::Shader::Transparent, {0.03f, 0.03f, 0.03f, 0.85f});
        mat->name = "Bike/Skidmarks";
        return mat;
    });
    return m;
}

engine::SceneObject& skidmarks(engine::Scene& s) {
    engine::SceneObject& o = s.create("Skidmarks");
    o.addComponent<SkidmarkController>().SkidmarkMaterial = skidMaterial();
    return o;
}

engine::SceneObject& tireSmoke(engine::Scene& s) {
    engine::SceneObject& o = s.create("TireSmoke");
    auto& p = o.addComponent<engine::ParticleEmitter>();
    p.playOnAwake = false;
    // At 40 particles a second living at most 1.6 s, about 64 are alive at once, well under the
    // cap of 160.
    p.emissionRate = 40.0f;
    p.maxParticles = 160;
    p.startLifetime = {0.9f, 1.6f};
    p.startSpeed = {0.4f, 1.2f};
    p.startSize = {0.35f, 0.6f};
    p.direction = {0.0f, 0.6f, -1.0f};
    p.spreadAngle = 35.0f;
    p.shapeRadius = 0.12f;
    p.gravity = -0.05f;  // warm smoke drifts up
    p.drag = 0.8f;
    // Each puff swells as it ages: one that starts at 0.5 goes from 0.3 to 1.3.
    p.sizeOverLife = engine::math::Curve{{0.0f, 0.6f}, {1.0f, 2.6f}};
    // Alpha reaches zero at the end of life, so puffs fade out instead of vanishing suddenly.
    p.colorOverLife =
        engine::Gradient{{0.0f, {0.92f, 0.92f, 0.92f, 0.55f}}, {1.0f, {0.8f, 0.8f, 0.8f, 0.0f}}};
    return o;
}

// The emitter sits on a child so that its offset to the exhaust survives when the root is placed.
// The root is what gets returned, so code that wants the emitter must look in its children.
engine::SceneObject& nitro(engine::Scene& s) {
    engine::SceneObject& o = s.create("NitroParticles");
    // From the exhaust's end, taken from the body's centre in the heading frame.
    engine::SceneObject& jet = s.create("NitroJet", &o);
    jet.transform().setLocalPosition({0.2f, -0.3f, -0.72f});
    auto& p = jet.addComponent<engine::ParticleEmitter>();
    p.playOnAwake = false;
    p.emissionRate = 90.0f;
    p.maxParticles = 200;
    // In world space, particles already emitted stay behind as the bike moves on, instead of being
    // carried along with it.
    p.simulationSpace = engine::ParticleEmitter::Space::World;
    p.startLifetime = {0.15f, 0.3f};
    p.startSpeed = {3.0f, 5.0f};
    p.startSize = {0.12f, 0.22f};
    p.direction = {0.0f, 0.1f, -1.0f};
    p.spreadAngle = 8.0f;
    p.startColor = {0.45f, 0.75f, 1.0f, 1.0f};
    p.sizeOverLife = engine::math::Curve{{0.0f, 1.0f}, {1.0f, 0.3f}};
    p.colorOverLife = engine::Gradient{{0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}, {1.0f, {0.6f, 0.3f, 1.0f, 0.0f}}};
    return o;
}

}  // namespace

void registerBikeEffectTemplates(engine::Engine& engine) {
    engine.addTemplate(kSkidmarksTemplate, skidmarks);
    engine.addTemplate(kTireSmokeTemplate, tireSmoke);
    engine.addTemplate(kNitroTemplate, nitro);
}

}  // namespace courier::content
