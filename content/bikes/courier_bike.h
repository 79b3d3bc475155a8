#pragma once
// The ridable courier bike: the model, its body, the controller with every value the scene holds,
// sounds, the input provider and (optionally) the camera rig. All the tuning lives in
// CourierBikeTuning, in one place.
#include <array>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "content/city/city_layers.h"
#include "content/models/bike_model.h"
#include "engine/physics/physics_types.h"
#include "game/bike/bike_records.h"

namespace engine {
class Scene;
class SceneObject;
class RigidBody;
}  // namespace engine
class VelmoraBikeController;
class BikeInputProvider;
class CameraController;
class NitroSystem;
class WheelieCooldownSystem;
class BikeFuelSystem;
class RagdollActivator;
class BikerAnimationController;

namespace courier::content {

struct CourierBikeTuning {
    BikeModelDimensions model;
    // Body: a vertical capsule (the body never turns; the heading lives in the Rotator), its
    // bottom 0.2 m above the ground at rest so kerbs pass under it and only hard landings reach it.
    float restHeight = 0.75f;  // body origin above the ground at rest
    float mass = 180.0f;
    float drag = 0.05f;
    float capsuleRadius = 0.4f;
    float capsuleHeight = 1.1f;
    float colliderFriction = 0.3f;

    BikeGeometry geometry;
    BikeSuspension suspension;
    BikeSettings settings;
    BikeCurves curves;
    std::array<int, 5> gearSpeeds{4, 9, 15, 21, 26};
    float minPitch = 0.6f;
    float maxPitch = 1.9f;
    float shakeSpeed = 20.0f;  // the cameras shake above this, fully at maxSpeed

    CourierBikeTuning();
};

const CourierBikeTuning& courierBikeTuning();

struct CourierBikeOptions {
    std::string name = "VLM_Kit_CourierBike";
    bool inputProvider = true;  // keys and gamepad through BikeInputProvider (buttons wired by the scene)
    bool sounds = true;
    bool cameraRig = true;
    const CourierBikeTuning* tuning = nullptr;  // the standard tuning when null
    // Nitro, wheelie pacing, the tank and the crash handler, on the bike's root.
    bool rideSystems = true;
    // The rider on the bike: this look from the roster, posed by the rig; the placeholder figure
    // when null. Also what the crash ragdoll looks like.
    const struct RiderLook* riderLook = nullptr;
    std::optional<glm::vec3> paint;  // the body panels' colour; the model's own when empty
    // A hard hit on these layers ends the ride in a crash (0: never).
    std::uint32_t crashLayers = 0;
};

struct CourierBike {
    engine::SceneObject* root = nullptr;
    engine::RigidBody* body = nullptr;
    VelmoraBikeController* controller = nullptr;
    BikeInputProvider* input = nullptr;
    CameraController* cameras = nullptr;
    NitroSystem* nitro = nullptr;
    WheelieCooldownSystem* wheelie = nullptr;
    BikeFuelSystem* fuel = nullptr;
    RagdollActivator* crash = nullptr;
    BikerAnimationController* riderPose = nullptr;
    BikeModelParts parts;
};

// Builds the bike standing on the ground point `ground`, heading `headingDegrees` about world up
// (0 is +Z). Call inside a scene builder or Engine::build so it wakes up configured.
CourierBike buildCourierBike(engine::Scene& scene, const glm::vec3& ground, float headingDegrees,
                             const CourierBikeOptions& options = {});

}  // namespace courier::content
