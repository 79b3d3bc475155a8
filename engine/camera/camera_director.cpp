/*
 * Each frame this updates the live virtual cameras, picks the best one and writes its state to the
 * real camera, mixed with a stored starting view while a blend runs. The starting view stays
 * fixed, but the target is read afresh each frame, so a blend follows a moving camera.
 */
#include "engine/camera/camera_director.h"

#include "engine/camera/camera_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"

namespace engine {
namespace {
// Slope is zero at both ends; t = 0.25 gives 0.0625 x 2.5, about 0.156.
float easeInOut(float t) {
    t = math::clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

float CameraDirector::blendWeight() const {
    if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
    return easeInOut(blendElapsed_ / blendDuration_);
}

void CameraDirector::onPostFrame() {
    Camera* camera = getComponent<Camera>();
    if (!camera) {
        log::warnOnce(warnings_, "camera", "CameraDirector: Camera missing on '{}'", object().name());
        return;
    }
    auto* system = engine().system<CameraSystem>();
    if (!system) return;  // no virtual camera has ever gone live
    const Time& time = engine().time();
    const float dt = ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    system->updateLive(dt);

    VirtualCamera* best = system->best();
    if (!best) {
        // driving_ stays set, so the next live camera is blended to from where the real one was
        // left. A pending cut is dropped.
        active_.reset();
        blending_ = false;
        cutPending_ = false;
        return;
    }
    Transform& self = transform();
    if (best != active_.get()) {
        // The first camera ever shown is cut to: there is nothing sensible to blend from.
        if (cutPending_ || !driving_ || defaultBlend <= 0.0f) {
            blending_ = false;
        } else {
            // Taken from the real camera, not the previous virtual one, so a change in mid-blend
            // goes on from the view on screen without a jump.
            from_ = {self.position(), self.rotation(), camera->fieldOfView};
            blending_ = true;
            blendElapsed_ = 0.0f;
            blendDuration_ = defaultBlend;
        }
        active_ = best;
    } else if (cutPending_) {
        blending_ = false;
    }
    cutPending_ = false;
    driving_ = true;

    CameraState shown = best->state();
    if (blending_) {
        blendElapsed_ += dt;
        float w = blendWeight();
        shown.position = from_.position * (1.0f - w) + shown.position * w;
        shown.rotation = math::slerp(from_.rotation, shown.rotation, w);
        shown.fieldOfView = from_.fieldOfView * (1.0f - w) + shown.fieldOfView * w;
        // Tested after the mix: the last step has its weight clamped to 1 and lands exactly on the
        // target.
        if (blendElapsed_ >= blendDuration_) blending_ = false;
    }
    self.setPositionAndRotation(shown.position, shown.rotation);
    camera->fieldOfView = shown.fieldOfView;
}

}  // namespace engine
