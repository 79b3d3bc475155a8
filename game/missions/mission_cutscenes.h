#pragma once
// The mission controller's screens around the ride: the fake loading with the sound muted (it
// hides the bike's move to the spawn point), the start and finish cutscenes with the skip
// control, and the hand-over of the cameras and on-screen markers while a cutscene plays.
#include <random>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine
class BikePlacement;
class MissionSystem;
struct MissionFlowData;

class MissionCutscenes {
  public:
    // The controller supplies the loading panel, its lengths and the skip control; the fake
    // loading ends with the first placement of the bike.
    MissionCutscenes(MissionSystem& host, BikePlacement& placement) : host_(host), placement_(placement) {}

    engine::Routine FakeLoadingAndTeleport(MissionFlowData* flow);
    engine::Routine PlayStartCutsceneRoutine(MissionFlowData* flow);
    engine::Routine PlayFinishCutsceneRoutine(MissionFlowData* flow);
    // Ends whichever cutscene of the current record is playing.
    void OnSkipCutscene();
    void HandleCamerasOnCutsceneStart();
    void HandleCamerasOnCutsceneEnd();
    // Puts the listener volume back if the fake loading muted it.
    void restoreListener();

    float fakeLoadingLength() const { return fakeLoadingLength_; }
    int finishCutscenePlays() const { return finishCutscenePlays_; }

  private:
    void FindAndDisableNavigationMarkers();
    void EnableNavigationMarkers();

    MissionSystem& host_;
    BikePlacement& placement_;

    bool isCutsceneSkipped = false;
    engine::Ref<engine::SceneObject> followCameraObj;
    engine::Ref<engine::SceneObject> cameraChildWithCamera;
    engine::Ref<engine::SceneObject> cameraControllerObj;
    std::vector<engine::Ref<engine::SceneObject>> cameraControllerChildren;
    bool wasFollowCameraChildActive = false;
    std::vector<bool> wereCameraControllerChildrenActive;
    bool wasCameraControllerEnabledBeforeCutscene = false;
    float originalAudioListenerVolume = 1.0f;
    std::vector<engine::Ref<engine::Component>> navigationMarkers;

    // The loading lengths, the same stream in every scene (stepped runs stay reproducible).
    std::mt19937 loadingRandom_{0x10AD};
    float fakeLoadingLength_ = 0.0f;
    bool listenerMuted_ = false;  // the fake loading has the listener at 0
    int finishCutscenePlays_ = 0;
};
