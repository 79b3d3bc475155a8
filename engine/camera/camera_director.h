#pragma once
// Sits on the real camera and, after every other onPostFrame hook, shows the best live virtual
// camera: when that changes it blends position, rotation and field of view over defaultBlend
// seconds (easing in and out); cut() makes the next change instant, as cutscenes want. With no
// live virtual camera the real camera is left where it is.
//
// Its onPostFrame runs in the engine's behaviour order; cameras whose follow targets move in
// their own onPostFrame should be created before the director so that they move first.
#include "engine/camera/virtual_camera.h"
#include "engine/core/behaviour.h"
#include "engine/log/log.h"

namespace engine {

class CameraDirector : public Behaviour {
  public:
    float defaultBlend = 2.0f;  // seconds
    // Blend and camera damping on real time, so they go on while the game is paused.
    bool ignoreTimeScale = false;

    void onPostFrame() override;

    VirtualCamera* activeCamera() const { return active_.get(); }
    bool isBlending() const { return blending_; }
    // Fraction of the current blend that has passed, eased; 1 when not blending.
    float blendWeight() const;
    // The next change of camera happens at once, and any blend that is running ends now.
    void cut() { cutPending_ = true; }

  private:
    Ref<VirtualCamera> active_;
    bool driving_ = false;
    bool blending_ = false;
    bool cutPending_ = false;
    log::Once warnings_;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    CameraState from_;
};

}  // namespace engine
