#pragma once
// The Bullet side of colliders and bodies. Internal to engine/physics.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/physics/rigid_body.h"

namespace engine {
class Behaviour;
class Collider;
}  // namespace engine

namespace engine::detail {

struct BodyNative;

// The behaviours on one object, re-read only when its component list changes (a new last
// component, or the old last one gone).
struct ReceiverCache {
    size_t count = size_t(-1);
    const void* last = nullptr;
    std::weak_ptr<char> lastLife;
    std::vector<Ref<Behaviour>> list;
};

// A built shape, the shapes it owns and whatever shared data it points into (a mesh's tree).
struct ShapeBuild {
    btCollisionShape* shape = nullptr;  // the one to collide with
    std::vector<std::unique_ptr<btCollisionShape>> owned;
    std::shared_ptr<void> keepAlive;

    static ShapeBuild own(std::unique_ptr<btCollisionShape> s) {
        ShapeBuild b;
        b.shape = s.get();
        b.owned.push_back(std::move(s));
        return b;
    }
};

// User pointer of every collision object in the world.
struct ObjectTag {
    Collider* collider = nullptr;  // static and trigger objects; null for a body's own object
    BodyNative* body = nullptr;    // the body this object is, or follows
    int layer = 0;
    bool trigger = false;
};

struct ColliderNative {
    std::uint32_t id = 0;  // stable serial for pair keys and ordering
    size_t slot = 0;       // index in the world's collider list
    ShapeBuild shape;
    glm::vec3 shapeScale{-1.0f};
    bool shapeForDynamic = false;
    bool shapeDirty = true;
    bool ownerDirty = true;
    // Own collision object (static scenery and triggers); parts live in their body's shape.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    ObjectTag tag;
    BodyNative* owner = nullptr;
    bool isPart = false;
    unsigned long version = 0;                             // transform version when last synced
    btTransform localInBody = btTransform::getIdentity();  // part: collider centre in the body's frame
    float volume = 0.0f;
    ReceiverCache receivers;  // of the collider's object
};

struct BodyNative final : public btMotionState {
    std::uint32_t id = 0;
    RigidBody* component = nullptr;
    ObjectTag tag;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<Collider*> parts;     // solid colliders, in compound child order
    std::vector<Collider*> triggers;  // trigger colliders that follow the body
    bool inWorld = false;
    bool dirty = true;  // parts, mass properties or flags need rebuilding
    bool dynamic = true;
    unsigned long version = 0;
    glm::vec3 com{0.0f};      // centre of mass in the body frame
    glm::vec3 inertia{1.0f};  // diagonal, about the centre of mass
    int depth = 0;            // hierarchy depth: parents write their pose before children
    // Kinematic target and pending move.
    btTransform target = btTransform::getIdentity();
    bool hasMovePosition = false, hasMoveRotation = false;
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Interpolation: the object poses after the last two steps.
    RigidBody::Pose previous, current;
    bool showingInterpolated = false;
    unsigned long interpolatedVersion = 0;
    // Force and Acceleration modes collect here and act during the next step.
    glm::vec3 pendingAcceleration{0.0f}, pendingAngularAcceleration{0.0f};
    // Velocities before the step, for contacts' relative velocity.
    glm::vec3 preLinear{0.0f}, preAngular{0.0f}, preCom{0.0f};
    ReceiverCache receivers;  // of the body's object

    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}

    // Object pose from the centre-of-mass transform Bullet holds, and back.
    RigidBody::Pose objectPose() const;
    btTransform comTransform(const glm::vec3& p, const glm::quat& q) const;
    Collider* partAt(int childIndex) const;
};

struct JointNative {
    std::unique_ptr<btTypedConstraint> constraint;
    bool inWorld = false;
    bool dirty = true;
    log::Once warnings;
    // The joint frame in each object's own frame, captured when it first connects.
    bool framesKnown = false;
    btTransform frameInA = btTransform::getIdentity(), frameInB = btTransform::getIdentity();
    BodyNative* a = nullptr;
    BodyNative* b = nullptr;
};

}  // namespace engine::detail
