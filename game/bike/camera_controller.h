#pragma once
// The bike's camera rig: several virtual cameras, one live at a time, cycled by a key or a hold
// button. The live camera's field of view widens with speed, and it shakes above a speed.
// Others retarget the whole rig (a crash ragdoll) and put it back.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/input/key.h"
#include "engine/log/log.h"
#include "game/bike/transform_ref.h"

namespace engine {
class VirtualCamera;
}  // namespace engine
class VelmoraBikeController;
class UiButton_VLM_Kit;

class CameraController : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::VirtualCamera>> cameras;
    engine::Ref<VelmoraBikeController> bikeController;
    float speedThresholdForShake = 50.0f;
    float shakeAmplitude = 1.2f;
    float shakeFrequency = 2.0f;
    engine::Key switchCameraKey = engine::Key::C;
    std::string switchCameraPad = "Back";  // gamepad button ("" for none)
    engine::Ref<UiButton_VLM_Kit> switchCameraButton;
    float minFOV = 60.0f;
    float maxFOV = 80.0f;
    float FOV_smoother = 5.0f;

  private:
    std::vector<engine::Ref<engine::VirtualCamera>> cameraNoise;  // the camera when it has a noise stage

  public:
    int currentCameraIndex = 0;

  private:
    bool isShaking = false;
    std::vector<TransformRef> initialCameraFollowTargets;
    std::vector<TransformRef> initialCameraLookAtTargets;
    float smoothFOV = 60.0f;

  public:
    void onCreate() override;
    void onStart() override;
    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;

    // Activates the next camera (wrapping) and stops the shake.
    void SwitchCamera();
    // Zeroes the noise of every camera.
    void StopShake();
    // Points every camera at these targets, then stops the shake.
    void SetCameratarget(engine::Transform* follow, engine::Transform* lookAt);
    // Gives every camera back the targets it had at start, then stops the shake.
    void resetCameratarget();
    // The name without the prefix when it starts with it, else the name unchanged.
    static std::string RemovePrefix(std::string_view name, std::string_view prefix);

    bool shaking() const { return isShaking; }
    float smoothedFieldOfView() const { return smoothFOV; }

    const engine::OperationTable& operations() const override;

  private:
    void updateShake(float speed);
    void updateFieldOfView(float speed, float dt);
    engine::VirtualCamera* camera(int index) const;
    void onSwitchButtonDown() { switchRequested_ = true; }
    // Logs "ClassName: what on 'object'" the first time a missing reference of this kind is met.
    void reportOnce(std::string_view key, const char* what);

    bool switchRequested_ = false;
    int buttonToken_ = 0;
    engine::Ref<UiButton_VLM_Kit> subscribedButton_;
    engine::log::Once warnings_;  // by the kind of reference: bike, camera, target
};
