#pragma once
// The on-foot third-person camera: orbits a pivot above the character, eases round behind it as
// it walks, can be turned by keys, a gamepad's right stick or a drag (addOrbitInput), and comes in
// front of anything on collisionMask between the pivot and the camera (at once), easing back out
// when the way is clear. It moves its own object (which carries
// the Camera) after everything else has moved, in onPostFrame.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

#include "engine/camera/camera_collision.h"
#include "engine/core/behaviour.h"
#include "engine/input/key.h"

namespace engine {

class FollowCamera : public Behaviour {
  public:
    Ref<SceneObject> target;
    // When target is unset or inactive, the first active one of these (the chosen rider of a
    // roster, of which only one is switched on).
    std::vector<Ref<SceneObject>> targetCandidates;
    float distance = 4.2f;
    float pivotHeight = 1.55f;  // above the target's origin
    float pitch = 14.0f;        // degrees down from level
    float minPitch = -15.0f, maxPitch = 60.0f;
    float orbitSpeed = 120.0f;     // degrees per second for keys and a full stick
    float recenterSpeed = 80.0f;   // degrees per second towards behind a walking target
    float recenterDelay = 1.5f;    // seconds after the last orbit input before recentring
    float recenterWithin = 35.0f;  // degrees between the walker's heading and the view to recentre
    float followSmoothTime = 0.06f;
    float collisionRadius = 0.25f;  // room kept between the camera and a surface
    std::uint32_t collisionMask = 0xFFFFFFFFu;
    float collisionEaseOut = 0.45f;  // seconds to win most of the way back out
    // Held closer than this by a wall, the view rises over the walker's head (up to maxLift
    // degrees) rather than filling the screen with its back.
    float liftBelow = 1.5f;
    float maxLift = 50.0f;
    // Keys of their own: E and F belong to getting on and off the bike.
    Key orbitLeftKey = Key::Z, orbitRightKey = Key::X;
    bool useGamepad = true;

    // Turns the orbit by degrees (a drag on the screen, a test).
    void addOrbitInput(float yawDegrees, float pitchDegrees);
    // Puts the camera behind the target at once.
    void snapBehindTarget();
    // The next frames ease from this view into the orbit over `seconds` (a hand-over from
    // another camera).
    void blendFrom(const glm::vec3& position, const glm::quat& rotation, float seconds);

    float yaw() const { return yaw_; }
    // Where the orbit wants the camera this frame, before collision and blending.
    glm::vec3 desiredPosition() const;
    glm::vec3 pivot() const;
    // Whether something between the pivot and the camera held it in this frame.
    bool pulledIn() const { return collision_.blocked(); }

    void onActivate() override;
    void onPostFrame() override;

    // One update of dt seconds (onPostFrame calls it with the frame's unscaled time).
    void step(float dt);

  private:
    SceneObject* currentTarget();

    float yaw_ = 0.0f;
    float sinceOrbit_ = 100.0f;
    glm::vec3 velocity_{0.0f};
    glm::vec3 smoothed_{0.0f};
    bool placed_ = false;
    CameraCollision collision_;
    float lift_ = 0.0f;  // degrees added to the pitch by a wall close behind
    glm::vec3 blendPosition_{0.0f};
    glm::quat blendRotation_{1, 0, 0, 0};
    float blendTime_ = 0.0f, blendLength_ = 0.0f;
};

}  // namespace engine
