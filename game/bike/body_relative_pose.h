#pragma once
// The world poses of the bike's two wheel mounts, kept inside the body while nothing between the
// body and the mounts moves. The mounts sit under pivots that turn at most once a frame while the
// body moves every step, and both hang from one chain (heading, wheelie, lean): that chain is
// composed once for the two of them, as rotation and offset, and the body's pose is applied last.
#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Transform;
}

struct WorldPose {
    glm::vec3 origin{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // False when a scaled link lies on the way: the pose is the transform's own world position
    // and rotation, and points below it are read from their own transforms.
    bool rigid = true;

    glm::vec3 position() const { return origin; }
    glm::vec3 up() const { return rotation * glm::vec3(0.0f, 1.0f, 0.0f); }
    // A point given in this pose's frame (only meaningful while rigid).
    glm::vec3 transformPoint(const glm::vec3& p) const { return origin + rotation * p; }
};

class WheelMountPoses {
  public:
    // World poses of both mounts, through the body's. Their poses inside the body are composed
    // again only when a local pose between changed since the last read.
    void read(const engine::Transform& front, const engine::Transform& rear, const engine::Transform& body,
              WorldPose& frontPose, WorldPose& rearPose);
    // Only the world positions, the same as read() gives, for less work.
    void positions(const engine::Transform& front, const engine::Transform& rear,
                   const engine::Transform& body, glm::vec3& frontPosition, glm::vec3& rearPosition);

  private:
    struct InBody {
        glm::vec3 offset{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // Brings the poses inside the body up to date; false when they cannot be held as rotation
    // and offset (a scaled link, or a mount outside the body).
    bool refresh(const engine::Transform& front, const engine::Transform& rear,
                 const engine::Transform& body);
    // refresh() for the usual model (see the .cpp); false leaves the general walk to it.
    bool refreshShared(const engine::Transform& front, const engine::Transform& rear,
                       const engine::Transform& body);
    // The body's world pose as rotation and offset; false when something above it is scaled.
    static bool bodyPose(const engine::Transform& body, InBody& pose);

    const engine::Transform* front_ = nullptr;
    const engine::Transform* rear_ = nullptr;
    const engine::Transform* body_ = nullptr;
    // Each mount's version less the body's: the sum of the counters between, which changes
    // exactly when something between the two moved (or was re-parented).
    unsigned long frontVersion_ = 0;
    unsigned long rearVersion_ = 0;
    bool rigid_ = false;
    InBody frontInBody_;
    InBody rearInBody_;
};
