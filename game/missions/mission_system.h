#pragma once
// The delivery-mission controller of the play scene.
//
// While the player rides and no mission runs it offers the current mission as an order: a
// button with a 15-second countdown, which opens the order panel (accept, reject). Rejecting or
// letting a countdown run out starts a cooldown; the no-order button blocks offers for 15
// seconds. Accepting starts the mission sequence, one long routine: the fake loading and the
// bike's placement at the spawn point, the start cutscene, the ride to the pickup point and the
// parcel from the giver, stowing it in the bike's box, the ride to the second destination, the
// walk to the customer, the finish cutscene and the hand-over to the level manager.
//
// The file pairs split the class by stage: mission_system.cpp (data, lifecycle, the offer),
// mission_start.cpp (loading, placement, cutscenes, cameras), mission_parcel.cpp (pickup and
// stowing), mission_delivery.cpp (delivery and completion).
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.h"
#include "game/boarding/boarding_mission.h"
#include "game/level/level_services.h"
#include "game/missions/mission_flow_data.h"

namespace engine {
class Button;
class Component;
class Image;
class Text;
class Transform;
}  // namespace engine
class BikeEnterExitSystem;
class ZV_GameManger;

class MissionSystem : public engine::Behaviour, public MissionFinishRequests {
  public:
    enum class MissionState : int {
        None = 0,
        WaitingForAcceptance = 1,
        MissionAccepted = 2,
        CutscenePlaying = 3,
        DrivingToPickup = 4,
        PickedUpParcel = 5,
        DrivingToDelivery = 6,
        DeliveredParcel = 7,
        MissionComplete = 8,
    };

    // The controller of the running play scene; null once it is destroyed.
    static inline engine::InstanceOf<MissionSystem> instance;

    // ---- configuration, set by the scene ----
    engine::Ref<BikeEnterExitSystem> bikeSystem;
    engine::Ref<ZV_GameManger> gameManager;
    engine::Ref<engine::SceneObject> missionPanel;
    engine::Ref<engine::Button> acceptButton;
    engine::Ref<engine::Button> rejectButton;
    engine::Ref<engine::Button> skipCutsceneButton;
    engine::Ref<engine::Text> missionTitleText;
    engine::Ref<engine::Text> missionDescriptionText;
    engine::Ref<engine::Text> missionCountdownText;
    engine::Ref<engine::Image> missionImageUI;
    engine::Ref<engine::Button> missionButton;
    engine::Ref<engine::Text> missionButtonTimerText;
    engine::Ref<engine::Button> noOrderButton;
    engine::Ref<engine::SceneObject> noOrderPanel;
    engine::Ref<engine::Text> noOrderText;
    float missionPanelDelay = 2.0f;
    float missionPopupDuration = 15.0f;
    float rejectCooldown = 40.0f;
    float checkInterval = 0.5f;
    engine::Ref<engine::SceneObject> fakeLoadingPanel;
    float fakeLoadingMin = 5.0f;
    float fakeLoadingMax = 7.0f;
    std::vector<MissionFlowData> missionFlowData;
    bool useTestMission = false;
    int testMissionIndex = 0;

  private:
    bool isMissionActive = false;
    bool isMissionPanelShown = false;
    bool isMissionButtonShown = false;
    bool isNoOrderButtonShown = false;
    bool isNoOrderModeActive = false;
    bool wasMissionButtonHiddenForDirectOpen = false;
    bool canShowPanel = true;
    float rejectTimer = 0.0f;
    float checkTimer = 0.0f;
    float popupTimer = 0.0f;
    float noOrderBlockTimer = 0.0f;
    float buttonTimerRemaining = 0.0f;
    engine::RoutineHandle popupCountdownRoutine;
    engine::RoutineHandle buttonTimerRoutine;
    engine::RoutineHandle rotationEnforcementRoutine;
    bool hasPickedUpParcelFromNPC = false;
    bool hasPlacedParcelOnBike = false;
    bool hasPickedParcelForCustomer = false;
    bool isCutsceneSkipped = false;
    bool hasBagOpenAnimationPlayed = false;
    engine::Ref<engine::SceneObject> followCameraObj;
    engine::Ref<engine::SceneObject> cameraChildWithCamera;
    engine::Ref<engine::SceneObject> cameraControllerObj;
    std::vector<engine::Ref<engine::SceneObject>> cameraControllerChildren;
    bool wasFollowCameraChildActive = false;
    std::vector<bool> wereCameraControllerChildrenActive;
    bool wasCameraControllerEnabledBeforeCutscene = false;
    float originalAudioListenerVolume = 1.0f;
    std::vector<engine::Ref<engine::Component>> navigationMarkers;
    MissionState currentState = MissionState::None;

  public:
    // ---- lifecycle, in engine order ----
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDeactivate() override;
    void onDestroy() override;

    // ---- for the boarding system and the level manager ----
    void OnPlayerEnteredBike();
    void OnPlayerExitedBike();
    int GetCurrentMissionIndex();
    // Null without a record at the current index.
    MissionFlowData* GetCurrentMissionData();
    bool IsMissionActive() const { return isMissionActive; }
    MissionState GetCurrentState() const { return currentState; }
    void PlayFinishCutsceneBeforeMissionComplete(ZV_GameManger& gameManger) override;

    // ---- bound to the controls ----
    void OnMissionButtonClicked();
    void OnAcceptMission();
    void OnRejectMission();
    void OnNoOrderButtonClicked();
    void OnSkipCutscene();
    void OnStartCutsceneFinished();

