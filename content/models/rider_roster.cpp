/*
 * Sets up the riders and the camera that follows them. buildRiders makes one character per entry
 * of riderLooks, all standing at the spawn point and all switched off, then a camera that holds
 * each of them as a possible target. Nothing here switches a rider on; that is left to the user of
 * the roster. Riders and camera refer to each other, so the riders' links are filled in last, once
 * the camera exists.
 */
#include "content/models/rider_roster.h"

#include "content/city/city_layers.h"
#include "content/models/rider.h"
#include "engine/character/character_input.h"
#include "engine/character/character_mover.h"
#include "engine/character/follow_camera.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"

#include <fmt/format.h>

#include <string>
#include "game/contracts/scene_names.h"

namespace courier::content {

RiderRoster buildRiders(engine::Scene& scene, const glm::vec3& spawn, float yawDegrees) {
    RiderRoster roster;
    engine::SceneObject& root = scene.create("Riders");
    const auto& looks = riderLooks();
    for (size_t i = 0; i < looks.size(); ++i) {
        engine::SceneObject& r = scene.create(fmt::format("Rider{}", i), &root);
        r.setTag(tags::kPlayer);
        r.setLayer(layers::kPlayer);
        r.transform().setPositionAndRotation(spawn,
                                             engine::math::angleAxis(yawDegrees, engine::math::worldUp()));
        auto& mover = r.addComponent<engine::CharacterMover>();
        mover.collisionMask = layers::kCityStatic;
        mover.walkSpeed = kRiderWalkSpeed;
        mover.runSpeed = kRiderRunSpeed;
        auto& body = r.addComponent<engine::RigidBody>();
        // Kinematic, so the physics simulation does not push the body about and its position is
        // left to code.
        body.setKinematic(true);
        auto& capsule = r.addComponent<engine::CapsuleCollider>();
        capsule.setRadius(mover.radius);
        capsule.setHeight(mover.height);
        // Half the height up, so that the capsule's bottom is at the object's origin, where the
        // figure's feet stand. The size is copied from the mover, which therefore has to be added
        // first.
        capsule.setCenter({0.0f, mover.height * 0.5f, 0.0f});
        r.addComponent<engine::CharacterInput>();
        buildRiderFigure(scene, &r, looks[i]);
        r.setActive(false);
        roster.riders.push_back(&r);
    }

    engine::SceneObject& cam = scene.create(names::kFollowCameraRoot);
    cam.setTag(tags::kMainCamera);
    auto& camera = cam.addComponent<engine::Camera>();
    camera.farClip = 900.0f;
    auto& follow = cam.addComponent<engine::FollowCamera>();
    follow.collisionMask = engine::layerBit(layers::kBuilding) | engine::layerBit(layers::kProp);
    for (engine::SceneObject* r : roster.riders) follow.targetCandidates.emplace_back(r);
    // Until a rider is switched on the camera waits where the first one stands.
    cam.transform().setPosition(spawn + glm::vec3(0.0f, 3.0f, 0.0f));
    for (engine::SceneObject* r : roster.riders)
        r->getComponent<engine::CharacterInput>()->cameraTransform = &cam;
    roster.followCamera = &cam;
    return roster;
}

}  // namespace courier::content
