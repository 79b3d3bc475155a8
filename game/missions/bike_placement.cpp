/*
 * Puts the current bike at a mission's spawn point and holds its heading there while other code
 * and physics may still turn it. Both entry routines make the body kinematic, press the spawn
 * rotation onto the bike's pieces for a while, give the body its old setting back and then launch
 * EnforceRotationUntilMatch for the last stretch. They share one routine handle, so starting a new
 * enforcement stops the one before. Objects are kept as references across waits and checked again
 * afterwards, because the bike can vanish in between.
 */
#include "game/missions/bike_placement.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/contracts/scene_names.h"
#include "game/missions/mission_system.h"

namespace elog = engine::log;
using engine::SceneObject;

namespace {

std::string eulerText(const glm::vec3& e) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", e.x, e.y, e.z);
}

// The angle in degrees between two rotations, 0 when they (nearly) agree.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
    // keeps rounding from pushing acos out of its range. The cut-off below treats anything under
    // about 0.16 degrees as equal, well inside the 0.5 and 1 degree tolerances used by the
    // callers.
    const float dot = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    if (dot > 0.999999f) return 0.0f;
    return glm::degrees(2.0f * std::acos(dot));
}

// The pieces of the bike a placement turns: the bike B, its controller object C and the
// heading child K ("Rotator").
struct BikeParts {
    SceneObject* bike = nullptr;
    SceneObject* controller = nullptr;
    SceneObject* rotator = nullptr;
};

// Falls back to the bike itself when no controller is found, so a non-null bike always yields a
// non-null result.
SceneObject* findBikeControllerObject(SceneObject* bike) {
    if (!bike) return nullptr;
    if (bike->getComponent<VelmoraBikeController>()) return bike;
    if (auto* c = bike->getComponentInChildren<VelmoraBikeController>(true)) return &c->object();
    return bike;
}

BikeParts bikeParts(SceneObject* bike) {
    BikeParts p;
    p.bike = bike;
    p.controller = findBikeControllerObject(bike);
    if (!p.controller) return p;
    auto firstRotator = [](SceneObject* o) -> SceneObject* {
        engine::Transform* first = o->transform().child(0);
        return first && first->object().name() == names::kRotator ? &first->object() : nullptr;
    };
    // Only the first child is looked at, under the controller and then under the bike. The rotator
    // may stay null, which apply and verify accept.
    p.rotator = firstRotator(p.controller);
    if (!p.rotator && bike != p.controller) p.rotator = firstRotator(bike);
    return p;
}

// The heading child is held to the full spawn rotation like the body, so the bike faces the
// spawn point's heading.
void apply(const BikeParts& p, const glm::quat& r) {
    p.controller->transform().setRotation(r);
    if (p.rotator) p.rotator->transform().setRotation(r);
    if (p.bike != p.controller) p.bike->transform().setRotation(r);
}

// Corrects only pieces more than 1 degree off and logs one warning for the whole set, however many
// were turned. A drift of 0.8 degrees is left alone.
void verify(const BikeParts& p, const glm::quat& r, const glm::vec3& e) {
    bool corrected = false;
    auto check = [&](SceneObject* o) {
        if (o && angleBetween(o->transform().rotation(), r) > 1.0f) {
            o->transform().setRotation(r);
            corrected = true;
        }
    };
    check(p.controller);
    check(p.rotator);
    if (p.bike != p.controller) check(p.bike);
    if (corrected)
        elog::warn("MissionSystem: Rotation correction applied. Target: {0}, Current: {1}", eulerText(e),
                   eulerText(p.controller->transform().eulerAngles()));
}

engine::RigidBody* bodyOf(SceneObject* o) {
    return o ? o->getComponent<engine::RigidBody>() : nullptr;
}

}  // namespace

