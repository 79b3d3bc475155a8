#pragma once
// The bike's tyre effects, a part of VelmoraBikeController: how much each tyre slides, and what
// that shows and sounds like (skid marks, rear-tyre smoke, the skid loop). It reads the ride's
// state after the frame's steps; the ride never reads it.
#include "engine/core/object.h"
#include "engine/log/log.h"

namespace engine {
class ParticleEmitter;
}
class SkidmarkController;
class VelmoraBikeController;
struct WorldPose;

class BikeTyreEffects {
  public:
    explicit BikeTyreEffects(VelmoraBikeController& host) : host_(host) {}

    // Spawns the skid-mark builder and the smoke under the rear mount, from the bike's templates.
    void setUpTyreEffects();
    // From the mounts' world poses, after the ride's frame steps.
    void CalculateWheelSlips(const WorldPose& front, const WorldPose& rear);
    void UpdateSkidmarks();
    void UpdateTireSmoke();
    void UpdateSkidSound();

    SkidmarkController* skidmarkController() const { return skidmarkController_.get(); }

  private:
    friend struct VelmoraBikeControllerProbe;  // tests read the slips

    VelmoraBikeController& host_;
    engine::Ref<SkidmarkController> skidmarkController_;
    engine::Ref<engine::ParticleEmitter> tireSmoke_ps;
    float forwardSlip_frontWheel = 0.0f;
    float forwardSlip_rearWheel = 0.0f;
    float sideSlip_frontWheel = 0.0f;
    float sideSlip_rearWheel = 0.0f;
    float TotalSlip_frontWheel = 0.0f;
    float TotalSlip_rearWheel = 0.0f;
    int skidmarkIndexFront = -1;
    int skidmarkIndexRear = -1;
    engine::log::Once warned_;  // missing templates already logged, by kind
};
