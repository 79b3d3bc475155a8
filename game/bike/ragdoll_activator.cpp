/*
 * Swaps between two states held in one flag: riding, and crashed with up to two spawned objects
 * that this class owns. Starting a crash spawns them, copies pose and motion from the bike,
 * switches the bike's object off and then raises an event; ending it undoes this and raises
 * another. The cameras are moved by handlers this class subscribes to its own events in onStart,
 * so they change only once the swap is done. The instances are destroyed here, at the end of a
 * crash or with the bike.
 */
#include "game/bike/ragdoll_activator.h"

#include "engine//animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/camera_controller.h"
#include "game/bike/velmora_bike_controller.h"

void RagdollActivator::onStart() {
    bikeRigidbody = object().getComponent<engine::RigidBody>();
    activatedToken_ = onRagdollActivated.subscribe([this] { setCameraTargetToRagdoll(); });
    reEnabledToken_ = onBikeReEnabled.subscribe([this] { resetCameratoBike(); });
}

void RagdollActivator::onDestroy() {
    // A crash left behind with its bike would lie in the street for ever.
    if (engine::SceneObject* o = bikeRagdollInstance.get()) engine().destroy(*o);
    // The ragdolls are spawned without the bike as parent, so destroying the bike would not take
    // them along.
    if (engine::SceneObject* o = characterRagdollInstance_.get()) engine().destroy(*o);
}

void RagdollActivator::ActivateRagdoll() {
    if (isRagdollActivated) return;
    VelmoraBikeController* bike = bikeController.get();
    engine::Transform* lean = bike ? bike->bikeReferences.LeanTransform.get() : nullptr;
    // Checked before anything changes, so a refused crash leaves the bike ridable and can be tried
    // again.
    if (!lean) {
        engine::log::warnOnce(warned_, "lean", "{}: no bike or LeanTransform on '{}'; no crash", className(),
                              object().name());
        return;
    }
    // From here on the crash goes ahead even if a template is missing: the bike is still switched
    // off, and ReEnableBike can end it.
    isRagdollActivated = true;
    // The pose of the lean pivot rather than of the root, so the wreck starts with the tilt the
    // bike had.
    const glm::vec3 at = lean->position();
    const glm::quat turn = lean->rotation();
    if (dummyBikeTemplate.empty())
        engine::log::warnOnce(warned_, "dummy", "{}: no crashed-bike template on '{}'", className(),
                              object().name());
    else
        bikeRagdollInstance = engine().spawn(dummyBikeTemplate, at, turn);
    if (characterRagdollTemplate.empty())
        engine::log::warnOnce(warned_, "ragdoll", "{}: no ragdoll template on '{}'", className(),
                              object().name());
    else
        characterRagdollInstance_ = engine().spawn(characterRagdollTemplate, at, turn);

    engine::SceneObject* ragdoll = characterRagdollInstance_.get();
    engine::Animator* ragdollAnimator =
        ragdoll ? ragdoll->getComponentInChildren<engine::Animator>(true) : nullptr;
    engine::Animator* rider = characterAnimator.get();
    if (ragdollAnimator && rider) {
        // Only world rotations are copied, so the ragdoll keeps its own bone positions and
        // proportions. A bone that either skeleton lacks is skipped.
        for (int b = 0; b < engine::kHumanBoneCount; ++b) {
            engine::Transform* from = rider->getBoneTransform(engine::HumanBone(b));
            engine::Transform* to = ragdollAnimator->getBoneTransform(engine::HumanBone(b));
            if (from && to) to->setRotation(from->rotation());
        }
    }
    // The velocities are handed over while the bike's object is still active, after the ragdoll
    // has taken its pose.
    if (engine::SceneObject* o = bikeRagdollInstance.get()) launchBodies(*o);
    if (ragdoll) launchBodies(*ragdoll);
    object().setActive(false);
    // Raised last, so handlers find the bike inactive and both instances in place;
    // setCameraTargetToRagdoll needs the ragdoll for its hips.
    onRagdollActivated.raise();
}

void RagdollActivator::launchBodies(engine::SceneObject& o) {
    engine::RigidBody* rb = bikeRigidbody.get();
    if (!rb) return;
    // Every body gets the same velocity and spin, so the parts set off together and come apart
    // only through the simulation. Without a rigid body on the bike they keep the motion they were
    // spawned with.
    for (engine::RigidBody* body : o.getComponentsInChildren<engine::RigidBody>(true)) {
        body->setVelocity(rb->velocity());
        body->setAngularVelocity(rb->angularVelocity());
    }
}

void RagdollActivator::ReEnableBike() {
    if (!isRagdollActivated) return;
    if (engine::SceneObject* o = bikeRagdollInstance.get()) engine().destroy(*o);
    if (engine::SceneObject* o = characterRagdollInstance_.get()) engine().destroy(*o);
    // Cleared by hand so that the accessors return null by the time onBikeReEnabled is raised.
    bikeRagdollInstance = nullptr;
    characterRagdollInstance_ = nullptr;
    object().setActive(true);
    if (VelmoraBikeController* bike = bikeController.get()) {
        // Puts back the riding state: throttle allowed, engine sound at its lowest pitch, no lean.
        // The root is not moved, so the bike resumes where it crashed.
        bike->canAccelerate = true;
        if (engine::AudioSource* s = bike->bikeAudio.engineSound.get()) s->setPitch(bike->bikeAudio.minPitch);
        if (engine::Transform* lean = bike->bikeReferences.LeanTransform.get())
            lean->setLocalRotation(glm::quat(1, 0, 0, 0));
    }
    // The crash only read the bike's velocities, so without this the bike could set off again at
    // the speed it crashed with.
    if (engine::RigidBody* rb = bikeRigidbody.get()) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
    // Cleared before the event, so a handler that asks crashed() gets false and may start a new
    // crash.
    isRagdollActivated = false;
    onBikeReEnabled.raise();
}

void RagdollActivator::ResetBike() {
    if (isRagdollActivated) ReEnableBike();
}

const engine::OperationTable& RagdollActivator::operations() const {
    static const engine::OperationTable t = engine::OperationTable::of<RagdollActivator>()
                                                .add("ActivateRagdoll", &RagdollActivator::ActivateRagdoll)
                                                .add("ReEnableBike", &RagdollActivator::ReEnableBike)
                                                .add("ResetBike", &RagdollActivator::ResetBike);
    return t;
}

// Relies on the instance made by ActivateRagdoll in the same call. Without an animator or hips the
// cameras keep their targets, and the crash itself goes on.
void RagdollActivator::setCameraTargetToRagdoll() {
    CameraController* cams = cameraController.get();
    engine::SceneObject* ragdoll = characterRagdollInstance_.get();
    engine::Animator* a = ragdoll ? ragdoll->getComponentInChildren<engine::Animator>(true) : nullptr;
    engine::Transform* hips = a ? a->getBoneTransform(engine::HumanBone::Hips) : nullptr;
    if (!cams || !hips) {
        engine::log::warnOnce(warned_, "hips", "{}: no camera rig or ragdoll hips on '{}'; cameras stay",
                              className(), object().name());
        return;
    }
    cams->SetCameratarget(hips, hips);
}

void RagdollActivator::resetCameratoBike() {
    // Goes back to the targets saved when the rig started, not to those in use just before the
    // crash.
    if (CameraController* cams = cameraController.get()) cams->resetCameratarget();
}
