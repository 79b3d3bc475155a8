#pragma once
// How the boarding system reads and sets a ridable bike's pose when the bike does not keep its
// heading on its own object. The parked look-alike stands on the ground point and turns with its
// heading; a bike whose body floats above the ground and turns a child instead (the arcade bike:
// its heading lives in the Rotator) carries one of these, so the two swap at the same pose.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.h"

class BikeBoardingPose : public engine::Behaviour {
  public:
    // Height of the bike's origin over the ground point at rest.
    float restHeight = 0.75f;

    // Puts the bike on the ground point, facing along rotation's forward.
    void placeAt(const glm::vec3& ground, const glm::quat& rotation);
    // The ground point under the bike and its heading (with the tilt of the ground it stands on).
    void readPose(glm::vec3& ground, glm::quat& rotation) const;

  private:
    engine::Transform* heading() const;
};
