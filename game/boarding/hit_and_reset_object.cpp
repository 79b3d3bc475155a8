/*
 * Remembers the prop's pose at creation, and on a hit by the player runs one coroutine that adds a
 * rigid body, pushes it, waits, removes the body and restores the pose. isResetting spans that
 * whole run and keeps a second hit from adding another body.
 */
#include "game/boarding/hit_and_reset_object.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/contracts/scene_names.h"

void HitAndResetObject::onCreate() {
    originalPosition = transform().position();
    originalRotation = transform().rotation();
    if (!MeshCol)
        for (engine::Collider* c : object().getComponents<engine::Collider>())
            if (!c->isTrigger()) {
                MeshCol = c;
                break;
            }
}

void HitAndResetObject::onTriggerBegin(engine::Collider& other) {
    if (isResetting) return;
    engine::RigidBody* body = other.attachedRigidBody();
    // A character may consist of several colliders under one body, so the tag is read from the
    // body's object when there is one.
    const engine::SceneObject& hitter = body ? body->object() : other.object();
    if (hitter.tag() != tags::kPlayer) return;
    launch(ActivatePhysics());
    PlayHitSound();
}

void HitAndResetObject::PlayHitSound() {
    if (!hitSound) return;
    if (auto* audio = engine().system<engine::AudioSystem>())
        audio->playClipAtPoint(hitSound, transform().position());
}

engine::Routine HitAndResetObject::ActivatePhysics() {
    isResetting = true;
    auto& body = object().addComponent<engine::RigidBody>();
    body.setInterpolation(engine::Interpolation::Interpolate);
    body.setCollisionDetection(engine::CollisionDetection::Continuous);
    body.setMass(0.1f);
    rb = &body;
    glm::vec3 dir{0.0f};
    if (engine::Camera* cam = engine::Camera::main(engine())) {
        const glm::vec3 d = transform().position() - cam->transform().position();
        // Normalizing a zero-length vector would give NaN, so a prop at the camera's position gets
        // no sideways push.
        if (glm::length(d) >= 0.00001f) dir = glm::normalize(d);
    }
    // With a level dir the impulse is 2 along it and 0.6 up, about 2.09 in all; at mass 0.1 that
    // is a speed of about 21. Without a direction only the upward 0.6 remains, a speed of 6.
    body.addForce((dir + glm::vec3(0.0f, 1.0f, 0.0f) * 0.3f) * 2.0f, engine::ForceMode::Impulse);
    if (engine::Collider* c = MeshCol.get()) c->setEnabled(true);
    co_await engine::waitGameTime(0.7);
    if (engine::RigidBody* b = rb.get()) b->setMass(2.0f);
    co_await engine::waitGameTime(kResetWait);
    // The body is looked up again after each wait, since it may have been destroyed in the
    // meantime.
    if (engine::RigidBody* b = rb.get()) {
        b->setVelocity(glm::vec3(0.0f));
        b->setAngularVelocity(glm::vec3(0.0f));
        engine().destroy(*b);
    }
    rb.reset();
    transform().setPositionAndRotation(originalPosition, originalRotation);
    if (engine::Collider* c = MeshCol.get()) c->setEnabled(false);
    // Cleared last, so hits count again only once the prop is back in place.
    isResetting = false;
}
