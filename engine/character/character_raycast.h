#pragma once
// The one place the on-foot character asks the physics world about its surroundings: a ray
// against solid colliders (triggers never stop a walker or its camera).
#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class Engine;
class SceneObject;

struct CharacterRayHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    SceneObject* object = nullptr;
};

// False when nothing on `layerMask` is hit within maxDistance, or there is no physics world.
bool characterRaycast(Engine& engine, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, CharacterRayHit& hit);

}  // namespace engine
