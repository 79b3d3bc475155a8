/*
 * Forwards the character's ray queries to the physics world, ignoring triggers, and copies the
 * result into a CharacterRayHit.
 */
#include "engine/character/character_raycast.h"

#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

bool characterRaycast(Engine& engine, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, CharacterRayHit& hit) {
    auto found = PhysicsWorld::get(engine).raycast(origin, direction, maxDistance, layerMask,
                                                   TriggerInteraction::Ignore);
    // On a miss the caller's hit keeps its previous contents, so it may be read only after true.
    if (!found) return false;
    hit.point = found->point;
    hit.normal = found->normal;
    hit.distance = found->distance;
    hit.object = found->collider ? &found->collider->object() : nullptr;
    return true;
}

}  // namespace engine
