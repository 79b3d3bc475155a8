#pragma once
// A prop the player knocks over: entering its trigger volume (a body tagged "Player") gives it a
// light rigid body pushed away from the camera, then after 0.7 s a heavier one, and after a
// further 10 s of game time puts it back exactly where it stood, without the body. Hits during a
// knock-over are ignored; at time scale 0 the knock-over waits.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

class HitAndResetObject : public engine::Behaviour {
    glm::vec3 originalPosition{0.0f};
    glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool isResetting = false;
    engine::Ref<engine::RigidBody> rb;

  public:
    // The solid shape used while knocked over; the scene gives it, or the first non-trigger
    // collider of the object is taken.
    engine::Ref<engine::Collider> MeshCol;
    engine::AudioClipPtr hitSound;

    // Game seconds a knocked prop lies before it returns, after the first 0.7.
    static constexpr double kResetWait = 10.0;

    void onCreate() override;
    void onTriggerBegin(engine::Collider& other) override;

    engine::Routine ActivatePhysics();
    void PlayHitSound();

    bool resetting() const { return isResetting; }
    engine::RigidBody* body() const { return rb.get(); }
    glm::vec3 restPosition() const { return originalPosition; }
    glm::quat restRotation() const { return originalRotation; }
};
