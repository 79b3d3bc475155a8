#pragma once
// A simulated body. The colliders on its object and on the objects below it (up to the next
// RigidBody) make up its shape. Its transform holds the physics pose during fixed steps and
// onFrame; with interpolation on, the world moves it to the interpolated pose for onPostFrame
// and rendering, and back at the start of the next frame (see PhysicsWorld).
//
// Moving the transform of a non-kinematic body teleports it at the next step (its velocity is
// kept). A kinematic body follows its transform (or movePosition/moveRotation) with the velocity
// that motion implies, so it pushes the bodies in its way and nothing pushes it.
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;
class PhysicsWorld;
namespace detail {
struct BodyNative;
}

enum class CollisionDetection {
    Discrete,    // poses are checked once per step: thin walls can be skipped at speed
    Continuous,  // the motion of each step is swept, so a fast body stops at a thin wall
};

class RigidBody final : public Component {
  public:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    RigidBody();
    ~RigidBody() override;

    // ---- configuration ----
    float mass() const { return mass_; }
    void setMass(float kg);  // clamped to at least 1e-7
    // Linear drag: each step velocity *= 1 / (1 + drag · dt). Angular drag alike for the spin.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    // Locks of world axes: frozen position axes keep their velocity at zero, frozen rotation
    // axes their spin.
    Freeze constraints() const { return constraints_; }
    void setConstraints(Freeze f);
    Interpolation interpolation() const { return interpolation_; }
    void setInterpolation(Interpolation i);
    CollisionDetection collisionDetection() const { return collisionDetection_; }
    void setCollisionDetection(CollisionDetection mode);
    // The spin is clamped to this many radians per second (7 by default, as rigid-body games expect).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radiansPerSecond);
    // Below both speeds for two seconds the body sleeps; zero keeps it awake for ever.
    void setSleepThresholds(float linear, float angular);

    // Centre of mass in the body's local frame (metres along its axes, scale not applied).
    // Computed from the colliders (uniform density) until set.
    glm::vec3 centerOfMass() const;
    void setCenterOfMass(const glm::vec3& local);
    void resetCenterOfMass();
    glm::vec3 worldCenterOfMass() const;
    // Diagonal inertia about the centre of mass, in the body's axes; computed until set.
    glm::vec3 inertiaTensor() const;
    void setInertiaTensor(const glm::vec3& diagonal);
    void resetInertiaTensor();

    // ---- pose ----
    // The physics pose of the object's origin (not the interpolated one).
    glm::vec3 position() const;
    glm::quat rotation() const;
    // Teleports at once, keeping the velocity; the transform follows.
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    // Kinematic: moves there during the next step, pushing what is in the way. Otherwise the
    // same as setPosition / setRotation.
    void movePosition(const glm::vec3& p);
    void moveRotation(const glm::quat& q);
    // The pose to draw: between the last two steps' poses by the engine's interpolation fraction
    // when interpolating, else the physics pose.
    Pose interpolatedPose() const;

    // ---- velocity ----
    glm::vec3 velocity() const;  // of the centre of mass, metres per second
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // world axes, radians per second
    void setAngularVelocity(const glm::vec3& w);
    // Velocity of a world point moving with the body (linear plus spin about the centre of mass).
    glm::vec3 getPointVelocity(const glm::vec3& worldPoint) const;

    // ---- forces (ignored by kinematic bodies; they wake a sleeping body) ----
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    // Off the centre of mass a force also turns the body.
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);

    // ---- sleeping ----
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    // The colliders that make up the shape (solid ones, then triggers), as of the last step.
    std::vector<Collider*> colliders() const;

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

  private:
    friend class PhysicsWorld;
    glm::vec3 linearFactor() const;
    glm::vec3 angularFactor() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    Freeze constraints_ = Freeze::None;
    Interpolation interpolation_ = Interpolation::None;
    CollisionDetection collisionDetection_ = CollisionDetection::Discrete;
    float maxAngularVelocity_ = 7.0f;
    float sleepLinear_ = 0.1f;
    float sleepAngular_ = 0.1f;
    bool comSet_ = false;
    glm::vec3 comLocal_{0.0f};
    bool inertiaSet_ = false;
    glm::vec3 inertia_{1.0f};
    // Kept while the body is not in the world, so deactivating and reactivating keeps the motion.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<detail::BodyNative> native_;
};

}  // namespace engine
