#pragma once
// The hand-over between the on-foot character with its follow camera and the ridden bike with
// its camera: finding them (from the most specific source to the most general, each outcome
// logged), keeping copies while the character is away, switching them off and on, and easing the
// view from the old camera into the new one. The boarding system owns one and hands it the fields
// it works on; the references stay on the system.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/core/object.h"
#include "game/boarding/bike_data.h"

namespace engine {
class Camera;
class Component;
class SceneObject;
}  // namespace engine

class BoardingHandOver {
  public:
    // Built with designated initializers (`.bikes = ...`): several fields share a type, so an
    // order slip would still compile.
    struct Fields {
        const std::vector<BikeData>& bikes;
        const std::vector<engine::Ref<engine::SceneObject>>& onFootPlayers;
        const bool& riding;
        const float& cameraBlendTime;
        float& playerCheckTimer;
        engine::Ref<engine::SceneObject>& currentActivePlayer;
        engine::Ref<engine::SceneObject>& savedPlayerReference;
        engine::Ref<engine::Camera>& followCamera;
        engine::Ref<engine::Camera>& savedCameraReference;
        engine::Ref<engine::Camera>& bikeCamera;
    };
    // host: the behaviour whose engine the scene lookups use.
    BoardingHandOver(const engine::Component& host, Fields fields) : host_(host), f_(fields) {}

    // The frame's reference upkeep: while riding, copies back from the saved references; on foot,
    // once a second re-finds a lost character or camera, and searches every frame while there is
    // no character. False when the frame has no character to go on with.
    bool KeepReferences(float dt);
    // Getting on: the references to come back to.
    void SaveReferences();
    // Getting off: the character to put back, restored or re-found; null when there is none.
    engine::SceneObject* RestoreReferences();

    void FindActivePlayer();
    void FindFollowCamera();
    void DisableFootPlayer(engine::SceneObject* player);
    void EnableFootPlayer(engine::SceneObject* player);
    void DisableFollowCamera();
    void EnableFollowCamera();
    void FindBikeCamera(engine::SceneObject* bike);
    void FindAndEnableBikeCamera();
    void EnableBikeCamera();
    void DisableBikeCamera();

    // The view of whichever camera is live, so the next one can ease in from it; false when the
    // hand-over cuts.
    bool liveView(glm::vec3& position, glm::quat& rotation) const;
    void easeFollowCameraFrom(const glm::vec3& position, const glm::quat& rotation);
    void easeBikeCameraFrom(const glm::vec3& position, const glm::quat& rotation);

  private:
    bool insideRealBike(const engine::SceneObject& o) const;

    const engine::Component& host_;
    Fields f_;
};
