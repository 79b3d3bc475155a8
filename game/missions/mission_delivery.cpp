// MissionSystem, fourth part: the ride to the second destination, the walk to the customer, the
// finish cutscene and the hand-over to the level manager. The finish cutscene plays once, when the
// player reaches the door; the completion and the success hand-over that follow it skip their
// showings, so a success reported any other way shows no cutscene either.
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/level/zv_game_manger.h"
#include "game/missions/mission_system.h"

using engine::SceneObject;

engine::Routine MissionSystem::DeliverySteps(MissionFlowData* flow) {
    currentState = MissionState::DrivingToDelivery;
    if (SceneObject* second = secondDestinationOf(flow)) {
        co_await BikeProximityWait(second->transform().position(), 3.0f);
        // Touch screens have no key to get off with: the get-off control appears here, also on a
        // ride that began with the second destination showing (which hid it).
        if (BikeEnterExitSystem* bikes = bikeSystem.get(); bikes && bikes->IsPlayerOnBike())
            showObject(bikes->exitButtonUI, true);
    }
    co_await engine::waitFor([this] { return hasPickedParcelForCustomer; });
    if (SceneObject* door = flow->finalDestinationPoint.get())
        co_await PlayerProximityWait(door->transform().position(), 2.5f);
    currentState = MissionState::MissionComplete;
    co_await PlayFinishCutsceneRoutine(flow);
    launch(CompleteMissionWithCutscene());
}

engine::Routine MissionSystem::PlayFinishCutsceneRoutine(MissionFlowData* flow) {
    SceneObject* cutscene = flow ? flow->finishCutscene.get() : nullptr;
    if (!cutscene) co_return;
    ++finishCutscenePlays_;
    HandleCamerasOnCutsceneStart();
    flow->OnFinishCutsceneBegin.raise();
    isCutsceneSkipped = false;
    cutscene->setActive(true);
    showControl(skipCutsceneButton.get(), true);
    float elapsed = 0.0f;
    while (elapsed < flow->finishCutsceneAutoTime && !isCutsceneSkipped && flow->finishCutscene &&
           flow->finishCutscene->activeSelf()) {
        elapsed += engine().time().deltaTime;
        co_await engine::nextFrame();
    }
    showObject(flow->finishCutscene, false);
    showControl(skipCutsceneButton.get(), false);
    flow->OnFinishCutsceneEnd.raise();
    HandleCamerasOnCutsceneEnd();
}

engine::Routine MissionSystem::CompleteMissionWithCutscene() {
    resetAfterMission();
    if (ZV_GameManger* m = gameManager.get()) m->MissionAccomplishd();
    co_return;
}

void MissionSystem::PlayFinishCutsceneBeforeMissionComplete(ZV_GameManger& gameManger) {
    launch(PlayFinishCutsceneBeforeMissionCompleteRoutine(&gameManger));
}

engine::Routine MissionSystem::PlayFinishCutsceneBeforeMissionCompleteRoutine(
    engine::Ref<ZV_GameManger> manager) {
    if (ZV_GameManger* m = manager.get()) m->ShowMissionAccomplishUI();
    resetAfterMission();
    co_return;
}

void MissionSystem::resetAfterMission() {
    hasPickedUpParcelFromNPC = false;
    hasPlacedParcelOnBike = false;
    hasBagOpenAnimationPlayed = false;
    hasPickedParcelForCustomer = false;
    isMissionActive = false;
    currentState = MissionState::None;
    canShowPanel = true;
    if (BikeEnterExitSystem* bikes = bikeSystem.get()) bikes->UnblockEnterButton();
}
