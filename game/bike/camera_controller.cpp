/*
 * Each frame first serves a switch request, then turns the bike's speed into noise gains and a
 * field of view for the live camera alone. The lists filled in onStart run parallel to the camera
 * list, so one index picks a camera, its noise entry and its first targets. A change of camera or
 * of targets ends by zeroing the noise, and the next fast frame builds it up again. Missing
 * references are logged once per kind and the step concerned is skipped.
 */
#include "game/bike/camera_controller.h"

#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/contracts/scene_names.h"

namespace m = engine::math;

void CameraController::onCreate() {
    // The rig is authored under the bike but must not ride its lean and wheelie.
    transform().setParent(nullptr, true);
    // The easing starts from this value whatever minFOV is, so another minFOV is approached over
    // the first frames rather than jumped to.
    smoothFOV = 60.0f;
    if (VelmoraBikeController* bike = bikeController.get())
        object().setName(names::kCameraControllerPrefix +
                         RemovePrefix(bike->object().name(), names::kBikeNamePrefix));
    else
        reportOnce("bike", "no bike controller");
}

void CameraController::onStart() {
    const size_t n = cameras.size();
    // Sized in full before the loop, so a missing camera leaves a null in its slot and the later
    // indices still match.
    cameraNoise.assign(n, nullptr);
    initialCameraFollowTargets.assign(n, nullptr);
    initialCameraLookAtTargets.assign(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        engine::VirtualCamera* cam = cameras[i].get();
        if (!cam) {
            reportOnce("camera", "a camera of the rig is missing");
            continue;
        }
        // An index outside the list matches no camera and leaves the whole rig inactive until the
        // first switch.
        cam->object().setActive(int(i) == currentCameraIndex);
        if (cam->noise()) cameraNoise[i] = cam;
        // Taken here so that resetCameratarget can undo later calls of SetCameratarget; a target
        // changed before this point counts as the original.
        initialCameraFollowTargets[i] = cam->follow();
        initialCameraLookAtTargets[i] = cam->lookAt();
    }
}

void CameraController::onActivate() {
    if (UiButton_VLM_Kit* b = switchCameraButton.get()) {
        buttonToken_ = b->onButtonDown.subscribe([this] { onSwitchButtonDown(); });
        // Keeps the button that issued the token, so onDeactivate unsubscribes from that one even
        // if switchCameraButton has been reassigned since.
        subscribedButton_ = b;
    }
}

void CameraController::onDeactivate() {
    if (UiButton_VLM_Kit* b = subscribedButton_.get()) b->onButtonDown.unsubscribe(buttonToken_);
    subscribedButton_ = nullptr;
    // A press not yet served is dropped, or the camera would switch on the first frame after
    // reactivation.
    switchRequested_ = false;
}

void CameraController::onFrame() {
    const engine::Input& in = engine().input();
    // The three sources are joined, so key, pad and button together in one frame still advance by
    // one camera. An empty pad name is never looked up.
    if (in.keyPressed(switchCameraKey) || (!switchCameraPad.empty() && in.buttonPressed(switchCameraPad)) ||
        switchRequested_)
        SwitchCamera();
    switchRequested_ = false;

    VelmoraBikeController* bike = bikeController.get();
    if (!bike) {
        reportOnce("bike", "no bike controller");
        return;
    }
    // The length has no sign, so reversing or sliding counts as speed too.
    const float s = glm::length(bike->localBikeVelocity());
    if (s > speedThresholdForShake && bike->isActiveAndEnabled())
        updateShake(s);
    else if (isShaking)
        StopShake();
    // Runs after the switch, so a newly live camera gets the smoothed value in its first frame
    // instead of its own old one.
    updateFieldOfView(s, engine().time().deltaTime);
}

void CameraController::SwitchCamera() {
    const int n = int(cameras.size());
    if (n == 0) {
        reportOnce("camera", "no cameras to switch between");
        return;
    }
    if (engine::VirtualCamera* old = camera(currentCameraIndex)) old->object().setActive(false);
    // The second modulo brings a negative index into range: with three cameras, 2 goes to 0, and
    // -5 gives -4, then -1, then 2.
    currentCameraIndex = ((currentCameraIndex + 1) % n + n) % n;
    if (engine::VirtualCamera* now = camera(currentCameraIndex)) now->object().setActive(true);
    // The camera just left would otherwise keep its last gains and still be shaking when its turn
    // comes again.
    StopShake();
}

