/*
 * Ties a collider component to its physics world: activation adds it, while deactivation,
 * destruction and the destructor remove it if world_ is set. Setters that affect the shape store
 * the value and then report it through shapeChanged(); the material setters only store.
 */
#include "engine/physics/collider.h"

#include "engine/core/scene_object.h"
#include "engine/physics/detail/natives.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->removeCollider(*this);
}

void Collider::componentActivated() {
    PhysicsWorld::get(engine()).addCollider(*this);
}

void Collider::componentDeactivated() {
    if (world_) world_->removeCollider(*this);
}

void Collider::componentDestroyed() {
    if (world_) world_->removeCollider(*this);
}

void Collider::shapeChanged() {
    // Without a world the new value is just kept in its field.
    if (world_) world_->colliderChanged(*this);
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setMaterial(const PhysicsMaterial& m) {
    material_ = m;
}
void Collider::setFriction(float f) {
    material_.friction = f < 0.0f ? 0.0f : f;
}
void Collider::setBounciness(float b) {
    material_.bounciness = b < 0.0f ? 0.0f : (b > 1.0f ? 1.0f : b);
}

RigidBody* Collider::attachedRigidBody() const {
    if (!native_) return nullptr;
    // The recorded owner counts only while neither flag is set; otherwise it may name a body from
    // before a change.
    if (!native_->ownerDirty && !native_->shapeDirty)
        return native_->owner ? native_->owner->component : nullptr;
    // Not resolved yet: the nearest active body above, as the next step will find it.
    for (SceneObject* o = &object(); o; o = o->parent())
        if (RigidBody* b = o->getComponent<RigidBody>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

glm::vec3 Collider::worldCenter() const {
    return transform().transformPoint(center_);
}

}  // namespace engine
