/*
 * Holds the settings of a joint and passes changes on to the physics world, which does the Bullet
 * work. Activation registers the joint; deactivation, destruction or the destructor takes it out,
 * whichever comes first, since removal clears the world pointer. The setters just mark the joint,
 * and the constraint is rebuilt at the world's next flush.
 */
#include "engine/physics/joint.h"

#include <algorithm>

#include "engine/physics/detail/natives.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

Joint::Joint() = default;

Joint::~Joint() {
    if (world_) world_->removeJoint(*this);
}

void Joint::componentActivated() {
    PhysicsWorld::get(engine()).addJoint(*this);
}

void Joint::componentDeactivated() {
    if (world_) world_->removeJoint(*this);
}

void Joint::componentDestroyed() {
    if (world_) world_->removeJoint(*this);
}

void Joint::changed() {
    if (world_) world_->jointChanged(*this, true);
}

void Joint::setType(Type t) {
    type_ = t;
    changed();
}

void Joint::setConnectedBody(RigidBody* body) {
    connected_ = body;
    hasConnected_ = body != nullptr;
    changed();
}

void Joint::setAnchor(const glm::vec3& local) {
    anchor_ = local;
    changed();
}

void Joint::setAxis(const glm::vec3& local) {
    // A near-zero axis has no direction to normalize, so X stands in; (0, 2, 0) becomes (0, 1, 0).
    axis_ = glm::length(local) > 1e-6f ? glm::normalize(local) : glm::vec3(1, 0, 0);
    changed();
}

void Joint::setBallLimits(float swing, float twist) {
    swingLimit_ = std::clamp(swing, 0.0f, 180.0f);
    twistLimit_ = std::clamp(twist, 0.0f, 180.0f);
    // Passing false keeps the captured rest pose.
    if (world_) world_->jointChanged(*this, false);
}

void Joint::setEnableCollision(bool on) {
    enableCollision_ = on;
    if (world_) world_->jointChanged(*this, false);
}

bool Joint::connected() const {
    return native_ && native_->constraint && native_->inWorld;
}

}  // namespace engine
