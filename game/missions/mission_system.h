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
// The controller is the front the scene, the boarding system, the level manager and autoplay
// call; its parts, each a plain class it owns, do the work:
//   mission_system.*     configuration, lifecycle, the current record, accepting, the operations
//   order_offer.*        the offer: checks, order button and panel, countdowns, cooldown, no-order
//   mission_flow.*       the sequence and its states: pickup, stowing, delivery, completion
//   parcel_handling.*    the bag, the parcel and the destinations in the scene
//   mission_cutscenes.*  fake loading, start and finish cutscenes, camera and marker hand-over
//   bike_placement.*     the bike's placement at the spawn point and its rotation
//   mission_parts.h      the progress the offer and the sequence share
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "game/boarding/boarding_mission.h"
#include "game/contracts/level_services.h"
#include "game/contracts/mission_state.h"
#include "game/missions/bike_placement.h"
#include "game/missions/mission_cutscenes.h"
#include "game/missions/mission_flow.h"
#include "game/missions/mission_flow_data.h"
#include "game/missions/mission_parts.h"
#include "game/missions/order_offer.h"
#include "game/missions/parcel_handling.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class BikeEnterExitSystem;
class ZV_GameManger;

class MissionSystem : public engine::Behaviour, public MissionFinishRequests {
  public:
    using MissionState = ::MissionState;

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
    // The offer's pay (reward and time bonus) and how far the pickup is from the start.
    engine::Ref<engine::Text> missionPayText;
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
    bool IsMissionActive() const { return progress_.isMissionActive; }
    MissionState GetCurrentState() const { return progress_.currentState; }
    // The current mission's index, as GetCurrentMissionIndex() gives it, without its log line.
    int missionIndex() const;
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
    bool missionPanelShown() const { return offer_.missionPanelShown(); }
    bool missionButtonShown() const { return offer_.missionButtonShown(); }
    bool noOrderButtonShown() const { return offer_.noOrderButtonShown(); }
    bool offersAllowed() const { return offer_.offersAllowed(); }
    float cooldownLeft() const { return offer_.cooldownLeft(); }
    float noOrderBlockLeft() const { return offer_.noOrderBlockLeft(); }
    float orderButtonTimeLeft() const { return offer_.orderButtonTimeLeft(); }
    float orderPanelTimeLeft() const { return offer_.orderPanelTimeLeft(); }
    bool parcelPickedFromGiver() const { return flow_.parcelPickedFromGiver(); }
    bool parcelOnBike() const { return flow_.parcelOnBike(); }
    bool parcelForCustomer() const { return flow_.parcelForCustomer(); }
    ParcelStep parcelStep() const { return flow_.parcelStep(); }
    float bikeDistanceToPickup() const { return flow_.bikeDistanceToPickup(); }
    // The fake loading length drawn for the running mission (0 before the first).
    float fakeLoadingLength() const { return cutscenes_.fakeLoadingLength(); }
    // Times the finish cutscene has started in this scene.
    int finishCutscenePlays() const { return cutscenes_.finishCutscenePlays(); }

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
        MissionState GetCurrentState() const override { return owner_.GetCurrentState(); }
        void DisableSecondDestinationOnly() override { owner_.DisableSecondDestinationOnly(); }

      private:
        MissionSystem& owner_;
        mutable BoardingMissionFlow flow_;
    };

    // The parts, made in this order: each refers only to those above it.
    MissionProgress progress_;
    BikePlacement placement_{*this};
    MissionCutscenes cutscenes_{*this, placement_};
    ParcelHandling parcels_{*this};
    OrderOffer offer_{*this, progress_};
    MissionFlow flow_{*this, progress_, {offer_, cutscenes_, placement_, parcels_}};
    BoardingLink boardingLink_{*this};
};
