#pragma once
// The on-foot character's movement: a capsule that walks and runs over the ground, turns to face
// where it goes, climbs steps (kerbs) and slopes up to a limit, falls under gravity, and slides
// along walls instead of passing through them. It is moved by its transform (no dynamic body),
// probing the static world with rays each frame; whoever drives it (CharacterInput, a script)
// calls setMoveInput. Disabled, it stands still and ignores input.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"

namespace engine {

class CharacterMover : public Behaviour {
  public:
    // ---- configuration ----
    float radius = 0.3f;
    float height = 1.8f;
    float walkSpeed = 1.8f;  // metres per second
    float runSpeed = 5.5f;
    float acceleration = 14.0f;  // metres per second squared, towards the wanted speed
    float turnSpeed = 600.0f;    // degrees per second
    float gravity = 20.0f;
    float maxSlope = 45.0f;                     // degrees; steeper ground is a wall
    float stepHeight = 0.35f;                   // highest ledge walked up without a jump
    float skinWidth = 0.03f;                    // gap kept to walls
    std::uint32_t collisionMask = 0xFFFFFFFFu;  // layers that are ground and walls
    // The Animator float set to the horizontal speed (m/s), on an Animator in this object's
    // hierarchy; empty for none.
    std::string animatorSpeedParameter = "Speed";

    // ---- driving ----
    // World-space direction on the ground plane; its length (clamped to 1) scales the speed.
    void setMoveInput(const glm::vec3& direction, bool run);
    void clearInput() { setMoveInput(glm::vec3(0.0f), false); }
    // Places the character at a pose at once, with no speed left over.
    void teleport(const glm::vec3& position, float yawDegrees);

    // ---- state ----
    const glm::vec3& velocity() const { return velocity_; }
    float horizontalSpeed() const { return glm::length(glm::vec2(velocity_.x, velocity_.z)); }
    bool grounded() const { return grounded_; }
    const glm::vec3& groundNormal() const { return groundNormal_; }
    float yaw() const { return yaw_; }

    void onStart() override;
    void onDeactivate() override;
    void onFrame() override;

    // One movement step of dt seconds (onFrame calls it with the frame's game time).
    void step(float dt);

  private:
    glm::vec3 slide(glm::vec3 position, glm::vec3 move) const;
    void pushOutOfWalls(glm::vec3& position) const;
    void probeGround(glm::vec3& position, float dt);
    void updateAnimator();
    bool wall(const glm::vec3& normal) const;

    glm::vec3 input_{0.0f};
    bool run_ = false;
    glm::vec3 velocity_{0.0f};
    bool grounded_ = false;
    glm::vec3 groundNormal_{0.0f, 1.0f, 0.0f};
    float yaw_ = 0.0f;
    bool yawRead_ = false;
};

}  // namespace engine
