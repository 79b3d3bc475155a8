/*
 * Runs the nitro burst from button to cooldown and shows it with a flame and a camera pull.
 * onStart gathers the rig's cameras and spawns the flame; each frame then lets the button start a
 * burst, counts the burst and the cooldown down, and eases the cameras. The ChargedTimer built by
 * charges() holds references to this object's fields, so the getters and the gauge see its changes
 * at once. The camera list is copied at start, so cameras added to the rig later are not eased.
 */
#include "game/bike/nitro_system.h"

#include <algorithm>

#include "engine//camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/render/particle_emitter.h"
#include "game/bike/camera_controller.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "game/bike/velmora_bike_controller.h"

namespace m = engine::math;

void NitroSystem::onStart() {
    cameraTransposers.clear();
    if (CameraController* cams = cameraController.get()) {
        for (const auto& cam : cams->cameras)
            cameraTransposers.emplace_back(cam && cam->followStage() ? cam.get() : nullptr);
        // The first camera's distance is the resting distance for the whole rig: easeCameras pulls
        // every held camera towards it.
        if (!cams->cameras.empty() && cams->cameras.front() && cams->cameras.front()->followStage())
            originalCameraDistance = cams->cameras.front()->followStage()->followOffset.z;
    }
    VelmoraBikeController* bike = bikeController.get();
    if (nitroParticleTemplate.empty() || !bike) {
        engine::log::warnOnce(warned_, "particles",
                              "{}: no nitro particle template or bike on '{}'; no flame", className(),
                              object().name());
        return;
    }
    // Under the heading node rather than the body, which never turns: the flame points backwards.
    engine::Transform* heading = bike->bikeReferences.Rotator.get();
    engine::SceneObject* flame = engine().spawn(nitroParticleTemplate, {}, glm::quat(1, 0, 0, 0),
                                                heading ? &heading->object() : &bike->object());
    if (!flame) return;  // spawn has logged it
    flame->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    flame->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    nitroParticles = flame->getComponentInChildren<engine::ParticleEmitter>(true);
    if (engine::ParticleEmitter* p = nitroParticles.get())
        p->stop();
    else
        engine::log::warnOnce(warned_, "particles-component", "{}: the nitro template has no particle effect",
                              className());
}

void NitroSystem::onFrame() {
    const float dt = engine().time().deltaTime;
    ChargedTimer charge = charges();
    UiButton_VLM_Kit* button = NitroButton.get();
    // A button held through the cooldown starts the next burst as soon as the charge is ready; no
    // new press is needed.
    if (button && button->isPressed && charge.ready()) activate();
    // Comes before coolDown(), so the frame that ends a burst already takes its dt off the new
    // cooldown.
    if (isNitroActive && charge.runDown(dt)) deactivate();
    charge.coolDown(dt);
    easeCameras(dt);
}

float NitroSystem::GetNitroFill01() const {
    return ChargedTimer::fill01(isNitroActive, isNitroOnCooldown, nitroTimer, nitroDuration, cooldownTimer,
                                nitroCooldown);
}

void NitroSystem::activate() {
    charges().start(nitroDuration);
    if (engine::ParticleEmitter* p = nitroParticles.get()) p->play();
    engine::log::info("Nitro activated! Remaining nitros: {}", nitroCount);
}

void NitroSystem::deactivate() {
    if (engine::ParticleEmitter* p = nitroParticles.get()) p->stop();
    // Three bursts take the count 3, 2, 1, 0; the end of the third refills it, though the cooldown
    // must still pass.
    if (charges().end(nitroCooldown)) engine::log::info("Nitro Reset");
}

void NitroSystem::easeCameras(float dt) {
    if (cameraTransposers.empty()) return;
    const float target = originalCameraDistance + (isNitroActive ? cameraDistanceOffset : 0.0f);
    // With speed 5 and dt 0.02, k is 0.1 and a tenth of the gap closes; the clamp keeps a long
    // frame from overshooting.
    const float k = m::clamp01(dt * cameraLerpSpeed);
    for (const auto& cam : cameraTransposers) {
        engine::VirtualCamera* c = cam.get();
        if (!c || !c->followStage()) continue;
        float& z = c->followStage()->followOffset.z;
        z += (target - z) * k;
    }
}
