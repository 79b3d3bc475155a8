/*
 * Converts between a ground point with a heading and the root of a bike that floats above it and
 * turns a child; placeAt and readPose undo each other because both use the same restHeight offset.
 */
#include "game/boarding/bike_pose.h"

#include "engine/core/scene_object.h"
#include "game/bike/velmora_bike_controller.h"

engine::Transform* BikeBoardingPose::heading() const {
    if (auto* c = object().getComponentInChildren<VelmoraBikeController>(true))
        return c->bikeReferences.Rotator.get();
    return nullptr;
}

void BikeBoardingPose::placeAt(const glm::vec3& ground, const glm::quat& rotation) {
    engine::Transform& root = transform();
    // The offset follows the tilted up axis: on level ground at height 2, a restHeight of 0.75
    // puts the root at 2.75. The root itself stays unrotated.
    root.setPositionAndRotation(ground + rotation * glm::vec3(0.0f, restHeight, 0.0f), glm::quat(1, 0, 0, 0));
    // Set after the root, since turning a parent carries its children along.
    if (engine::Transform* h = heading()) h->setRotation(rotation);
}

void BikeBoardingPose::readPose(glm::vec3& ground, glm::quat& rotation) const {
    const engine::Transform& root = transform();
    const engine::Transform* h = heading();
    rotation = h ? h->rotation() : root.rotation();
    ground = root.position() - rotation * glm::vec3(0.0f, restHeight, 0.0f);
}
