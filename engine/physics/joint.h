#pragma once
// Ties the RigidBody on this object to another body (or to the world): ragdoll limbs, hinged
// props. The anchor and axis are in this object's local space and are taken as they stand when
// the joint first connects; the two objects' relative pose at that moment is the rest pose.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct JointNative;
}

class Joint final : public Component {
  public:
    enum class Type {
        Fixed,  // no relative motion
        Hinge,  // turns freely about `axis` only
        Ball,   // swings within a cone around `axis` and twists about it (limbs)
    };

    Joint();
    ~Joint() override;

    Type type() const { return type_; }
    void setType(Type t);
    // The other body; null ties this body to a fixed point in the world.
    RigidBody* connectedBody() const { return connected_.get(); }
    void setConnectedBody(RigidBody* body);
    const glm::vec3& anchor() const { return anchor_; }
    void setAnchor(const glm::vec3& local);
    const glm::vec3& axis() const { return axis_; }
    void setAxis(const glm::vec3& local);
    // Ball: the largest swing away from the axis and twist about it, in degrees.
    void setBallLimits(float swingDegrees, float twistDegrees);
    // Whether the two bodies still collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);

    // True while the constraint acts in the world.
    bool connected() const;

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

  private:
    friend class PhysicsWorld;
    void changed();

    Type type_ = Type::Ball;
    Ref<RigidBody> connected_;
    bool hasConnected_ = false;  // a body was named: once it is gone the joint stays broken
    glm::vec3 anchor_{0.0f};
    glm::vec3 axis_{1.0f, 0.0f, 0.0f};
    float swingLimit_ = 45.0f, twistLimit_ = 30.0f;
    bool enableCollision_ = false;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<detail::JointNative> native_;
};

}  // namespace engine
