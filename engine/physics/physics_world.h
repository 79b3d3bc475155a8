#pragma once
// The rigid-body world: one per engine, stepped once per fixed step with exactly one Bullet
// substep of the fixed length, so stepped runs are deterministic.
//
// Each fixed step (after the behaviours' onFixedStep):
//  1. pending changes: new, removed and resized colliders and bodies, transforms moved by game
//     code (teleports; kinematic targets), layers;
//  2. forces, gravity and drag, v = (v + a·dt) / (1 + drag·dt), and axis locks; then one
//     simulation step;
//  3. moving bodies write their pose to their transforms;
//  4. contacts and trigger overlaps are collected once per collider pair and delivered (Ends,
//     then Begins and Persists): onContactBegin/Persist/End and onTriggerBegin/Persist/End go
//     to the behaviours on both colliders' objects and on the objects holding their bodies.
// Contacts need a moving (non-kinematic) body on one side, trigger overlaps any body on one
// side. A collider that is deactivated or destroyed while touching ends its pairs at once: the
// other side gets its End exactly once, while the collider is still valid; objects torn down
// together (a destroyed hierarchy, a scene switch) owe each other nothing.
//
// Interpolation: the transform of an interpolating body holds the physics pose during fixed
// steps and onFrame. In the animation phase the world moves it to the pose between the last two
// steps (by Time::interpolation), so onPostFrame (cameras) and rendering see smooth motion, and
// puts it back at the start of the next frame. Game code that moves such a transform itself
// wins: the world then leaves it alone.
//
// Queries see the poses of the last step; colliders added, removed or resized since are applied
// first. syncTransforms() also takes in transforms moved since the step.
//
// Components find the world with PhysicsWorld::get(engine), which adds it on first use. Add it
// up front (the app does) when objects may be created from inside another system's hook: a
// system added while the engine walks its systems would change the list under it.
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/physics/physics_types.h"

class btConvexShape;

namespace engine {

class Collider;
class Joint;
class RigidBody;

class PhysicsWorld final : public EngineSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's world, added on first use.
    static PhysicsWorld& get(Engine& engine);

    // ---- settings ----
    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);
    // Whether objects on the two layers collide (and overlap triggers). All pairs do by default.
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;
    // Solver iterations per step (10 by default).
    void setSolverIterations(int n);

    // ---- queries (against the poses of the last step) ----
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kMaxQueryDistance, LayerMask mask = kAllLayers,
                                      TriggerInteraction triggers = TriggerInteraction::Ignore);
    // Every collider along the ray, nearest first (one hit per collider).
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kMaxQueryDistance, LayerMask mask = kAllLayers,
                                       TriggerInteraction triggers = TriggerInteraction::Ignore);
    // Sweeps a sphere of `radius` from origin; distance is how far its centre travelled.
    std::optional<RaycastHit> sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                         float maxDistance = kMaxQueryDistance, LayerMask mask = kAllLayers,
                                         TriggerInteraction triggers = TriggerInteraction::Ignore);
    // Sweeps a capsule whose cap centres are point1 and point2 (a standing character).
    std::optional<RaycastHit> capsuleCast(const glm::vec3& point1, const glm::vec3& point2, float radius,
                                          const glm::vec3& direction, float maxDistance = kMaxQueryDistance,
                                          LayerMask mask = kAllLayers,
                                          TriggerInteraction triggers = TriggerInteraction::Ignore);
    // Every collider that overlaps the sphere, each once, in the world's order.
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, LayerMask mask = kAllLayers,
                                         TriggerInteraction triggers = TriggerInteraction::Ignore);
    // Applies pending changes and transforms moved by game code now, instead of at the next step.
    void syncTransforms();

    // Counters for tests and the debug overlay.
    size_t bodyCount() const;
    size_t colliderCount() const;
    size_t touchingPairCount() const;

    static constexpr float kMaxQueryDistance = 100000.0f;

    // ---- engine hooks ----
    SystemOrder order() const override { return SystemOrder::Physics; }
    // Puts back the simulated poses of bodies that were shown interpolated last frame.
    void beginFrame(Engine& engine) override;
    // Steps the world, then delivers the step's contacts and triggers.
    void fixedStep(Engine& engine, float dt) override;
    // Shows interpolated bodies between the last two steps, so cameras and drawing see smooth motion.
    void afterFrame(Engine& engine, float dt) override;

    struct Impl;

  private:
    friend class Collider;
    friend class Joint;
    friend class RigidBody;
    void restoreSimulatedPoses();
    void showInterpolatedPoses();
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void bodyChanged(RigidBody& b);  // mass, kinematic switch, centre of mass, locks...
    void teleport(RigidBody& b, const glm::vec3& p, const glm::quat& q);
    std::optional<RaycastHit> sweep(btConvexShape& shape, const glm::vec3& origin, const glm::quat& rotation,
                                    const glm::vec3& direction, float maxDistance, LayerMask mask,
                                    TriggerInteraction triggers);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void jointChanged(Joint& j, bool reframe);

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
