/*
 * Moves the player between two states, on foot and riding, held in isOnBike and currentBikeIndex.
 * Each frame refreshes the references, scans for a near bike on a timer and turns key presses into
 * EnterBike or ExitBike; the screen buttons lead to the same two methods. Both note the current
 * view first, then swap the bikes, hand over character and camera, and report to the mission last.
 */
#include "game/boarding/bike_enter_exit_system.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "game/boarding/bike_camera_switch.h"
#include "game/boarding/boarding_mission.h"

using engine::SceneObject;
using engine::Transform;
namespace elog = engine::log;

// ---- lifecycle ----

void BikeEnterExitSystem::onCreate() {
    instance = this;
}

// Both controls start hidden and every button is optional. The character is looked up here so that
// one can be known before the first scan.
void BikeEnterExitSystem::onStart() {
    if (SceneObject* o = enterButtonUI.get()) o->setActive(false);
    if (SceneObject* o = exitButtonUI.get()) o->setActive(false);
    if (engine::Button* b = enterButton.get())
        b->onClick.subscribe(this, &BikeEnterExitSystem::OnEnterButtonClicked);
    if (engine::Button* b = exitButton.get())
        b->onClick.subscribe(this, &BikeEnterExitSystem::OnExitButtonClicked);
    if (engine::Button* b = switchCameraButton.get())
        b->onClick.subscribe(this, &BikeEnterExitSystem::OnSwitchCameraButtonClicked);
    FindActivePlayer();
}

void BikeEnterExitSystem::onFrame() {
    const float dt = engine().time().deltaTime;
    // A false result ends the frame early: no scan, no brake check and no input.
    if (!handOver_.KeepReferences(dt)) return;

    checkTimer += dt;
    if (checkTimer >= checkInterval) {
        // The timer restarts from zero and drops the remainder. With an interval of 0.1 and frames
        // of 0.03 s, the scan runs on the fourth frame at 0.12, and the extra 0.02 is not carried
        // over.
        checkTimer = 0.0f;
        CheckNearbyBikes();
    }
    if (isOnBike && currentBikeIndex >= 0) swap_.CheckAutoBrake();

    const engine::Input& in = engine().input();
    auto pressed = [&](engine::Key key, const std::string& pad) {
        // Key::None and an empty pad name count as not pressed, so either device can be left
        // unassigned.
        return (key != engine::Key::None && in.keyPressed(key)) || (!pad.empty() && in.buttonPressed(pad));
    };
    // Both are looked at before either acts, so one press that gets on does not also get off.
    const bool enter = pressed(enterKey, enterPad), exit = pressed(exitKey, exitPad);
    // Both pad buttons default to "X", so isOnBike decides what a press means: on foot it can only
    // board, while riding it fails this test and reaches the exit branch.
    if (enter && !isOnBike && nearestBikeIndex >= 0)
        EnterBike(nearestBikeIndex);
    else if (exit && isOnBike)
        ExitBike();
}

// Undoes the subscriptions made in onStart, so no button goes on calling an object that is gone.
void BikeEnterExitSystem::onDestroy() {
    if (engine::Button* b = enterButton.get())
        b->onClick.unsubscribe(this, &BikeEnterExitSystem::OnEnterButtonClicked);
    if (engine::Button* b = exitButton.get())
        b->onClick.unsubscribe(this, &BikeEnterExitSystem::OnExitButtonClicked);
    if (engine::Button* b = switchCameraButton.get())
        b->onClick.unsubscribe(this, &BikeEnterExitSystem::OnSwitchCameraButtonClicked);
}

// ---- queries ----

SceneObject* BikeEnterExitSystem::GetCurrentBike() const {
    // The index is -1 on foot, and the list is open to outside changes, so both ends are checked
    // before indexing.
    if (currentBikeIndex < 0 || currentBikeIndex >= int(bikes.size())) return nullptr;
    return bikes[size_t(currentBikeIndex)].realBike.get();
}

Transform* BikeEnterExitSystem::GetPlayerTransform() const {
    SceneObject* p = currentActivePlayer.get();
    return p ? &p->transform() : nullptr;
}