void CameraController::StopShake() {
    isShaking = false;
    for (auto& ref : cameraNoise)
        if (engine::VirtualCamera* cam = ref.get(); cam && cam->noise()) {
            cam->noise()->amplitudeGain = 0.0f;
            cam->noise()->frequencyGain = 0.0f;
        }
}

void CameraController::SetCameratarget(engine::Transform* follow, engine::Transform* lookAt) {
    // One null is accepted and passed on to the cameras; only a call with neither target is
    // refused.
    if (!follow && !lookAt) {
        reportOnce("target", "no camera target given");
        return;
    }
    // Inactive cameras are retargeted as well, so switching during a crash stays on the same
    // target.
    for (auto& ref : cameras)
        if (engine::VirtualCamera* cam = ref.get()) {
            cam->setFollow(follow);
            cam->setLookAt(lookAt);
        }
    StopShake();
}

void CameraController::resetCameratarget() {
    for (size_t i = 0; i < cameras.size(); ++i)
        if (engine::VirtualCamera* cam = cameras[i].get()) {
            // A camera without a saved entry, because the list grew or onStart has not run, gets
            // null targets.
            cam->setFollow(i < initialCameraFollowTargets.size() ? initialCameraFollowTargets[i].get()
                                                                 : nullptr);
            cam->setLookAt(i < initialCameraLookAtTargets.size() ? initialCameraLookAtTargets[i].get()
                                                                 : nullptr);
        }
    StopShake();
}

std::string CameraController::RemovePrefix(std::string_view name, std::string_view prefix) {
    // substr stops at the end of a name shorter than the prefix, so the comparison just fails, and
    // remove_prefix runs only after a full match.
    if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
    return std::string(name);
}

const engine::OperationTable& CameraController::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<CameraController>()
            .add("SwitchCamera", &CameraController::SwitchCamera)
            .add("StopShake", &CameraController::StopShake)
            .add("resetCameratarget", &CameraController::resetCameratarget);
    return t;
}

void CameraController::updateShake(float speed) {
    // Set before the noise check: the flag tells that the speed is above the threshold, even when
    // the live camera has no noise stage.
    isShaking = true;
    engine::VirtualCamera* cam = size_t(currentCameraIndex) < cameraNoise.size()
                                     ? cameraNoise[size_t(currentCameraIndex)].get()
                                     : nullptr;
    if (!cam || !cam->noise()) return;
    const float maxSpeed = bikeController->bikeSettings.maxSpeed;
    // With a threshold of 50, a top speed of 150 and a speed of 100, t is 0.5, which gives an
    // amplitude of 0.6 and a frequency of 1.0 at the default settings. Equal limits would divide
    // by zero, so they give no shake.
    const float t = speedThresholdForShake == maxSpeed
                        ? 0.0f
                        : m::clamp01((speed - speedThresholdForShake) / (maxSpeed - speedThresholdForShake));
    cam->noise()->amplitudeGain = shakeAmplitude * t;
    cam->noise()->frequencyGain = shakeFrequency * t;
}

void CameraController::updateFieldOfView(float speed, float dt) {
    const float maxSpeed = bikeController->bikeSettings.maxSpeed;
    const float t = maxSpeed == 0.0f ? 0.0f : m::clamp01(speed / maxSpeed);
    const float target = minFOV + (maxFOV - minFOV) * t;
    // The clamp keeps a long frame from overshooting: 0.02 s times 5 closes a tenth of the gap,
    // while 0.5 s would give 2.5 and lands on the target instead.
    smoothFOV += (target - smoothFOV) * m::clamp01(dt * FOV_smoother);
    if (engine::VirtualCamera* cam = camera(currentCameraIndex)) cam->fieldOfView = smoothFOV;
}

engine::VirtualCamera* CameraController::camera(int index) const {
    // The sign is tested first because a negative index cast to size_t would become a huge number.
    return index >= 0 && size_t(index) < cameras.size() ? cameras[size_t(index)].get() : nullptr;
}

void CameraController::reportOnce(std::string_view key, const char* what) {
    engine::log::warnOnce(warnings_, key, "{}: {} on '{}'", className(), what, object().name());
}
