#pragma once
// The swap of a parked look-alike for its ridable bike and back, at the same pose: the pose
// handed between them, the rider's spot beside the bike on getting off, and stopping the ridden
// bike (on getting on, and once whenever its drag is raised above 1). The boarding system owns
// one and hands it the fields it works on.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "game/boarding/bike_data.h"

namespace engine {
class RigidBody;
class SceneObject;
class Transform;
}  // namespace engine

class BikeSwap {
  public:
    // Built with designated initializers (`.bikes = ...`): several fields share a type, so an
    // order slip would still compile.
    struct Fields {
        const std::vector<BikeData>& bikes;
        const int& currentBikeIndex;
        glm::vec3& savedBikePosition;
        glm::quat& savedBikeRotation;
        bool& hasAutoBrakeApplied;
    };
    explicit BikeSwap(Fields fields) : f_(fields) {}

    // Getting on: keep the dummy's pose, then put the ridable bike there, wake it and stop it.
    void TakePoseFrom(const engine::SceneObject& dummy);
    void BringOut(engine::SceneObject& real);
    // Getting off: keep the ridden bike's pose, then leave the dummy there.
    void TakePoseFromRidden(const engine::SceneObject& real);
    void Park(engine::SceneObject& dummy);
    // Two metres behind the kept pose in the ground plane, at its height, facing the bike's way.
    void PlaceRiderBehind(engine::Transform& rider, const engine::SceneObject* dummy) const;

    void ResetBikeSpeed(engine::SceneObject* bike);
    // Stops the ridden bike once while its drag stays above 1; re-armed when it falls back.
    void CheckAutoBrake();

    static engine::RigidBody* bikeBody(engine::SceneObject& bike);

  private:
    Fields f_;
};