// ---- commands ----

void BikeEnterExitSystem::BlockEnterButtonUntilMissionComplete() {
    blockEnterButtonUntilMissionComplete = true;
    // The flag only stops later offers; a control already on screen has to be hidden here.
    offer_.HideEnterButton();
    elog::info("BikeEnterExitSystem: Enter button blocked until mission complete");
}

void BikeEnterExitSystem::BlockBikeGlowUntilMissionComplete() {
    blockBikeGlowUntilMissionComplete = true;
    // Covers every bike, because the flag only prevents markers from being switched on and does
    // not put out those already lit.
    for (int i = 0; i < int(bikes.size()); ++i) offer_.DisableGlowBike(i);
    elog::info("BikeEnterExitSystem: Bike glow blocked until mission complete");
}

void BikeEnterExitSystem::UnblockEnterButton() {
    // Only clears the flags. The control returns with the next scan that finds a bike in reach, or
    // at once through ForceCheckAndShowEnterButton.
    blockEnterButtonUntilMissionComplete = false;
    blockBikeGlowUntilMissionComplete = false;
    elog::info("BikeEnterExitSystem: Enter button and bike glow unblocked");
}

void BikeEnterExitSystem::ForceCheckAndShowEnterButton() {
    if (blockEnterButtonUntilMissionComplete) {
        offer_.HideEnterButton();
        return;
    }
    // Scans now instead of waiting for checkInterval; the scan still applies its own conditions
    // before showing anything.
    if (!isOnBike && currentActivePlayer) CheckNearbyBikes();
}

// ---- control handlers ----

void BikeEnterExitSystem::OnEnterButtonClicked() {
    if (blockEnterButtonUntilMissionComplete) {
        elog::warn("BikeEnterExitSystem: Enter button clicked but blocked until mission complete");
        return;
    }
    if (nearestBikeIndex >= 0) EnterBike(nearestBikeIndex);
}

void BikeEnterExitSystem::OnExitButtonClicked() {
    ExitBike();
}

void BikeEnterExitSystem::OnSwitchCameraButtonClicked() {
    SwitchBikeCamera();
}

void BikeEnterExitSystem::SwitchBikeCamera() {
    if (!isOnBike || currentBikeIndex < 0) {
        elog::warn("BikeEnterExitSystem: Cannot switch camera - player is not on bike");
        return;
    }
    SceneObject* bike = GetCurrentBike();
    if (!bike) {
        elog::warn("BikeEnterExitSystem: Cannot switch camera - current bike is null");
        return;
    }
    boarding::SwitchCameraOf(engine(), *bike);
}

// ---- getting on and off ----

void BikeEnterExitSystem::EnterBike(int bikeIndex) {
    // Repeats the button handler's check because the key and calls by name arrive here directly.
    if (blockEnterButtonUntilMissionComplete) {
        elog::warn("BikeEnterExitSystem: EnterBike called but blocked until mission complete");
        return;
    }
    if (bikeIndex < 0 || bikeIndex >= int(bikes.size()) || isOnBike) return;
    BikeData& pair = bikes[size_t(bikeIndex)];
    SceneObject* dummy = pair.dummyBike.get();
    SceneObject* real = pair.realBike.get();
    // Both halves of the pair are required, and this is settled before the first change, so a
    // refused boarding leaves the state untouched.
    if (!dummy || !real) return;

    glm::vec3 viewPosition;
    glm::quat viewRotation;
    // Taken while the on-foot camera is still on and isOnBike is still false, so the easing starts
    // from what the player was just seeing.
    const bool hadView = handOver_.liveView(viewPosition, viewRotation);

    isOnBike = true;
    currentBikeIndex = bikeIndex;
    // Comes before BringOut, which is handed only the ridable bike and not the parked one.
    swap_.TakePoseFrom(*dummy);
    // The references are saved while the character is still active; FindActivePlayer does not
    // accept one that has been switched off.
    handOver_.SaveReferences();
    DisableFootPlayer(currentActivePlayer.get());
    DisableFollowCamera();
    swap_.BringOut(*real);
    FindAndEnableBikeCamera();
    // Runs after the bike camera has been found. Without a view the two variables hold no usable
    // values, so they must not be passed on.
    if (hadView) handOver_.easeBikeCameraFrom(viewPosition, viewRotation);
    offer_.DisableGlowBike(bikeIndex);
    dummy->setActive(false);
    offer_.HideEnterButton();
    if (leaving_.ShouldBlockExitButton()) {
        leaving_.HideExitButton();
        elog::info("BikeEnterExitSystem: Exit button hidden, the second destination is active");
    } else {
        leaving_.ShowExitButton();
    }
    // Called last, so the mission sees isOnBike and the index already set and the controls
    // settled.
    if (BoardingMissionRequests* mission = BoardingMission::get()) mission->OnPlayerEnteredBike();
}

