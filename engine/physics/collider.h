#pragma once
// Base of every collision shape component. A collider on an object that has (or sits below) an
// active RigidBody is part of that body's compound shape; otherwise it is static scenery.
// Trigger colliders report overlaps (onTriggerBegin/Persist/End) and never push anything.
//
// Sizes are in the object's local units and follow its world scale. Changing a size, the
// centre, the trigger flag or the material takes effect at the next fixed step (or the next
// query, whichever comes first).
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct ColliderNative;
struct ShapeBuild;
}  // namespace detail

// Surface response. Two touching colliders use the mean of their values.
struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0: no bounce, 1: keeps all its speed
};

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    const PhysicsMaterial& material() const { return material_; }
    void setMaterial(const PhysicsMaterial& m);
    float friction() const { return material_.friction; }
    float bounciness() const { return material_.bounciness; }
    void setFriction(float f);
    void setBounciness(float b);

    // The active body this collider moves with, or null for static scenery and inactive colliders.
    RigidBody* attachedRigidBody() const;
    // World position of center().
    glm::vec3 worldCenter() const;

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

    // Subclasses call this when their size changes.
    void shapeChanged();

  private:
    friend class PhysicsWorld;
    // The shape at a world scale, centred on center() (the world adds the offset). `forDynamicBody`
    // asks for a shape a moving body can use (mesh colliders fall back to their convex hull).
    virtual detail::ShapeBuild makeShape(const glm::vec3& scale, bool forDynamicBody) const = 0;
    // Volume at a world scale, for weighting the centre of mass of a compound body.
    virtual float volume(const glm::vec3& scale) const = 0;

    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;
    PhysicsMaterial material_;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<detail::ColliderNative> native_;
};

}  // namespace engine
