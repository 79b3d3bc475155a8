/*
 * Measures how hard a contact is and triggers the ragdoll when the layer and the speed both
 * qualify.
 */
#include "game/bike/bike_crash_detector.h"

#include <cmath>

#include "engine//physics/collider.h"
#include "engine/core/scene_object.h"
#include "game/bike/ragdoll_activator.h"

float BikeCrashDetector::impactSpeed(const engine::Contact& contact) {
    if (contact.points.empty()) return 0.0f;
    glm::vec3 n(0.0f);
    for (const engine::ContactPoint& p : contact.points) n += p.normal;
    const float len = glm::length(n);
    // Opposing normals can cancel out, and dividing by a length near zero would give a meaningless
    // direction.
    if (len < 1e-6f) return 0.0f;
    // Takes the share of the speed along the averaged normal. At 20 m/s, a hit 30 degrees off the
    // wall's surface gives 10, while one at 20 degrees gives about 6.8, under the default limit of
    // 8.
    return std::fabs(glm::dot(contact.relativeVelocity, n / len));
}

void BikeCrashDetector::onContactBegin(const engine::Contact& contact) {
    if (!contact.other || !(crashLayers & engine::layerBit(contact.other->object().layer()))) return;
    if (impactSpeed(contact) < minCrashSpeed) return;
    if (RagdollActivator* r = ragdollActivator.get()) r->ActivateRagdoll();
}
