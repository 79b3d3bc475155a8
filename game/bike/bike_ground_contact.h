#pragma once
// The bike's ground contact and suspension, a part of VelmoraBikeController: each frame a ray from
// each wheel mount finds the ground and places the wheel on it, and the surface gives the frame
// the heading turns to; each fixed step the two compressions push the body up along the ground's
// normal, and a deep one (a hard landing) lifts it out in one move. Whether the bike and each
// wheel are grounded stays on the controller, where other parts read it. The state is open to
// the controller, which owns this part privately.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/bike/body_relative_pose.h"

namespace engine {
class Transform;
}
class VelmoraBikeController;

// What one wheel's ray found: point, normal and distance along the ray.
struct BikeWheelHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
};

class BikeGroundContact {
  public:
    explicit BikeGroundContact(VelmoraBikeController& host) : host_(host) {}

    // Frame steps.
    bool PlaceWheelOnGround(const WorldPose& mount, engine::Transform& wheel, float radius, float rayLength,
                            BikeWheelHit& hit, glm::vec3& normal, float dt);
    // `heading` is the Rotator's world rotation.
    void calculateSurfaceParams(const glm::vec3& frontWheel, const glm::vec3& rearWheel,
                                const glm::quat& heading);
    void settleWheelsOnHits();
    // Physics steps.
    void calculateSuspensionParams();
    void AddSuspension(float dtp);
    void reduceSurfaceNormalDownVelocity(float factor);

    glm::vec3 forwardOnGround() const;

    float maxFrontRaycastDistance = 0.0f;
    float maxRearRaycastDistance = 0.0f;
    float frontAngleCos_ = 1.0f;  // cosines of the wheel angles, as the ray lengths use them
    float rearAngleCos_ = 1.0f;
    float snapDistance = 0.0f;
    glm::vec3 groundNormal{0.0f, 1.0f, 0.0f};
    glm::vec3 groundNormal_front{0.0f, 1.0f, 0.0f};
    glm::vec3 groundNormal_rear{0.0f, 1.0f, 0.0f};
    glm::vec3 projectedBikeForward{0.0f, 0.0f, 1.0f};
    glm::vec3 projectedBikeUp{0.0f, 1.0f, 0.0f};
    BikeWheelHit frontWheelHit;
    BikeWheelHit rearWheelHit;
    float compression_f = 0.0f;
    float compression_r = 0.0f;
    float compression_Total = 0.0f;
    bool wasGrounded = false;
    bool bikeSnappedToGround = false;
    float compressionForSnap = 0.0f;

  private:
    VelmoraBikeController& host_;
};