void BikeEnterExitSystem::ExitBike() {
    // An exit click on foot ends here without effect.
    if (currentBikeIndex < 0 || !isOnBike) return;
    // The invariant keeps the index inside the array; a scene that shrank the list is refused.
    if (currentBikeIndex >= int(bikes.size())) return;
    BikeData& pair = bikes[size_t(currentBikeIndex)];
    SceneObject* real = pair.realBike.get();
    SceneObject* dummy = pair.dummyBike.get();

    glm::vec3 viewPosition;
    glm::quat viewRotation;
    const bool hadView = handOver_.liveView(viewPosition, viewRotation);

    // The ridden pose is read before the bike is switched off and before the parked one is placed.
    // Either object may be missing, and the remaining steps still run.
    if (real) swap_.TakePoseFromRidden(*real);
    DisableBikeCamera();
    if (real) real->setActive(false);
    if (dummy) swap_.Park(*dummy);
    leaving_.HandleParcelInteractOnExit();
    leaving_.HandleSecondDestinationOnExit();

    SceneObject* player = handOver_.RestoreReferences();
    if (!player) {
        elog::error("BikeEnterExitSystem: Cannot exit bike - player reference is null!");
        return;
    }
    // The character is moved while still switched off, so it does not show at the place where it
    // got on.
    swap_.PlaceRiderBehind(player->transform(), dummy);
    EnableFootPlayer(player);
    EnableFollowCamera();
    if (hadView) handOver_.easeFollowCameraFrom(viewPosition, viewRotation);

    // Cleared before CheckNearbyBikes, which returns at once while riding; in this order the bike
    // just left can be offered again immediately.
    isOnBike = false;
    currentBikeIndex = -1;
    leaving_.HideExitButton();
    CheckNearbyBikes();
    if (BoardingMissionRequests* mission = BoardingMission::get()) mission->OnPlayerExitedBike();
}

const engine::OperationTable& BikeEnterExitSystem::operations() const {
    // Built on the first call and shared by all instances. The strings are the names callers look
    // up, so changing one breaks those callers even though the code still compiles.
    static const engine::OperationTable t =
        engine::OperationTable::of<BikeEnterExitSystem>()
            .add("OnEnterButtonClicked", &BikeEnterExitSystem::OnEnterButtonClicked)
            .add("OnExitButtonClicked", &BikeEnterExitSystem::OnExitButtonClicked)
            .add("OnSwitchCameraButtonClicked", &BikeEnterExitSystem::OnSwitchCameraButtonClicked)
            .add("EnterBike", &BikeEnterExitSystem::EnterBike)
            .add("ExitBike", &BikeEnterExitSystem::ExitBike)
            .add("BlockEnterButtonUntilMissionComplete",
                 &BikeEnterExitSystem::BlockEnterButtonUntilMissionComplete)
            .add("BlockBikeGlowUntilMissionComplete", &BikeEnterExitSystem::BlockBikeGlowUntilMissionComplete)
            .add("UnblockEnterButton", &BikeEnterExitSystem::UnblockEnterButton)
            .add("ForceCheckAndShowEnterButton", &BikeEnterExitSystem::ForceCheckAndShowEnterButton)
            .add("SwitchBikeCamera", &BikeEnterExitSystem::SwitchBikeCamera);
    return t;
}
