/*
 * Logs pointer presses and the colliders under them. The camera is looked up once at start; each
 * frame then takes at most one press from the input events and casts a ray through its position.
 * Each hit is compared with this object by walking up the hit object's parents.
 */
#include "game/behaviours/universal_click_hello.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"

namespace elog = engine::log;

void UniversalClickHello::onCreate() {
    elog::info("SCRIPT ACTIVE on: {}", object().name());
}

void UniversalClickHello::onStart() {
    cam = engine::Camera::main(engine());
    if (engine::Camera* c = cam.get()) elog::info("✅ Main Camera Found: {}", c->object().name());
}

void UniversalClickHello::onFrame() {
    // Pointer 0 is the mouse; touch fingers count from 1, the first touch is the lowest id.
    for (const engine::PointerEvent& e : engine().input().pointerEvents()) {
        if (e.type != engine::PointerEventType::Down) continue;
        if (e.id == 0)
            elog::info("🖱️ Mouse Click Detected");
        else
            elog::info("📱 Touch Detected");
        RaycastAllCheck(e.position);
        // Only the first press of a frame is examined, so a second finger landing in the same
        // frame is not logged.
        break;
    }
}

void UniversalClickHello::RaycastAllCheck(glm::vec2 screenPos) {
    engine::Camera* c = cam.get();
    auto* world = engine().system<engine::PhysicsWorld>();
    // Without a camera or a physics world there is no ray to cast, so the press is logged but no
    // hits are.
    if (!c || !world) return;
    glm::vec3 origin, direction;
    c->screenRay(screenPos, engine().input().windowSize, origin, direction);
    const auto hits = world->raycastAll(origin, direction, 1000.0f);
    elog::info("🔎 Total Colliders Hit: {}", hits.size());
    for (const auto& hit : hits) {
        if (!hit.collider) continue;
        engine::SceneObject& o = hit.collider->object();
        elog::info("🎯 Hit: {}", o.name());
        // The walk starts at the hit object itself, so a direct hit counts as well as one on a
        // child at any depth.
        for (engine::Transform* t = &o.transform(); t; t = t->parent())
            if (t == &transform()) {
                elog::info("✅ HELLO WORLD — CLICKED: {}", object().name());
                // Leaves only the parent walk. If two colliders of this object are hit, the
                // message appears twice.
                break;
            }
    }
}
