/*
 * Mixes a stored view with the pose the camera has been given each frame, until the set time has
 * passed; a length_ of zero means idle.
 */
#include "game/boarding/camera_hand_over_blend.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

void CameraHandOverBlend::start(const glm::vec3& position, const glm::quat& rotation, float seconds) {
    from_ = position;
    fromRotation_ = rotation;
    elapsed_ = 0.0f;
    length_ = seconds > 0.0f ? seconds : 0.0f;
}

void CameraHandOverBlend::onPostFrame() {
    if (length_ <= 0.0f) return;
    // Unscaled time keeps the blend moving while the time scale is 0.
    elapsed_ += engine().time().unscaledDeltaTime;
    const float u = engine::math::clamp01(elapsed_ / length_);
    // Smoothstep weight, slow at both ends: a quarter of the way through, u = 0.25 gives w of
    // about 0.16. At u = 1 the driven pose is used unmixed.
    const float w = u * u * (3.0f - 2.0f * u);
    engine::Transform& t = transform();
    t.setPositionAndRotation(glm::mix(from_, t.position(), w),
                             engine::math::slerp(fromRotation_, t.rotation(), w));
    if (u >= 1.0f) length_ = 0.0f;
}