    // ---- for the scene's interaction controls and events ----
    void UI_PickParcelFromNPC();
    void UI_PutParcelOnBox();
    void OpenBagAndEnableBikeEnter();
    void SecondOpenBagAndEnableBikeEnter();
    void UI_PickParcelForCustomer();
    void DisableAllHandParcelFirstChild();
    void DisableSecondDestinationOnly();

    // ---- camera and marker hand-over around a cutscene ----
    void HandleCamerasOnCutsceneStart();
    void HandleCamerasOnCutsceneEnd();

    const engine::OperationTable& operations() const override;

    // ---- read by the HUD, the autoplay driver and tests ----
    bool missionPanelShown() const { return isMissionPanelShown; }
    bool missionButtonShown() const { return isMissionButtonShown; }
    bool noOrderButtonShown() const { return isNoOrderButtonShown; }
    bool offersAllowed() const { return canShowPanel; }
    float cooldownLeft() const { return rejectTimer; }
    float noOrderBlockLeft() const { return noOrderBlockTimer; }
    float orderButtonTimeLeft() const { return buttonTimerRemaining; }
    float orderPanelTimeLeft() const { return popupTimer; }
    bool parcelPickedFromGiver() const { return hasPickedUpParcelFromNPC; }
    bool parcelOnBike() const { return hasPlacedParcelOnBike; }
    bool parcelForCustomer() const { return hasPickedParcelForCustomer; }
    // The fake loading length drawn for the running mission (0 before the first).
    float fakeLoadingLength() const { return fakeLoadingLength_; }
    // Times the finish cutscene has started in this scene.
    int finishCutscenePlays() const { return finishCutscenePlays_; }

    static const char* stateName(MissionState state);

  private:
    // The boarding system's view of this controller, provided while it exists.
    class BoardingLink : public BoardingMissionRequests {
      public:
        explicit BoardingLink(MissionSystem& owner) : owner_(owner) {}
        void OnPlayerEnteredBike() override { owner_.OnPlayerEnteredBike(); }
        void OnPlayerExitedBike() override { owner_.OnPlayerExitedBike(); }
        const BoardingMissionFlow* GetCurrentMissionData() const override;
        bool IsMissionActive() const override { return owner_.IsMissionActive(); }
        int GetCurrentState() const override { return int(owner_.currentState); }
        void DisableSecondDestinationOnly() override { owner_.DisableSecondDestinationOnly(); }

      private:
        MissionSystem& owner_;
        mutable BoardingMissionFlow flow_;
    };

    // ---- the offer (mission_system.cpp) ----
    bool playerRiding() const;
    bool noOrderPanelOpen() const;
    // Offers wait for both the cooldown and the no-order block to end.
    void allowOffersWhenClear();
    void runOfferCheck();
    void runNoOrderButtonCheck();
    engine::Routine delayedButtonRoutine();
    void ShowMissionButton();
    void HideMissionButton();
    engine::Routine buttonCountdown();
    void ShowMissionPanel(float seconds);
    void HideMissionPanel();
    engine::Routine panelCountdown(float seconds);
    void ShowNoOrderButton();
    void HideNoOrderButton();

    // ---- the start (mission_start.cpp) ----
    engine::Routine StartMissionFlow();
    engine::Routine FakeLoadingAndTeleport(MissionFlowData* flow);
    engine::Routine PlayStartCutsceneRoutine(MissionFlowData* flow);
    engine::Routine TeleportBikeToSpawnPointRoutine();
    engine::Routine ForceRotationAfterCutscene(MissionFlowData* flow);
    engine::Routine EnforceRotationUntilMatch(engine::Ref<engine::SceneObject> controller,
                                              engine::Ref<engine::SceneObject> bike, glm::quat target);
    void FindAndDisableNavigationMarkers();
    void EnableNavigationMarkers();
    void restoreListener();

    // ---- parcels (mission_parcel.cpp) ----
    engine::Routine PickupSteps(MissionFlowData* flow);
    engine::Routine BikeProximityWait(glm::vec3 point, float distance);
    engine::Routine PlayerProximityWait(glm::vec3 point, float distance);
    engine::Routine WaitForBagOpenAnimationComplete();
    engine::Routine OpenBagAndEnableBikeEnterRoutine();
    engine::SceneObject* FindOpenBagOfCurrentBike() const;
    // The record's second destination, or the scene's object of that name when it has none.
    engine::SceneObject* secondDestinationOf(MissionFlowData* flow) const;
    void EnableSecondDestination();
    void MoveParcelFromHandToBag();
    void triggerBagOpenBox();

    // ---- delivery (mission_delivery.cpp) ----
    engine::Routine DeliverySteps(MissionFlowData* flow);
    engine::Routine PlayFinishCutsceneRoutine(MissionFlowData* flow);
    engine::Routine CompleteMissionWithCutscene();
    engine::Routine PlayFinishCutsceneBeforeMissionCompleteRoutine(engine::Ref<ZV_GameManger> manager);
    void resetAfterMission();

    // Shows or hides a control's object (when the control is set).
    static void showControl(engine::Component* control, bool active);
    static void showObject(const engine::Ref<engine::SceneObject>& object, bool active);

    BoardingLink boardingLink_{*this};
    engine::Ref<engine::SceneObject> lastRiddenBike_;
    float fakeLoadingLength_ = 0.0f;
    bool listenerMuted_ = false;  // the fake loading has the listener at 0
    int finishCutscenePlays_ = 0;
};
