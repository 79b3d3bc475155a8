#pragma once
// The courier bike built from primitives: frame, fork, two wheels, a parcel box on the back,
// head and tail lights, and a placeholder rider in the saddle. Parts are placed in the frame of
// the lean pivot, whose origin is the ground point under the middle of the bike, +Z forward.
#include <glm/glm.hpp>

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace courier::content {

struct BikeModelDimensions {
    float wheelRadius = 0.32f;
    float wheelWidth = 0.14f;
    float wheelbase = 1.4f;
    float mountHeight = 0.16f;  // wheel mounts above the ground, before the wheels settle on it
};

// The seated rider's helmet centre in the lean pivot's frame (a close camera sits behind it).
inline const glm::vec3 kRiderHeadCentre{0.0f, 1.69f, 0.06f};

// The transforms a bike controller moves.
struct BikeModelParts {
    engine::Transform* steering = nullptr;    // handlebar pivot above the front axle
    engine::Transform* frontMount = nullptr;  // child of steering
    engine::Transform* rearMount = nullptr;
    engine::Transform* frontWheel = nullptr;  // spin and travel; the tyre meshes hang below
    engine::Transform* rearWheel = nullptr;
    engine::SceneObject* parcelBox = nullptr;  // where a stowed parcel goes
    engine::SceneObject* rider = nullptr;
    engine::SceneObject* headlight = nullptr;
};

// Builds the model's objects under `lean`.
BikeModelParts buildBikeModel(engine::SceneObject& lean, const BikeModelDimensions& d);

// Repaints the body panels of a model built under `lean` (the rest keeps its colours).
void paintBikeModel(engine::SceneObject& lean, const glm::vec3& paint);

}  // namespace courier::content
