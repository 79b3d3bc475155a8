/*
 * Works out one camera's view for a frame. updateState takes the pose from the transform, moves it
 * by the follow stage, lets the collision stage pull it in, turns it to the look-at target, writes
 * it back and lays the noise over state_ alone. velocity_, unblocked_ and lastTarget_ carry the
 * damping from one update to the next, and snap_ makes an update ignore it. Going live takes a new
 * activation number, requests a snap and enters the camera in the CameraSystem.
 */
#include "engine/camera/virtual_camera.h"

#include <cmath>
#include <limits>

#include "engine/camera/camera_noise.h"
#include "engine/camera/camera_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {
namespace {
Transform* transformOf(const Ref<SceneObject>& ref) {
    SceneObject* o = ref.get();
    return o ? &o->transform() : nullptr;
}
}  // namespace

void VirtualCamera::setFollow(Transform* target) {
    // The owning object is kept, and follow() asks it for its transform on each call; null clears
    // the target. No snap is requested here, so a damped camera glides to the new target unless
    // snap() is called.
    followTarget_ = target ? &target->object() : nullptr;
}
void VirtualCamera::setFollow(SceneObject* target) {
    followTarget_ = target;
}
Transform* VirtualCamera::follow() const {
    return transformOf(followTarget_);
}
void VirtualCamera::setLookAt(Transform* target) {
    lookAtTarget_ = target ? &target->object() : nullptr;
}
void VirtualCamera::setLookAt(SceneObject* target) {
    lookAtTarget_ = target;
}
Transform* VirtualCamera::lookAt() const {
    return transformOf(lookAtTarget_);
}

VirtualCamera::FollowStage& VirtualCamera::addFollowStage() {
    // An existing stage is returned with its settings untouched.
    if (!follow_) follow_.emplace();
    return *follow_;
}

VirtualCamera::CollisionStage& VirtualCamera::addCollision() {
    if (!collision_) {
        collision_.emplace();
        // unblocked_ may date from an earlier collision stage, so damping must start again from
        // the transform.
        unblockedKnown_ = false;
    }
    return *collision_;
}

VirtualCamera::NoiseStage& VirtualCamera::addNoise() {
    if (!noise_) noise_.emplace();
    return *noise_;
}

void VirtualCamera::componentActivated() {
    CameraSystem& system = CameraSystem::of(engine());
    activation_ = system.nextActivation();
    snap_ = true;
    system.add(*this);
}

void VirtualCamera::componentDeactivated() {
    if (auto* s = engine().system<CameraSystem>()) s->remove(*this);
}

void VirtualCamera::componentDestroyed() {
    if (auto* s = engine().system<CameraSystem>()) s->remove(*this);
}

void VirtualCamera::updateState(float dt) {
    const long frame = engine().time().frameCount;
    // A second pass in the same frame would damp twice and advance the noise twice.
    if (updatedFrame_ == frame) return;
    updatedFrame_ = frame;

    Transform& self = transform();
    glm::vec3 position = self.position();
    if (Transform* target = follow(); target && follow_) {
        // Damping follows the unblocked path, so a wall does not leave the camera lagging behind;
        // a target that jumped since the last update (a teleport, a ride after a walk) is landed
        // on, as a sweep from its new place towards the old view would meet every wall between.
        bool jumped = false;
        // The transform holds the pulled-in position, so damping resumes from unblocked_ instead.
        // Without a collision stage there is no jump test, and a teleported target is caught up by
        // damping.
        if (collision_ && unblockedKnown_) {
            position = unblocked_;
            jumped = glm::distance(target->position(), lastTarget_) > collision_->jumpDistance;
        }
        if (collision_) lastTarget_ = target->position();
        // For a target turned 180 degrees about the vertical, the default (0, 2, -5) becomes (0,
        // 2, 5); in world space it stays as it is.
        glm::vec3 offset =
            follow_->worldSpace ? follow_->followOffset : target->rotation() * follow_->followOffset;
        glm::vec3 wanted = target->position() + offset;
        if (snap_ || jumped || follow_->positionDamping <= 0.0f) {
            position = wanted;
            // Speed left from before the jump would carry the next damped update past the target.
            velocity_ = glm::vec3(0.0f);
        } else {
            position = math::smoothDamp(position, wanted, velocity_, follow_->positionDamping,
                                        std::numeric_limits<float>::infinity(), dt);
        }
        if (collision_) {
            unblocked_ = position;
            unblockedKnown_ = true;
            position = collision_->resolve(engine(), target->position() + collision_->pivotOffset, position,
                                           snap_ || jumped ? 0.0f : dt);
        }
    }
    glm::quat rotation = self.rotation();
    if (Transform* target = lookAt()) {
        glm::vec3 toTarget = target->position() - position;
        if (math::normalize(toTarget) != glm::vec3(0.0f)) {
            glm::quat wanted = math::lookRotation(toTarget, math::worldUp());
            // The share turned is 1 - exp(-dt / rotationDamping): with damping 0.5 and dt 0.1 it
            // is about 0.18, and after 0.5 seconds about 63% of the angle is gone, whatever the
            // frame rate.
            if (snap_ || rotationDamping <= 0.0f)
                rotation = wanted;
            else if (dt > 0.0f)
                rotation = math::slerp(rotation, wanted, 1.0f - std::exp(-dt / rotationDamping));
        }
    }
    snap_ = false;
    // Written before the noise is added, as the next update starts from this transform and would
    // otherwise damp the shake as well.
    self.setPositionAndRotation(position, rotation);

    state_.position = position;
    state_.rotation = rotation;
    state_.fieldOfView = fieldOfView;
    if (noise_) {
        NoiseStage& n = *noise_;
        // Time is accumulated already scaled, so changing the frequency alters the pace without a
        // jump in the curve.
        noiseTime_ += dt * n.frequency * n.frequencyGain;
        if (n.amplitudeGain != 0.0f) {
            glm::vec3 move, turn;
            for (int axis = 0; axis < 3; ++axis) {
                // Channels 0 to 2 move and 3 to 5 turn, so no two axes shake in step.
                move[axis] = gradientNoise(noiseTime_, n.seed, std::uint32_t(axis));
                turn[axis] = gradientNoise(noiseTime_, n.seed, std::uint32_t(axis + 3));
            }
            state_.position += rotation * (move * n.positionAmplitude * n.amplitudeGain);
            state_.rotation =
                glm::normalize(rotation * math::quatFromEuler(turn * n.rotationAmplitude * n.amplitudeGain));
        }
    }
}

}  // namespace engine