engine::Routine BikePlacement::TeleportBikeToSpawnPointRoutine() {
    MissionFlowData* flow = host_.GetCurrentMissionData();
    BikeEnterExitSystem* bikes = host_.bikeSystem.get();
    if (!flow || !bikes) co_return;
    const int index = host_.missionIndex();
    engine::Ref<SceneObject> bikeRef = bikes->GetCurrentBike();
    SceneObject* spawn = flow->spawnPoint.get();
    if (!spawn || !bikeRef) {
        elog::warn(
            "MissionSystem: Spawn point or bike not found for mission {0}. Make sure spawnPoint is assigned "
            "in "
            "MissionFlowData!",
            index + 1);
        co_return;
    }
    BikeParts parts = bikeParts(bikeRef.get());
    engine::Ref<SceneObject> controllerRef = parts.controller;
    engine::Ref<SceneObject> rotatorRef = parts.rotator;
    // The bike may go away while the placement waits (the scene ends, the player gets off for
    // good): every step after a wait takes its pieces again.
    auto live = [&]() -> bool {
        // The rotator is not required here, since a bike may have none.
        if (!controllerRef || !bikeRef) return false;
        parts.bike = bikeRef.get();
        parts.controller = controllerRef.get();
        parts.rotator = rotatorRef.get();
        return true;
    };
    const glm::quat r = spawn->transform().rotation();
    const glm::vec3 e = spawn->transform().eulerAngles();
    const glm::vec3 position = spawn->transform().position();

    engine::RigidBody* body = bodyOf(parts.controller);
    const bool wasKinematic = body && body->isKinematic();
    // A kinematic body is not moved by forces or collisions, so physics cannot shift the bike
    // during the placement. The earlier setting is kept to be restored later.
    if (body) body->setKinematic(true);
    parts.controller->transform().setPosition(position);
    apply(parts, r);
    if (body) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    elog::info(
        "Bike (VelmoraBikeController) teleported to mission {0} spawn point. Position: {1}, Target Rotation: "
        "{2}",
        index + 1, eulerText(position), eulerText(e));

    // Ten waits of 0.05 seconds: for half a second the pieces are only watched, and turned back
    // when they drift past the tolerance.
    for (int i = 0; i < 10; ++i) {
        co_await engine::waitGameTime(0.05);
        if (!live()) co_return;
        verify(parts, r, e);
    }
    apply(parts, r);
    verify(parts, r, e);
    // The body is fetched again because the pointer taken before the waits may no longer be valid.
    if (engine::RigidBody* b = bodyOf(parts.controller)) {
        b->setKinematic(wasKinematic);
        b->setAngularVelocity(glm::vec3(0.0f));
    }
    // Another half second, now with the body's own kinematic setting back, so the rotation is set
    // on every pass and not just on drift.
    for (int i = 0; i < 5; ++i) {
        co_await engine::waitGameTime(0.1);
        if (!live()) co_return;
        apply(parts, r);
        verify(parts, r, e);
    }
    verify(parts, r, e);
    elog::info("MissionSystem: Final rotation check - Target: {0}, Actual: {1}, Rotator: {2}", eulerText(e),
               eulerText(parts.controller->transform().eulerAngles()), "N/A");
    // An earlier enforcement may hold a different target; left running, it would fight the new one
    // over the same bike.
    rotationEnforcementRoutine.stop();
    rotationEnforcementRoutine = host_.launch(EnforceRotationUntilMatch(controllerRef, bikeRef, r));
}

