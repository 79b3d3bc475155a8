/*
 * Keeps a body's settings and passes them on to its Bullet body. Setters store the value first,
 * then either write it straight into Bullet or report the change through
 * PhysicsWorld::bodyChanged. Getters read the live body while there is one and otherwise fall back
 * to the stored fields or the transform, so a body outside the world still answers. Several
 * methods use world_ after testing only native_, so native_ must never be set while world_ is
 * null.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/natives.h"
#include "engine/physics/physics_world.h"

namespace engine {

using detail::toBt;
using detail::toGlm;

RigidBody::RigidBody() = default;

// The world may still refer to this body, so it is taken out before its memory goes.
RigidBody::~RigidBody() {
    if (world_) world_->removeBody(*this);
}

void RigidBody::componentActivated() {
    PhysicsWorld::get(engine()).addBody(*this);
}

void RigidBody::componentDeactivated() {
    if (world_) world_->removeBody(*this);
}

void RigidBody::componentDestroyed() {
    if (world_) world_->removeBody(*this);
}

// ---- configuration ----

void RigidBody::setMass(float kg) {
    // The floor keeps the ratio below and f / mass_ in addForce finite. Bullet would also treat a
    // mass of zero as a static body.
    const float m = std::max(kg, 1e-7f);
    if (m == mass_) return;
    // Going from 2 kg to 6 kg gives a ratio of 3, so a computed inertia of 1 about an axis becomes
    // 3. An inertia set by hand is left as it is.
    const float ratio = m / mass_;
    mass_ = m;
    if (!native_) return;
    detail::BodyNative& n = *native_;
    if (n.inWorld && !n.dirty && !isKinematic_) {
        // In place: the shape and the centre of mass stay; inertia scales with the mass.
        if (!inertiaSet_) n.inertia *= ratio;
        n.body->setMassProps(mass_, toBt(n.inertia));
        // setMassProps changes only the local inverse inertia. Without this call, torques would
        // still go through the old world-space tensor.
        n.body->updateInertiaTensor();
        n.body->activate(true);
    } else {
        world_->bodyChanged(*this);
    }
}

void RigidBody::setDrag(float d) {
    // A negative drag would bring the divisor 1 + drag · dt below one and speed the body up. The
    // value is only stored here; Bullet is not told.
    drag_ = std::max(0.0f, d);
}
void RigidBody::setAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
}

void RigidBody::setUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    // Bullet does not move a sleeping body, so without this one that gains gravity would stay
    // hanging where it slept.
    wakeUp();
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (!native_) return;
    if (!kinematic) {
        // A released body starts from rest, not with the speed its scripted motion implied.
        native_->body->setLinearVelocity(btVector3(0, 0, 0));
        native_->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    world_->bodyChanged(*this);
}

void RigidBody::setConstraints(Freeze f) {
    constraints_ = f;
    if (!native_) return;
    // Bullet scales motion per world axis by these factors: with only PositionY frozen the linear
    // factor is (1, 0, 1).
    native_->body->setLinearFactor(toBt(linearFactor()));
    detail::setAngularFactor(*native_->body, angularFactor());
}

void RigidBody::setInterpolation(Interpolation i) {
    interpolation_ = i;
}

void RigidBody::setCollisionDetection(CollisionDetection mode) {
    if (mode == collisionDetection_) return;
    collisionDetection_ = mode;
    if (world_) world_->bodyChanged(*this);
}

void RigidBody::setMaxAngularVelocity(float w) {
    maxAngularVelocity_ = std::max(0.0f, w);
}

void RigidBody::setSleepThresholds(float linear, float angular) {
    sleepLinear_ = std::max(0.0f, linear);
    sleepAngular_ = std::max(0.0f, angular);
    if (native_) native_->body->setSleepingThresholds(sleepLinear_, sleepAngular_);
}

glm::vec3 RigidBody::linearFactor() const {
    return {any(constraints_ & Freeze::PositionX) ? 0.0f : 1.0f,
            any(constraints_ & Freeze::PositionY) ? 0.0f : 1.0f,
            any(constraints_ & Freeze::PositionZ) ? 0.0f : 1.0f};
}

glm::vec3 RigidBody::angularFactor() const {
    return {any(constraints_ & Freeze::RotationX) ? 0.0f : 1.0f,
            any(constraints_ & Freeze::RotationY) ? 0.0f : 1.0f,
            any(constraints_ & Freeze::RotationZ) ? 0.0f : 1.0f};
}

glm::vec3 RigidBody::centerOfMass() const {
    // A value set by hand wins. Otherwise the one held with the native body is used, or the
    // object's origin when there is no native body.
    if (comSet_) return comLocal_;
    return native_ ? native_->com : glm::vec3(0.0f);
}

void RigidBody::setCenterOfMass(const glm::vec3& local) {
    comSet_ = true;
    comLocal_ = local;
    if (world_) world_->bodyChanged(*this);
}

void RigidBody::resetCenterOfMass() {
    comSet_ = false;
    if (world_) world_->bodyChanged(*this);
}

glm::vec3 RigidBody::worldCenterOfMass() const {
    if (native_ && native_->inWorld) return toGlm(native_->body->getCenterOfMassPosition());
    // Outside the world the point is built from the pose: origin (0, 2, 0), no rotation and a
    // local centre of (0, 0.5, 0) give (0, 2.5, 0).
    return position() + rotation() * centerOfMass();
}

glm::vec3 RigidBody::inertiaTensor() const {
    if (inertiaSet_) return inertia_;
    return native_ ? native_->inertia : glm::vec3(1.0f);
}

void RigidBody::setInertiaTensor(const glm::vec3& diagonal) {
    inertiaSet_ = true;
    // Bullet reads a zero inertia as infinite, which would stop the body from turning about that
    // axis; the floor prevents that.
    inertia_ = glm::max(diagonal, glm::vec3(1e-7f));
    if (!native_) return;
    detail::BodyNative& n = *native_;
    if (n.inWorld && !n.dirty && !isKinematic_) {
        n.inertia = inertia_;
        n.body->setMassProps(mass_, toBt(inertia_));
        n.body->updateInertiaTensor();
    } else {
        world_->bodyChanged(*this);
    }
}

void RigidBody::resetInertiaTensor() {
    inertiaSet_ = false;
    // setInertiaTensor may have overwritten the native inertia with the set diagonal, so the
    // computed one cannot be restored from here and the world is told instead.
    if (world_) world_->bodyChanged(*this);
}

// ---- pose ----

glm::vec3 RigidBody::position() const {
    if (native_ && native_->inWorld) return native_->objectPose().position;
    return transform().position();
}

glm::quat RigidBody::rotation() const {
    if (native_ && native_->inWorld) return native_->objectPose().rotation;
    return transform().rotation();
}

void RigidBody::setPosition(const glm::vec3& p) {
    // The rotation comes from the physics pose when the body is in the world. The transform may
    // hold an interpolated one, and writing that back would turn the body slightly.
    const glm::quat q = rotation();
    transform().setPositionAndRotation(p, q);
    if (world_) world_->teleport(*this, p, q);
}

void RigidBody::setRotation(const glm::quat& q) {
    const glm::vec3 p = position();
    transform().setPositionAndRotation(p, q);
    if (world_) world_->teleport(*this, p, q);
}

void RigidBody::movePosition(const glm::vec3& p) {
    // Only the target is recorded here, and a second call before it is used replaces it. Position
    // and rotation have separate flags, so either can be given alone.
    if (isKinematic_ && native_) {
        native_->hasMovePosition = true;
        native_->movePosition = p;
        return;
    }
    setPosition(p);
}

void RigidBody::moveRotation(const glm::quat& q) {
    if (isKinematic_ && native_) {
        native_->hasMoveRotation = true;
        native_->moveRotation = glm::normalize(q);
        return;
    }
    setRotation(q);
}

RigidBody::Pose RigidBody::interpolatedPose() const {
    if (!native_ || !native_->inWorld) return {transform().position(), transform().rotation()};
    const detail::BodyNative& n = *native_;
    if (interpolation_ != Interpolation::Interpolate) return n.current;
    // The clamp keeps the result between the two steps, never beyond them. With a = 0.25, a body
    // that went from x = 2 to x = 4 is drawn at x = 2.5.
    const float a = std::clamp(engine().time().interpolation, 0.0f, 1.0f);
    // A body that did not turn (most of them, every step) needs no slerp.
    const glm::quat& q0 = n.previous.rotation;
    const glm::quat& q1 = n.current.rotation;
    const bool turned = q0.w != q1.w || q0.x != q1.x || q0.y != q1.y || q0.z != q1.z;
    return {glm::mix(n.previous.position, n.current.position, a), turned ? glm::slerp(q0, q1, a) : q0};
}

// ---- velocity ----

glm::vec3 RigidBody::velocity() const {
    return native_ ? toGlm(native_->body->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const glm::vec3& v) {
    if (!native_) {
        velocity_ = v;
        return;
    }
    native_->body->setLinearVelocity(toBt(v));
    // Setting zero does not wake the body, so code that stops it again and again does not keep it
    // from sleeping.
    if (v != glm::vec3(0.0f)) wakeUp();
}

glm::vec3 RigidBody::angularVelocity() const {
    return native_ ? toGlm(native_->body->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    if (!native_) {
        angularVelocity_ = w;
        return;
    }
    native_->body->setAngularVelocity(toBt(w));
    if (w != glm::vec3(0.0f)) wakeUp();
}

glm::vec3 RigidBody::getPointVelocity(const glm::vec3& worldPoint) const {
    // For a body at rest but spinning at (0, 2, 0), a point 1 m along +x from the centre of mass
    // moves at (0, 0, -2).
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// ---- forces ----

void RigidBody::addForce(const glm::vec3& f, ForceMode mode) {
    if (!native_ || isKinematic_) return;
    detail::BodyNative& n = *native_;
    // Force and Acceleration add up in a pending sum, while Impulse and VelocityChange alter the
    // velocity at once, so velocity() shows them right away. On a 2 kg body a Force of 10 adds 5
    // m/s² and an Impulse of 10 adds 5 m/s. The mass is divided out now, so a later setMass does
    // not rescale what was already added.
    switch (mode) {
        case ForceMode::Force:
            n.pendingAcceleration += f / mass_;
            break;
        case ForceMode::Acceleration:
            n.pendingAcceleration += f;
            break;
        case ForceMode::Impulse:
            n.body->setLinearVelocity(n.body->getLinearVelocity() + toBt(f / mass_));
            break;
        case ForceMode::VelocityChange:
            n.body->setLinearVelocity(n.body->getLinearVelocity() + toBt(f));
            break;
    }
    if (f != glm::vec3(0.0f)) wakeUp();
}

void RigidBody::addRelativeForce(const glm::vec3& f, ForceMode mode) {
    addForce(rotation() * f, mode);
}

void RigidBody::addTorque(const glm::vec3& t, ForceMode mode) {
    if (!native_ || isKinematic_) return;
    detail::BodyNative& n = *native_;
    // Force and Impulse turn through the inertia; Acceleration and VelocityChange ignore it, as
    // they ignore the mass.
    const glm::vec3 throughInertia = toGlm(n.body->getInvInertiaTensorWorld() * toBt(t));
    // The timing is split as in addForce: the first two modes wait in the pending sum, the last
    // two change the spin immediately.
    switch (mode) {
        case ForceMode::Force:
            n.pendingAngularAcceleration += throughInertia;
            break;
        case ForceMode::Acceleration:
            n.pendingAngularAcceleration += t;
            break;
        case ForceMode::Impulse:
            n.body->setAngularVelocity(n.body->getAngularVelocity() + toBt(throughInertia));
            break;
        case ForceMode::VelocityChange:
            n.body->setAngularVelocity(n.body->getAngularVelocity() + toBt(t));
            break;
    }
    if (t != glm::vec3(0.0f)) wakeUp();
}

void RigidBody::addRelativeTorque(const glm::vec3& t, ForceMode mode) {
    addTorque(rotation() * t, mode);
}

void RigidBody::addForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint, ForceMode mode) {
    if (!native_ || isKinematic_) return;
    addForce(f, mode);
    // The torque is lever arm × force: (0, 0, 10) applied 1 m along +x from the centre of mass
    // gives (0, -10, 0). Passing the same mode keeps both parts consistent, so the modes that
    // ignore mass also ignore inertia.
    addTorque(glm::cross(worldPoint - worldCenterOfMass(), f), mode);
}

// ---- sleeping ----

bool RigidBody::isSleeping() const {
    // A body that Bullet has merely marked as ready to sleep does not count yet.
    return native_ && native_->inWorld && native_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
    // The forced form also activates kinematic bodies, and it restarts the timer that leads to
    // sleep.
    if (native_) native_->body->activate(true);
}

void RigidBody::sleep() {
    if (!native_ || isKinematic_) return;
    // The motion is cleared first, so the body does not carry on with its old speed when something
    // wakes it.
    native_->body->setLinearVelocity(btVector3(0, 0, 0));
    native_->body->setAngularVelocity(btVector3(0, 0, 0));
    native_->body->setActivationState(ISLAND_SLEEPING);
}

std::vector<Collider*> RigidBody::colliders() const {
    std::vector<Collider*> out;
    if (!native_) return out;
    out = native_->parts;
    out.insert(out.end(), native_->triggers.begin(), native_->triggers.end());
    return out;
}

}  // namespace engine
