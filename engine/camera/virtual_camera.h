#pragma once
// A candidate view for the real camera: where it would stand, where it would look and with what
// lens. Live while enabled on an active object; the CameraDirector on the real camera shows the
// live one with the highest priority (ties: the one that went live last).
//
// Stages are optional, as a rig's cameras differ: a follow stage keeps an offset to the follow
// target, a collision stage (with a follow stage) keeps the camera in front of anything between
// the target and it, a noise stage adds a procedural shake. Without a follow stage the camera stands where
// its own transform is; with a look-at target it turns towards it, otherwise it keeps its own
// rotation. The pose without noise is written back to the camera's transform.
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/camera_collision.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;
class Transform;

struct CameraState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
};

class VirtualCamera : public Component {
  public:
    struct FollowStage {
        // In the follow target's axes (its rotation, not its scale), or world axes.
        glm::vec3 followOffset{0.0f, 2.0f, -5.0f};
        bool worldSpace = false;
        // Seconds the camera takes to catch up with a moving target; 0 keeps it exactly on.
        float positionDamping = 0.0f;
    };
    struct CollisionStage : CameraCollision {
        // The sweep starts here, in world axes above the follow target (clear of the ground).
        glm::vec3 pivotOffset{0.0f, 1.0f, 0.0f};
    };
    struct NoiseStage {
        float amplitudeGain = 1.0f;
        float frequencyGain = 1.0f;
        glm::vec3 positionAmplitude{0.05f, 0.05f, 0.0f};  // metres at gain 1, camera axes
        glm::vec3 rotationAmplitude{1.0f, 1.0f, 0.5f};    // degrees about x, y, z at gain 1
        float frequency = 1.0f;                           // cycles per second at gain 1
        std::uint32_t seed = 0;
    };

    int priority = 10;
    float fieldOfView = 60.0f;  // vertical, degrees
    // Seconds to turn most of the way towards the look-at target; 0 turns at once.
    float rotationDamping = 0.0f;

    void setFollow(Transform* target);
    void setFollow(SceneObject* target);
    Transform* follow() const;
    void setLookAt(Transform* target);
    void setLookAt(SceneObject* target);
    Transform* lookAt() const;

    FollowStage* followStage() { return follow_ ? &*follow_ : nullptr; }
    const FollowStage* followStage() const { return follow_ ? &*follow_ : nullptr; }
    FollowStage& addFollowStage();
    void removeFollowStage() { follow_.reset(); }
    CollisionStage* collision() { return collision_ ? &*collision_ : nullptr; }
    const CollisionStage* collision() const { return collision_ ? &*collision_ : nullptr; }
    CollisionStage& addCollision();
    void removeCollision() { collision_.reset(); }
    NoiseStage* noise() { return noise_ ? &*noise_ : nullptr; }
    const NoiseStage* noise() const { return noise_ ? &*noise_ : nullptr; }
    NoiseStage& addNoise();
    void removeNoise() { noise_.reset(); }

    bool isLive() const { return isActiveAndEnabled(); }
    // Increases each time a camera goes live; the director breaks priority ties with it.
    unsigned long activation() const { return activation_; }

    // This frame's view, noise included. Updated by the director once a frame, after onPostFrame
    // hooks that ran before it; read it after the update.
    const CameraState& state() const { return state_; }
    void updateState(float dt);
    // The next update lands on the target without damping (after a teleport or a retarget).
    void snap() { snap_ = true; }

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

  private:
    std::optional<FollowStage> follow_;
    std::optional<CollisionStage> collision_;
    std::optional<NoiseStage> noise_;
    Ref<SceneObject> followTarget_;
    Ref<SceneObject> lookAtTarget_;
    CameraState state_;
    glm::vec3 velocity_{0.0f};
    glm::vec3 unblocked_{0.0f};  // the followed position before collision, which damping runs on
    glm::vec3 lastTarget_{0.0f};
    bool unblockedKnown_ = false;
    float noiseTime_ = 0.0f;
    bool snap_ = true;
    long updatedFrame_ = -1;
    unsigned long activation_ = 0;
};

}  // namespace engine