// Turns the bike without moving it: the position stays where the cutscene left it. Returns without
// effect when the flow, its spawn point or the bike is missing.
engine::Routine BikePlacement::ForceRotationAfterCutscene(MissionFlowData* flow) {
    BikeEnterExitSystem* bikes = host_.bikeSystem.get();
    if (!flow || !flow->spawnPoint || !bikes) co_return;
    engine::Ref<SceneObject> bikeRef = bikes->GetCurrentBike();
    if (!bikeRef) co_return;
    const glm::quat r = flow->spawnPoint->transform().rotation();
    const glm::vec3 e = flow->spawnPoint->transform().eulerAngles();
    BikeParts parts = bikeParts(bikeRef.get());
    engine::Ref<SceneObject> controllerRef = parts.controller;
    engine::Ref<SceneObject> rotatorRef = parts.rotator;

    engine::RigidBody* body = bodyOf(parts.controller);
    const bool wasKinematic = body && body->isKinematic();
    if (body) {
        body->setKinematic(true);
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    // Twenty passes of 0.05 seconds hold the heading for about a second. The references are tested
    // at the head of each pass, after the previous wait, and the test behind the loop covers the
    // last wait.
    for (int i = 0; i < 20; ++i) {
        if (!controllerRef || !bikeRef) co_return;
        parts = {bikeRef.get(), controllerRef.get(), rotatorRef.get()};
        apply(parts, r);
        co_await engine::waitGameTime(0.05);
    }
    if (!controllerRef || !bikeRef) co_return;
    if (engine::RigidBody* b = bodyOf(controllerRef.get())) {
        b->setKinematic(wasKinematic);
        b->setAngularVelocity(glm::vec3(0.0f));
    }
    rotationEnforcementRoutine.stop();
    rotationEnforcementRoutine = host_.launch(EnforceRotationUntilMatch(controllerRef, bikeRef, r));
    elog::info("MissionSystem: Rotation forced after cutscene. Target: {0}, Final: {1}", eulerText(e),
               eulerText(controllerRef->transform().eulerAngles()));
}

// Parameters are taken by value because the routine outlives the caller's locals. It ends early
// once the heading has stayed within 0.5 degrees for a quarter of a second, or gives up watching
// after its 3 second budget; both ways set the target a last time.
engine::Routine BikePlacement::EnforceRotationUntilMatch(engine::Ref<SceneObject> controller,
                                                         engine::Ref<SceneObject> bike, glm::quat target) {
    const glm::vec3 e = engine::math::eulerFromQuat(target);
    float elapsed = 0.0f;
    int corrections = 0;
    auto setBoth = [&] {
        if (SceneObject* c = controller.get()) c->transform().setRotation(target);
        if (SceneObject* b = bike.get(); b && b != controller.get()) b->transform().setRotation(target);
    };
    // The budget grows by one frame's time per pass, so the waits of the stability test below are
    // not counted in full and the routine can run longer than 3 seconds.
    while (elapsed < 3.0f) {
        if (!controller) co_return;
        bool changed = false;
        if (angleBetween(controller->transform().rotation(), target) > 0.5f) {
            controller->transform().setRotation(target);
            changed = true;
        }
        if (SceneObject* b = bike.get();
            b && b != controller.get() && angleBetween(b->transform().rotation(), target) > 0.5f) {
            b->transform().setRotation(target);
            changed = true;
        }
        // Nothing needed turning in this pass, so the heading is sampled five times, 0.05 seconds
        // apart. One miss on the controller resets both objects and sends the routine back to the
        // outer loop.
        if (!changed) {
            bool stable = true;
            for (int i = 0; i < 5; ++i) {
                co_await engine::waitGameTime(0.05);
                if (!controller) co_return;
                if (angleBetween(controller->transform().rotation(), target) > 0.5f) {
                    setBoth();
                    stable = false;
                    break;
                }
            }
            if (stable) {
                elog::info(
                    "MissionSystem: Rotation successfully enforced and stable! Target: {0}, Final: {1}",
                    eulerText(e), eulerText(controller->transform().eulerAngles()));
                break;
            }
        } else {
            ++corrections;
            // Logs corrections 10, 20, 30 and so on, to keep a bike that is turned away every
            // frame from flooding the log. Resets made during the stability test are not in this
            // count.
            if (corrections % 10 == 0)
                elog::warn("MissionSystem: Rotation enforcement - Correction #{0}. Target: {1}, Current: {2}",
                           corrections, eulerText(e), eulerText(controller->transform().eulerAngles()));
        }
        elapsed += host_.engine().time().deltaTime;
        co_await engine::nextFrame();
    }
    if (!controller) co_return;
    setBoth();
    elog::info("MissionSystem: Rotation enforcement completed. Total corrections: {0}, Final rotation: {1}",
               corrections, eulerText(controller->transform().eulerAngles()));
    // Reached after a stable heading and after the time limit alike; the exits for a vanished
    // controller leave the handle as it is.
    rotationEnforcementRoutine = engine::RoutineHandle();
}
