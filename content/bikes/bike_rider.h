#pragma once
// The rider on a ridable bike: the same figure as on foot (a look from the roster), seated and
// posed by rig constraints whose targets BikerAnimationController moves towards pose transforms
// placed on the bike model. Also the crash templates that go with one bike and rider: the crashed
// bike in the bike's paint and the rider's ragdoll.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Animator;
class Engine;
class SceneObject;
class Transform;
}  // namespace engine
class VelmoraBikeController;
class BikerAnimationController;

namespace courier::content {

struct RiderLook;
struct BikeModelDimensions;

struct BikeRider {
    engine::SceneObject* figure = nullptr;  // "RiderModel", the rig root
    engine::Animator* animator = nullptr;
    BikerAnimationController* pose = nullptr;
};

// Builds the figure on `lean` (the bike's lean pivot, model frame), its rig and the pose targets
// (hands on `steering`, so they turn with the bars), driven by a controller on `lean`'s object.
BikeRider buildBikeRider(engine::SceneObject& lean, engine::Transform& steering, const BikeModelDimensions& d,
                         const RiderLook& look, VelmoraBikeController& bike);

// Registers "CrashedBike_<bikeName>" (the model in `paint` on one rigid body) and
// "RiderRagdoll_<look name>" (the figure on fifteen jointed bodies); returns their names.
struct CrashTemplates {
    std::string bike, ragdoll;
};
CrashTemplates registerCrashTemplates(engine::Engine& engine, const std::string& bikeName,
                                      const glm::vec3& paint, const RiderLook& look);

}  // namespace courier::content
