#pragma once
// Up to three timed nitro bursts on a hold button, each followed by a cooldown; the charges come
// back as soon as the burst that used the last one ends. A burst shows a flame at the bike and
// eases every bike camera back. The speed multiplier is offered for display; the drive ignores it.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/log/log.h"
#include "game/bike/charged_timer.h"

namespace engine {
class ParticleEmitter;
class VirtualCamera;
}  // namespace engine
class UiButton_VLM_Kit;
class VelmoraBikeController;
class CameraController;

class NitroSystem : public engine::Behaviour {
  public:
    engine::Ref<UiButton_VLM_Kit> NitroButton;
    std::string nitroParticleTemplate;  // engine template name; empty for none
    float nitroDuration = 5.0f;
    float nitroCooldown = 3.0f;
    float nitroSpeedMultiplier = 1.5f;
    float cameraDistanceOffset = -2.0f;
    float cameraLerpSpeed = 5.0f;
    engine::Ref<VelmoraBikeController> bikeController;
    engine::Ref<CameraController> cameraController;

  private:
    bool isNitroActive = false;
    bool isNitroOnCooldown = false;
    float nitroTimer = 0.0f;
    float cooldownTimer = 0.0f;
    int nitroCount = 3;

  public:
    static constexpr int MAX_NITRO_COUNT = 3;

  private:
    engine::Ref<engine::ParticleEmitter> nitroParticles;
    float originalCameraDistance = 0.0f;
    // Per camera of the rig: the camera when it has a follow stage.
    std::vector<engine::Ref<engine::VirtualCamera>> cameraTransposers;

  public:
    void onStart() override;
    void onFrame() override;

    bool IsNitroActive() const { return isNitroActive; }
    float GetNitroSpeedMultiplier() const { return isNitroActive ? nitroSpeedMultiplier : 1.0f; }
    int GetNitroCount() const { return nitroCount; }
    bool IsNitroOnCooldown() const { return isNitroOnCooldown; }
    float GetNitroFill01() const;
    engine::ParticleEmitter* particles() const { return nitroParticles.get(); }

  private:
    ChargedTimer charges() {
        return {isNitroActive, isNitroOnCooldown, nitroTimer, cooldownTimer, nitroCount, MAX_NITRO_COUNT};
    }
    void activate();
    void deactivate();
    void easeCameras(float dt);
    engine::log::Once warned_;
};
