#pragma once
// The pose of a transform inside one of its ancestors, kept while nothing between the two moves.
// The bike's wheel mounts sit under pivots that turn at most once a frame while the body moves
// every step: reading them through the body's pose skips rebuilding the chain between.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Transform;
}

struct WorldPose {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    glm::vec3 position() const { return glm::vec3(matrix[3]); }
    glm::vec3 up() const { return rotation * glm::vec3(0.0f, 1.0f, 0.0f); }
    // A point given in this pose's frame, summed in the order Transform uses for its children.
    glm::vec3 transformPoint(const glm::vec3& p) const {
        return glm::vec3(matrix[0]) * p.x + glm::vec3(matrix[1]) * p.y + glm::vec3(matrix[2]) * p.z +
               glm::vec3(matrix[3]);
    }
};

class BodyRelativePose {
  public:
    // World pose of `t`, through `ancestor`'s. Its pose inside `ancestor` is composed again from
    // the local poses between only when one of them changed since the last read.
    WorldPose read(const engine::Transform& t, const engine::Transform& ancestor);
    // Only the world position, the same as read(t, ancestor).position() for less work.
    glm::vec3 position(const engine::Transform& t, const engine::Transform& ancestor);

  private:
    bool holds(const engine::Transform& t, const engine::Transform& ancestor) const;
    WorldPose through(const engine::Transform& ancestor) const;

    const engine::Transform* t_ = nullptr;
    const engine::Transform* ancestor_ = nullptr;
    unsigned long version_ = 0;  // t's version less the ancestor's: what lies between them
    glm::mat4 inAncestor_{1.0f};
    glm::quat rotationInAncestor_{1.0f, 0.0f, 0.0f, 0.0f};
};
