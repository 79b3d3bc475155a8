// MissionSystem: the front of the mission controller. It holds the configuration, runs the
// lifecycle, finds the current record, accepts an order, and hands every other operation to the
// part that does it.
#include "game/missions/mission_system.h"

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

namespace {

const char* trueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

const char* MissionSystem::stateName(MissionState state) {
    // There is no default case, so a compiler can warn when a new state is added without a name
    // here.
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
    // Reached only by a value that is none of the named states, such as a number cast to the enum.
    return "?";
}

// ---- lifecycle -------------------------------------------------------------------------------

void MissionSystem::onCreate() {
    // The finish contract is registered under this object and the boarding contract under the
    // address of boardingLink_. onDestroy has to withdraw both with the same keys.
    instance = this;
    MissionFinish::provide(this, *this);
    BoardingMission::provide(&boardingLink_, *this);
}

void MissionSystem::onStart() {
    offer_.hideInterface();

    // Each button is optional; one that is not set is simply not connected.
    if (auto* b = acceptButton.get()) b->onClick.subscribe(this, &MissionSystem::OnAcceptMission);
    if (auto* b = rejectButton.get()) b->onClick.subscribe(this, &MissionSystem::OnRejectMission);
    if (auto* b = skipCutsceneButton.get()) b->onClick.subscribe(this, &MissionSystem::OnSkipCutscene);
    if (auto* b = missionButton.get()) b->onClick.subscribe(this, &MissionSystem::OnMissionButtonClicked);
    if (auto* b = noOrderButton.get()) b->onClick.subscribe(this, &MissionSystem::OnNoOrderButtonClicked);
    showControl(skipCutsceneButton.get(), false);

    // References set in the configuration are kept and only empty ones are searched for. The
    // search can fail too, so later uses still test for null.
    if (!bikeSystem) bikeSystem = engine().findObjectOfType<BikeEnterExitSystem>();
    if (!gameManager) gameManager = engine().findObjectOfType<ZV_GameManger>();

    if (ZV_GameManger* m = gameManager.get()) {
        const size_t missions = m->Missions.size();
        // Only a warning, because a short table is caught at lookup: with 4 records and 5
        // missions, index 4 makes GetCurrentMissionData log an error and return null.
        if (missionFlowData.size() != missions)
            elog::warn(
                "MissionSystem: missionFlowData array size ({0}) doesn't match JN_GameManger.Missions array "
                "size "
                "({1}). Please set missionFlowData array size to {2} in Inspector!",
                missionFlowData.size(), missions, missions);
    }
}

void MissionSystem::onFrame() {
    // Only the offer needs a call in each frame; the sequence runs as a routine and does its own
    // waiting.
    offer_.tick(engine().time().deltaTime);
}

void MissionSystem::onDeactivate() {
    // The fake loading mutes the listener across several waits. If the controller is switched off
    // in the middle of it, the volume is given back here.
    cutscenes_.restoreListener();
}

void MissionSystem::onDestroy() {
    cutscenes_.restoreListener();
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

// Makes the same choice as GetCurrentMissionIndex but without logging. The number is not checked
// against the table; GetCurrentMissionData does that.
int MissionSystem::missionIndex() const {
    return useTestMission ? testMissionIndex : JN_HiddenData::instance.CurrentMission;
}

MissionFlowData* MissionSystem::GetCurrentMissionData() {
    const int index = missionIndex();
    if (useTestMission)
        elog::info("MissionSystem: Using TEST MODE - Mission Index: {0} (Mission {1})", index, index + 1);
    else
        elog::info("MissionSystem: Using NORMAL MODE - CurrentMission from JN_HiddenData: {0} (Mission {1})",
                   index, index + 1);
    // Converted to int so that a negative index compares as negative. Indexes count from 0 while
    // the log texts count from 1, so index 2 appears as Mission 3.
    const int length = int(missionFlowData.size());
    elog::info("MissionSystem: Final mission index: {0}, missionFlowData array length: {1}", index, length);
    if (index >= 0 && index < length) {
        elog::info("MissionSystem: Returning mission flow data for index {0} (Mission {1})", index,
                   index + 1);
        // Points into the controller's own table: the caller does not own the record and must not
        // keep the pointer past a change of the table's size.
        return &missionFlowData[size_t(index)];
    }
    elog::error("MissionSystem: Invalid mission index! Index: {0}, Array Length: {1}", index, length);
    // Callers have to expect null, for instance when CurrentMission has moved past the last
    // record.
    return nullptr;
}

const BoardingMissionFlow* MissionSystem::BoardingLink::GetCurrentMissionData() const {
    MissionFlowData* d = owner_.GetCurrentMissionData();
    if (!d) return nullptr;
    // One stored record is refilled on each call and its address returned. A pointer kept from an
    // earlier call therefore shows the newest values, not those of its own time.
    flow_.parcelInteract = d->parcelInteract;
    flow_.secondParcelInteract = d->secondParcelInteract;
    // Asked of the parcel part rather than copied from the record like the two references above.
    flow_.secondDestinationPoint = owner_.parcels_.secondDestinationOf(d);
    return &flow_;
}

// ---- the offer and accepting ----------------------------------------------------------------

void MissionSystem::OnMissionButtonClicked() {
    offer_.OnMissionButtonClicked();
}

void MissionSystem::OnRejectMission() {
    offer_.OnRejectMission();
}

void MissionSystem::OnNoOrderButtonClicked() {
    offer_.OnNoOrderButtonClicked();
}

void MissionSystem::OnAcceptMission() {
    offer_.closeForAccept();
    // Progress is set before EnableMissions() and the launch, so whatever they run already sees an
    // active, accepted mission.
    progress_.isMissionActive = true;
    progress_.currentState = MissionState::MissionAccepted;

    // Without a level manager only this block is skipped; the sequence still starts.
    if (ZV_GameManger* m = gameManager.get()) {
        // A reference, so the assignments below change the shared progress value itself.
        int& current = JN_HiddenData::instance.CurrentMission;
        const int index = useTestMission ? testMissionIndex : current;
        elog::info(
            "MissionSystem: OnAcceptMission() - About to call EnableMissions(). Test Mode: {0}, Mission "
            "Index: {1} "
            "(Mission {2})",
            trueFalse(useTestMission), index, index + 1);
        elog::info("MissionSystem: JN_HiddenData.instance.CurrentMission BEFORE EnableMissions(): {0}",
                   current);
        // EnableMissions() takes no index, so a test mission is passed to it by changing
        // CurrentMission around the call. With progress at 3 and a test index of 0, the value is 0
        // during the call and 3 again afterwards.
        const int remembered = current;
        if (useTestMission) {
            current = testMissionIndex;
            elog::info(
                "MissionSystem: Temporarily set JN_HiddenData.instance.CurrentMission to test index: {0}",
                testMissionIndex);
        }
        m->EnableMissions();
        if (useTestMission) {
            // Keeps a test run from moving the player's real progress. Whatever EnableMissions()
            // itself writes to CurrentMission is dropped in test mode and kept in normal mode.
            current = remembered;
            elog::info("MissionSystem: Restored JN_HiddenData.instance.CurrentMission to: {0}", current);
        }
        elog::info("MissionSystem: JN_HiddenData.instance.CurrentMission AFTER EnableMissions(): {0}",
                   current);
    }
    // Launched without being awaited: the click handler returns while the sequence goes on over
    // the following frames.
    launch(flow_.StartMissionFlow());
}

void MissionSystem::OnPlayerEnteredBike() {
    // Both parts need this event: the sequence remembers the bike, and the offer reacts on its
    // own. Getting off is passed to the offer only.
    flow_.OnPlayerEnteredBike();
    offer_.OnPlayerEnteredBike();
}

void MissionSystem::OnPlayerExitedBike() {
    offer_.OnPlayerExitedBike();
}

// ---- the sequence, the cutscenes and the parcel ----------------------------------------------

void MissionSystem::PlayFinishCutsceneBeforeMissionComplete(ZV_GameManger& gameManger) {
    flow_.PlayFinishCutsceneBeforeMissionComplete(gameManger);
}

void MissionSystem::OnSkipCutscene() {
    cutscenes_.OnSkipCutscene();
}

void MissionSystem::OnStartCutsceneFinished() {
    // The end of a cutscene goes to the same call as a skip, so the two cannot differ in their
    // effect.
    cutscenes_.OnSkipCutscene();
}

void MissionSystem::HandleCamerasOnCutsceneStart() {
    cutscenes_.HandleCamerasOnCutsceneStart();
}

void MissionSystem::HandleCamerasOnCutsceneEnd() {
    cutscenes_.HandleCamerasOnCutsceneEnd();
}

void MissionSystem::UI_PickParcelFromNPC() {
    // Sets a flag in the sequence and returns; the mission state is not changed by this call.
    flow_.UI_PickParcelFromNPC();
}

void MissionSystem::UI_PutParcelOnBox() {
    flow_.UI_PutParcelOnBox();
}

void MissionSystem::UI_PickParcelForCustomer() {
    flow_.UI_PickParcelForCustomer();
}

void MissionSystem::OpenBagAndEnableBikeEnter() {
    parcels_.OpenBagAndEnableBikeEnter();
}

void MissionSystem::SecondOpenBagAndEnableBikeEnter() {
    parcels_.SecondOpenBagAndEnableBikeEnter();
}

void MissionSystem::DisableAllHandParcelFirstChild() {
    parcels_.DisableAllHandParcelFirstChild();
}

void MissionSystem::DisableSecondDestinationOnly() {
    parcels_.DisableSecondDestinationOnly();
}

// ---- operations by name ----------------------------------------------------------------------

const engine::OperationTable& MissionSystem::operations() const {
    using M = MissionSystem;
    // Built on the first call and shared by all objects of the class, since it holds member
    // pointers and no object. Each entry is a method without arguments or result. The text is
    // independent of the method's name: after a rename, callers still look for the old string
    // unless it is changed as well.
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
