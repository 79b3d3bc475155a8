/*
 * Carries one kept pose, savedBikePosition and savedBikeRotation, between a parked dummy and its
 * ridable bike. Getting on runs TakePoseFrom and then BringOut; getting off runs
 * TakePoseFromRidden, after which Park and PlaceRiderBehind read what was kept. CheckAutoBrake
 * stands apart from the swap and watches the drag of the bike at currentBikeIndex.
 */
#include "game/boarding/bike_swap.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/physics/rigid_body.h"
#include "game/boarding/bike_pose.h"

using engine::SceneObject;
namespace elog = engine::log;

void BikeSwap::TakePoseFrom(const SceneObject& dummy) {
    f_.savedBikePosition = dummy.transform().position();
    f_.savedBikeRotation = dummy.transform().rotation();
}

void BikeSwap::BringOut(SceneObject& real) {
    // With a BikeBoardingPose the root belongs above the ground point, so writing the kept pose
    // straight to the transform would sink the bike by restHeight.
    if (auto* pose = real.getComponent<BikeBoardingPose>())
        pose->placeAt(f_.savedBikePosition, f_.savedBikeRotation);
    else
        real.transform().setPositionAndRotation(f_.savedBikePosition, f_.savedBikeRotation);
    // The bike is placed before it wakes, so it does not appear at its old spot first.
    real.setActive(true);
    ResetBikeSpeed(&real);
    // Re-arms the auto-brake, so a stop made on an earlier ride does not suppress the first one of
    // this ride.
    f_.hasAutoBrakeApplied = false;
}

void BikeSwap::TakePoseFromRidden(const SceneObject& real) {
    if (auto* pose = real.getComponent<BikeBoardingPose>()) {
        pose->readPose(f_.savedBikePosition, f_.savedBikeRotation);
    } else {
        f_.savedBikePosition = real.transform().position();
        f_.savedBikeRotation = real.transform().rotation();
    }
}

void BikeSwap::Park(SceneObject& dummy) {
    dummy.transform().setPositionAndRotation(f_.savedBikePosition, f_.savedBikeRotation);
    dummy.setActive(true);
}

void BikeSwap::PlaceRiderBehind(engine::Transform& rider, const SceneObject* dummy) const {
    const glm::vec3& p = f_.savedBikePosition;
    const glm::vec3 f = dummy ? dummy->transform().forward() : f_.savedBikeRotation * glm::vec3(0, 0, 1);
    // Only x and z are shifted: a bike at (10, 0, 5) facing (0, 0, 1) leaves the rider at (10, 0,
    // 3). On a slope the forward vector's y is dropped, so the gap is a little under two metres.
    const glm::vec3 at{p.x - 2.0f * f.x, p.y, p.z - 2.0f * f.z};
    rider.setPositionAndRotation(at, engine::math::lookRotation(f));
}

engine::RigidBody* BikeSwap::bikeBody(SceneObject& bike) {
    // A body on the bike's own object wins over one on a child.
    if (auto* rb = bike.getComponent<engine::RigidBody>()) return rb;
    return bike.getComponentInChildren<engine::RigidBody>(false);
}

void BikeSwap::ResetBikeSpeed(SceneObject* bike) {
    if (!bike) return;
    if (engine::RigidBody* rb = bikeBody(*bike)) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
        elog::info("Bike speed reset to zero on enter");
    }
}

void BikeSwap::CheckAutoBrake() {
    const int i = f_.currentBikeIndex;
    if (i < 0 || i >= int(f_.bikes.size())) return;
    SceneObject* bike = f_.bikes[size_t(i)].realBike.get();
    if (!bike || !bike->activeInHierarchy()) return;
    engine::RigidBody* rb = bikeBody(*bike);
    if (!rb) return;
    // The flag makes this fire once per rise: drag going from 0 to 5 stops the bike, staying at 5
    // does nothing more, and falling to exactly 1 or below re-arms it.
    if (rb->drag() > 1.0f && !f_.hasAutoBrakeApplied) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
        f_.hasAutoBrakeApplied = true;
        elog::info("Auto-brake applied: Bike drag ({}) > 1, speed reset to zero", rb->drag());
    } else if (rb->drag() <= 1.0f) {
        f_.hasAutoBrakeApplied = false;
    }
}
