// MissionSystem, first part: the mission records, the lifecycle and the order offer.
#include "game/missions/mission_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/level/zv_game_manger.h"
#include "game/progress/jn_hidden_data.h"

namespace elog = engine::log;
using engine::SceneObject;

namespace {

// The order button's countdown and the no-order block are fixed lengths.
constexpr float kButtonCountdown = 15.0f;
constexpr float kNoOrderBlock = 15.0f;

const char* trueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

const char* MissionSystem::stateName(MissionState state) {
    switch (state) {
        case MissionState::None:
            return "None";
        case MissionState::WaitingForAcceptance:
            return "WaitingForAcceptance";
        case MissionState::MissionAccepted:
            return "MissionAccepted";
        case MissionState::CutscenePlaying:
            return "CutscenePlaying";
        case MissionState::DrivingToPickup:
            return "DrivingToPickup";
        case MissionState::PickedUpParcel:
            return "PickedUpParcel";
        case MissionState::DrivingToDelivery:
            return "DrivingToDelivery";
        case MissionState::DeliveredParcel:
            return "DeliveredParcel";
        case MissionState::MissionComplete:
            return "MissionComplete";
    }
    return "?";
}

// ---- lifecycle -------------------------------------------------------------------------------

void MissionSystem::onCreate() {
    instance = this;
    MissionFinish::provide(this, *this);
    BoardingMission::provide(&boardingLink_, *this);
}

void MissionSystem::onStart() {
    showObject(missionPanel, false);
    showControl(missionButton.get(), false);
    showControl(noOrderButton.get(), false);
    showObject(noOrderPanel, false);

    if (auto* b = acceptButton.get()) b->onClick.subscribe(this, &MissionSystem::OnAcceptMission);
    if (auto* b = rejectButton.get()) b->onClick.subscribe(this, &MissionSystem::OnRejectMission);
    if (auto* b = skipCutsceneButton.get()) b->onClick.subscribe(this, &MissionSystem::OnSkipCutscene);
    if (auto* b = missionButton.get()) b->onClick.subscribe(this, &MissionSystem::OnMissionButtonClicked);
    if (auto* b = noOrderButton.get()) b->onClick.subscribe(this, &MissionSystem::OnNoOrderButtonClicked);
    showControl(skipCutsceneButton.get(), false);

    if (!bikeSystem) bikeSystem = engine().findObjectOfType<BikeEnterExitSystem>();
    if (!gameManager) gameManager = engine().findObjectOfType<ZV_GameManger>();

    if (ZV_GameManger* m = gameManager.get()) {
        const size_t missions = m->Missions.size();
        if (missionFlowData.size() != missions)
            elog::warn(
                "MissionSystem: missionFlowData array size ({0}) doesn't match JN_GameManger.Missions array "
                "size "
                "({1}). Please set missionFlowData array size to {2} in Inspector!",
                missionFlowData.size(), missions, missions);
    }
}

void MissionSystem::onFrame() {
    const float dt = engine().time().deltaTime;
    if (rejectTimer > 0.0f) {
        rejectTimer -= dt;
        if (rejectTimer <= 0.0f) allowOffersWhenClear();
    }
    if (noOrderBlockTimer > 0.0f) {
        noOrderBlockTimer -= dt;
        if (noOrderBlockTimer <= 0.0f) {
            isNoOrderModeActive = false;
            allowOffersWhenClear();
        }
    }
    checkTimer += dt;
    if (checkTimer >= checkInterval) {
        checkTimer = 0.0f;
        runOfferCheck();
        runNoOrderButtonCheck();
    }
}

void MissionSystem::onDeactivate() {
    restoreListener();
}

void MissionSystem::onDestroy() {
    restoreListener();
    MissionFinish::withdraw(this);
    BoardingMission::withdraw(&boardingLink_);
}

// ---- the current mission ---------------------------------------------------------------------

int MissionSystem::GetCurrentMissionIndex() {
    if (useTestMission) {
        elog::info("MissionSystem: GetCurrentMissionIndex() - TEST MODE returning: {0}", testMissionIndex);
        return testMissionIndex;
    }
    const int index = JN_HiddenData::instance.CurrentMission;
    elog::info("MissionSystem: GetCurrentMissionIndex() - NORMAL MODE returning: {0}", index);
    return index;
}

MissionFlowData* MissionSystem::GetCurrentMissionData() {
    const int index = useTestMission ? testMissionIndex : JN_HiddenData::instance.CurrentMission;
    if (useTestMission)
        elog::info("MissionSystem: Using TEST MODE - Mission Index: {0} (Mission {1})", index, index + 1);
    else
        elog::info("MissionSystem: Using NORMAL MODE - CurrentMission from JN_HiddenData: {0} (Mission {1})",
                   index, index + 1);
    const int length = int(missionFlowData.size());
    elog::info("MissionSystem: Final mission index: {0}, missionFlowData array length: {1}", index, length);
    if (index >= 0 && index < length) {
        elog::info("MissionSystem: Returning mission flow data for index {0} (Mission {1})", index,
                   index + 1);
        return &missionFlowData[size_t(index)];
    }
    elog::error("MissionSystem: Invalid mission index! Index: {0}, Array Length: {1}", index, length);
    return nullptr;
}

const BoardingMissionFlow* MissionSystem::BoardingLink::GetCurrentMissionData() const {
    MissionFlowData* d = owner_.GetCurrentMissionData();
    if (!d) return nullptr;
    flow_.parcelInteract = d->parcelInteract;
    flow_.secondParcelInteract = d->secondParcelInteract;
    flow_.secondDestinationPoint = owner_.secondDestinationOf(d);
    return &flow_;
}

// ---- the offer -------------------------------------------------------------------------------

bool MissionSystem::playerRiding() const {
    BikeEnterExitSystem* bikes = bikeSystem.get();
    return bikes && bikes->IsPlayerOnBike();
}

bool MissionSystem::noOrderPanelOpen() const {
    engine::SceneObject* panel = noOrderPanel.get();
    return panel && panel->activeSelf();
}

void MissionSystem::allowOffersWhenClear() {
    // The cooldown and the no-order block each end on their own; offers return only when neither
    // is left running.
    if (rejectTimer <= 0.0f && noOrderBlockTimer <= 0.0f) canShowPanel = true;
}

void MissionSystem::runOfferCheck() {
    const bool panelOpen = noOrderPanelOpen();
    if (!(canShowPanel || panelOpen)) return;
    if (!playerRiding() || isMissionActive) return;
    if (isMissionPanelShown || isMissionButtonShown) return;
    if (isNoOrderModeActive && !panelOpen) return;
    launch(delayedButtonRoutine());
}

void MissionSystem::runNoOrderButtonCheck() {
    if (playerRiding() && !isMissionActive && !isNoOrderButtonShown && !isMissionButtonShown &&
        noOrderButton) {
        ShowNoOrderButton();
    } else if (isNoOrderButtonShown && (!playerRiding() || isMissionActive || isMissionButtonShown)) {
        HideNoOrderButton();
    }
}

engine::Routine MissionSystem::delayedButtonRoutine() {
    co_await engine::waitGameTime(missionPanelDelay);
    // Several of these may wait at once; each tests again, so one order at most is shown, and
    // never over an order panel that is already open.
    if (playerRiding() && !isMissionActive && canShowPanel && !isMissionButtonShown && !isMissionPanelShown)
        ShowMissionButton();
}

void MissionSystem::ShowMissionButton() {
    if (!missionButton) return;
    if (noOrderPanelOpen()) {
        showObject(noOrderPanel, false);
        isMissionButtonShown = true;
        wasMissionButtonHiddenForDirectOpen = true;
        showControl(missionButton.get(), false);
        buttonTimerRemaining = kButtonCountdown;
        buttonTimerRoutine.stop();
        buttonTimerRoutine = launch(buttonCountdown());
        noOrderBlockTimer = 0.0f;
        isNoOrderModeActive = false;
        ShowMissionPanel(kButtonCountdown);
        elog::info(
            "Mission timer appeared while 'no order' panel was open - automatically opened mission panel");
        return;
    }
    isMissionButtonShown = true;
    wasMissionButtonHiddenForDirectOpen = false;
    showControl(missionButton.get(), true);
    buttonTimerRoutine.stop();
    buttonTimerRoutine = launch(buttonCountdown());
}

void MissionSystem::HideMissionButton() {
    showControl(missionButton.get(), false);
    isMissionButtonShown = false;
    buttonTimerRoutine.stop();
}

engine::Routine MissionSystem::buttonCountdown() {
    float timer = kButtonCountdown;
    buttonTimerRemaining = kButtonCountdown;
    while (timer > 0.0f && isMissionButtonShown) {
        timer -= engine().time().unscaledDeltaTime;
        buttonTimerRemaining = std::max(timer, 0.0f);
        if (engine::Text* label = missionButtonTimerText.get())
            label->setText(std::to_string(int(std::ceil(timer))));
        co_await engine::nextFrame();
    }
    buttonTimerRemaining = 0.0f;
    if (isMissionButtonShown) {
        HideMissionButton();
        wasMissionButtonHiddenForDirectOpen = false;
        canShowPanel = false;
        currentState = MissionState::None;
        rejectTimer = rejectCooldown;
    }
}

void MissionSystem::OnMissionButtonClicked() {
    const float left = std::max(buttonTimerRemaining, 0.0f);
    wasMissionButtonHiddenForDirectOpen = false;
    HideMissionButton();
    ShowMissionPanel(left);
}

void MissionSystem::ShowMissionPanel(float seconds) {
    if (!missionPanel) return;
    isMissionPanelShown = true;
    missionPanel->setActive(true);
    popupCountdownRoutine.stop();
    if (seconds <= 0.0f) seconds = buttonTimerRemaining > 0.0f ? buttonTimerRemaining : missionPopupDuration;
    popupCountdownRoutine = launch(panelCountdown(seconds));
    elog::info("MissionSystem: ShowMissionPanel() - useTestMission: {0}, testMissionIndex: {1}",
               trueFalse(useTestMission), testMissionIndex);
    if (MissionFlowData* d = GetCurrentMissionData()) {
        const int index = useTestMission ? testMissionIndex : JN_HiddenData::instance.CurrentMission;
        elog::info("MissionSystem: Showing mission panel for Mission {0} (Index: {1})", index + 1, index);
        if (engine::Text* title = missionTitleText.get())
            title->setText(d->missionTitle.empty() ? "Mission " + std::to_string(index + 1)
                                                   : d->missionTitle);
        if (engine::Text* description = missionDescriptionText.get()) {
            if (!d->missionDescription.empty())
                description->setText(d->missionDescription);
            else if (gameManager)
                elog::info("MissionSystem: Using fallback description for mission index: {0}", index);
        }
        if (engine::Image* picture = missionImageUI.get()) {
            if (d->missionImage) {
                picture->sprite = d->missionImage;
                picture->object().setActive(true);
            } else {
                picture->object().setActive(false);
            }
        }
    }
    currentState = MissionState::WaitingForAcceptance;
}

void MissionSystem::HideMissionPanel() {
    showObject(missionPanel, false);
    isMissionPanelShown = false;
}

engine::Routine MissionSystem::panelCountdown(float seconds) {
    popupTimer = seconds > 0.0f ? seconds : missionPopupDuration;
    while (popupTimer > 0.0f && isMissionPanelShown) {
        popupTimer -= engine().time().unscaledDeltaTime;
        if (engine::Text* label = missionCountdownText.get())
            label->setText(std::to_string(int(std::ceil(popupTimer))));
        co_await engine::nextFrame();
    }
    if (popupTimer <= 0.0f && isMissionPanelShown) {
        HideMissionPanel();
        canShowPanel = false;
        currentState = MissionState::None;
        rejectTimer = rejectCooldown;
    }
}

void MissionSystem::OnRejectMission() {
    HideMissionPanel();
    popupCountdownRoutine.stop();
    if (wasMissionButtonHiddenForDirectOpen && isMissionButtonShown) {
        wasMissionButtonHiddenForDirectOpen = false;
        showControl(missionButton.get(), true);
        elog::info("Mission panel rejected - showing mission timer button again");
    }
    canShowPanel = false;
    currentState = MissionState::None;
    rejectTimer = rejectCooldown;
}

void MissionSystem::ShowNoOrderButton() {
    isNoOrderButtonShown = true;
    showControl(noOrderButton.get(), true);
}

void MissionSystem::HideNoOrderButton() {
    showControl(noOrderButton.get(), false);
    isNoOrderButtonShown = false;
}

void MissionSystem::OnNoOrderButtonClicked() {
    HideNoOrderButton();
    showObject(noOrderPanel, true);
    if (engine::Text* t = noOrderText.get()) t->setText("No current order is in progress");
    noOrderBlockTimer = kNoOrderBlock;
    isNoOrderModeActive = true;
    canShowPanel = false;
    elog::info("No order button clicked - blocking missions for 15 seconds");
}

void MissionSystem::OnAcceptMission() {
    HideMissionPanel();
    HideMissionButton();
    HideNoOrderButton();
    showObject(noOrderPanel, false);
    popupCountdownRoutine.stop();

    canShowPanel = false;
    isMissionActive = true;
    noOrderBlockTimer = 0.0f;
    currentState = MissionState::MissionAccepted;
    buttonTimerRemaining = 0.0f;
    isNoOrderModeActive = false;
    wasMissionButtonHiddenForDirectOpen = false;

    if (ZV_GameManger* m = gameManager.get()) {
        int& current = JN_HiddenData::instance.CurrentMission;
        const int index = useTestMission ? testMissionIndex : current;
        elog::info(
            "MissionSystem: OnAcceptMission() - About to call EnableMissions(). Test Mode: {0}, Mission "
            "Index: {1} "
            "(Mission {2})",
            trueFalse(useTestMission), index, index + 1);
        elog::info("MissionSystem: JN_HiddenData.instance.CurrentMission BEFORE EnableMissions(): {0}",
                   current);
        const int remembered = current;
        if (useTestMission) {
            current = testMissionIndex;
            elog::info(
                "MissionSystem: Temporarily set JN_HiddenData.instance.CurrentMission to test index: {0}",
                testMissionIndex);
        }
        m->EnableMissions();
        if (useTestMission) {
            current = remembered;
            elog::info("MissionSystem: Restored JN_HiddenData.instance.CurrentMission to: {0}", current);
        }
        elog::info("MissionSystem: JN_HiddenData.instance.CurrentMission AFTER EnableMissions(): {0}",
                   current);
    }
    launch(StartMissionFlow());
}

void MissionSystem::OnPlayerEnteredBike() {
    if (BikeEnterExitSystem* bikes = bikeSystem.get())
        if (SceneObject* bike = bikes->GetCurrentBike()) lastRiddenBike_ = bike;
    if (!isMissionActive && canShowPanel && !isMissionPanelShown && !isMissionButtonShown)
        launch(delayedButtonRoutine());
}

void MissionSystem::OnPlayerExitedBike() {
    if (isMissionPanelShown) HideMissionPanel();
    if (isMissionButtonShown) HideMissionButton();
    if (isNoOrderButtonShown) HideNoOrderButton();
    if (noOrderPanelOpen()) showObject(noOrderPanel, false);
}

// ---- operations by name ----------------------------------------------------------------------

const engine::OperationTable& MissionSystem::operations() const {
    using M = MissionSystem;
    static const engine::OperationTable t =
        engine::OperationTable::of<M>()
            .add("OnPlayerEnteredBike", &M::OnPlayerEnteredBike)
            .add("OnPlayerExitedBike", &M::OnPlayerExitedBike)
            .add("OnMissionButtonClicked", &M::OnMissionButtonClicked)
            .add("OnAcceptMission", &M::OnAcceptMission)
            .add("OnRejectMission", &M::OnRejectMission)
            .add("OnNoOrderButtonClicked", &M::OnNoOrderButtonClicked)
            .add("OnSkipCutscene", &M::OnSkipCutscene)
            .add("OnStartCutsceneFinished", &M::OnStartCutsceneFinished)
            .add("UI_PickParcelFromNPC", &M::UI_PickParcelFromNPC)
            .add("UI_PutParcelOnBox", &M::UI_PutParcelOnBox)
            .add("OpenBagAndEnableBikeEnter", &M::OpenBagAndEnableBikeEnter)
            .add("SecondOpenBagAndEnableBikeEnter", &M::SecondOpenBagAndEnableBikeEnter)
            .add("UI_PickParcelForCustomer", &M::UI_PickParcelForCustomer)
            .add("DisableAllHandParcelFirstChild", &M::DisableAllHandParcelFirstChild)
            .add("DisableSecondDestinationOnly", &M::DisableSecondDestinationOnly)
            .add("HandleCamerasOnCutsceneStart", &M::HandleCamerasOnCutsceneStart)
            .add("HandleCamerasOnCutsceneEnd", &M::HandleCamerasOnCutsceneEnd);
    return t;
}

void MissionSystem::showControl(engine::Component* control, bool active) {
    if (control) control->object().setActive(active);
}

void MissionSystem::showObject(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}
