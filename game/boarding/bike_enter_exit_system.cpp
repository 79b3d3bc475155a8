#include "game/boarding/bike_enter_exit_system.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/character/character_input.h"
#include "engine/character/character_mover.h"
#include "engine/character/follow_camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/boarding/bike_pose.h"
#include "game/boarding/boarding_mission.h"
#include "game/contracts/scene_names.h"
#include "game/progress/jn_hidden_data.h"

using engine::Camera;
using engine::SceneObject;
using engine::Transform;
namespace elog = engine::log;

// ---- lifecycle ----

void BikeEnterExitSystem::onCreate() {
    instance = this;
}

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
    if (isOnBike) {
        if (!currentActivePlayer && savedPlayerReference) currentActivePlayer = savedPlayerReference;
        if (!followCamera && savedCameraReference) followCamera = savedCameraReference;
    } else {
        playerCheckTimer += dt;
        if (playerCheckTimer >= 1.0f) {
            playerCheckTimer = 0.0f;
            SceneObject* p = currentActivePlayer.get();
            if (!p || !p->activeInHierarchy()) {
                elog::info("BikeEnterExitSystem: Active player lost, re-finding...");
                FindActivePlayer();
            }
            Camera* cam = followCamera.get();
            if (currentActivePlayer && (!cam || !cam->object().activeInHierarchy())) {
                elog::info("BikeEnterExitSystem: Follow camera lost, re-finding...");
                FindFollowCamera();
            }
        }
        if (!currentActivePlayer) {
            FindActivePlayer();
            return;
        }
    }

    checkTimer += dt;
    if (checkTimer >= checkInterval) {
        checkTimer = 0.0f;
        CheckNearbyBikes();
    }
    if (isOnBike && currentBikeIndex >= 0) CheckAutoBrake();

    const engine::Input& in = engine().input();
    if (enterKey != engine::Key::None && in.keyPressed(enterKey) && !isOnBike && nearestBikeIndex >= 0)
        EnterBike(nearestBikeIndex);
    if (exitKey != engine::Key::None && in.keyPressed(exitKey) && isOnBike) ExitBike();
}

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
    HideEnterButton();
    elog::info("BikeEnterExitSystem: Enter button blocked until mission complete");
}

void BikeEnterExitSystem::BlockBikeGlowUntilMissionComplete() {
    blockBikeGlowUntilMissionComplete = true;
    for (int i = 0; i < int(bikes.size()); ++i) DisableGlowBike(i);
    elog::info("BikeEnterExitSystem: Bike glow blocked until mission complete");
}

void BikeEnterExitSystem::UnblockEnterButton() {
    blockEnterButtonUntilMissionComplete = false;
    blockBikeGlowUntilMissionComplete = false;
    elog::info("BikeEnterExitSystem: Enter button and bike glow unblocked");
}

void BikeEnterExitSystem::ForceCheckAndShowEnterButton() {
    if (blockEnterButtonUntilMissionComplete) {
        HideEnterButton();
        return;
    }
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

// ---- proximity, controls and glow ----

void BikeEnterExitSystem::CheckNearbyBikes() {
    SceneObject* player = currentActivePlayer.get();
    if (!player || isOnBike) return;
    if (blockEnterButtonUntilMissionComplete) {
        if (nearestBikeIndex >= 0) {
            HideEnterButton();
            DisableGlowBike(nearestBikeIndex);
        }
        return;
    }
    const glm::vec3 at = player->transform().position();
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < int(bikes.size()); ++i) {
        SceneObject* dummy = bikes[size_t(i)].dummyBike.get();
        if (!dummy || !dummy->activeInHierarchy()) continue;
        const float d = glm::length(at - dummy->transform().position());
        if (d < bestDistance && d < bikes[size_t(i)].interactionDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (ShouldBlockEnterButton()) {
        if (nearestBikeIndex >= 0) HideEnterButton();
        return;
    }
    if (best == nearestBikeIndex) {
        SceneObject* ui = enterButtonUI.get();
        if (best >= 0 && (!ui || !ui->activeSelf())) ShowEnterButton();
        return;
    }
    if (nearestBikeIndex >= 0) DisableGlowBike(nearestBikeIndex);
    nearestBikeIndex = best;
    if (best >= 0) {
        lastNearestBikeIndex = best;
        ShowEnterButton();
    } else {
        HideEnterButton();
    }
}

bool BikeEnterExitSystem::ShouldBlockEnterButton() const {
    if (engine().findAnywhere(names::kParcelInteract)) return true;
    for (SceneObject* bag : engine().findAllWithTag(tags::kBag)) {
        Transform* first = bag->transform().child(0);
        if (first && first->object().activeSelf()) return true;
    }
    return false;
}

SceneObject* BikeEnterExitSystem::findSecondDestination() const {
    for (const char* name : names::kSecondDestinationNames)
        if (SceneObject* o = engine().findAnywhere(name)) return o;
    return nullptr;
}

bool BikeEnterExitSystem::ShouldBlockExitButton() const {
    if (SceneObject* second = findSecondDestination()) {
        elog::info("BikeEnterExitSystem: '{}' is active, exit button blocked", second->name());
        return true;
    }
    elog::info("BikeEnterExitSystem: No second destination object in the scene");
    BoardingMissionRequests* mission = BoardingMission::get();
    if (!mission) return false;
    const BoardingMissionFlow* data = mission->GetCurrentMissionData();
    SceneObject* point = data ? data->secondDestinationPoint.get() : nullptr;
    if (point && point->activeInHierarchy() &&
        mission->GetCurrentState() == MissionState::DrivingToDelivery) {
        elog::info("Mission state is DrivingToDelivery, blocking exit button");
        return true;
    }
    return false;
}

void BikeEnterExitSystem::ShowEnterButton() {
    if (blockEnterButtonUntilMissionComplete) return;
    if (SceneObject* ui = enterButtonUI.get()) ui->setActive(true);
    if (engine::Text* t = enterButtonText.get())
        t->setText(fmt::format("Press {} to Enter Bike", engine::keyName(enterKey)));
    if (!blockBikeGlowUntilMissionComplete) EnableGlowBike(nearestBikeIndex);
}

void BikeEnterExitSystem::HideEnterButton() {
    if (SceneObject* ui = enterButtonUI.get()) ui->setActive(false);
    const int i = nearestBikeIndex >= 0 ? nearestBikeIndex : lastNearestBikeIndex;
    if (i >= 0) {
        DisableGlowBike(i);
        lastNearestBikeIndex = -1;
    }
}

void BikeEnterExitSystem::ShowExitButton() {
    if (SceneObject* ui = exitButtonUI.get()) ui->setActive(!ShouldBlockExitButton());
}

void BikeEnterExitSystem::HideExitButton() {
    if (SceneObject* ui = exitButtonUI.get()) ui->setActive(false);
}

void BikeEnterExitSystem::EnableGlowBike(int i) {
    if (i < 0 || i >= int(bikes.size()) || blockBikeGlowUntilMissionComplete) return;
    SceneObject* dummy = bikes[size_t(i)].dummyBike.get();
    if (!dummy) return;
    for (Transform* t : FindAllInChildren(&dummy->transform(), names::kGlowBike)) t->object().setActive(true);
}

void BikeEnterExitSystem::DisableGlowBike(int i) {
    if (i < 0 || i >= int(bikes.size())) return;
    SceneObject* dummy = bikes[size_t(i)].dummyBike.get();
    if (!dummy) return;
    for (Transform* t : FindAllInChildren(&dummy->transform(), names::kGlowBike))
        t->object().setActive(false);
}

std::vector<Transform*> BikeEnterExitSystem::FindAllInChildren(Transform* parent, std::string_view name) {
    std::vector<Transform*> out;
    if (!parent) return out;
    auto walk = [&](auto& self, Transform* t) -> void {
        for (Transform* c : t->children()) {
            if (c->object().name() == name) out.push_back(c);
            self(self, c);
        }
    };
    walk(walk, parent);
    return out;
}

// ---- bike body ----

engine::RigidBody* BikeEnterExitSystem::bikeBody(SceneObject& bike) {
    if (auto* rb = bike.getComponent<engine::RigidBody>()) return rb;
    return bike.getComponentInChildren<engine::RigidBody>(false);
}

void BikeEnterExitSystem::ResetBikeSpeed(SceneObject* bike) {
    if (!bike) return;
    if (engine::RigidBody* rb = bikeBody(*bike)) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
        elog::info("Bike speed reset to zero on enter");
    }
}

void BikeEnterExitSystem::CheckAutoBrake() {
    if (currentBikeIndex < 0 || currentBikeIndex >= int(bikes.size())) return;
    SceneObject* bike = bikes[size_t(currentBikeIndex)].realBike.get();
    if (!bike || !bike->activeInHierarchy()) return;
    engine::RigidBody* rb = bikeBody(*bike);
    if (!rb) return;
    if (rb->drag() > 1.0f && !hasAutoBrakeApplied) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
        hasAutoBrakeApplied = true;
        elog::info("Auto-brake applied: Bike drag ({}) > 1, speed reset to zero", rb->drag());
    } else if (rb->drag() <= 1.0f) {
        hasAutoBrakeApplied = false;
    }
}

// ---- getting on and off ----

void BikeEnterExitSystem::EnterBike(int bikeIndex) {
    if (blockEnterButtonUntilMissionComplete) {
        elog::warn("BikeEnterExitSystem: EnterBike called but blocked until mission complete");
        return;
    }
    if (bikeIndex < 0 || bikeIndex >= int(bikes.size()) || isOnBike) return;
    BikeData& pair = bikes[size_t(bikeIndex)];
    SceneObject* dummy = pair.dummyBike.get();
    SceneObject* real = pair.realBike.get();
    if (!dummy || !real) return;

    glm::vec3 viewPosition;
    glm::quat viewRotation;
    const bool hadView = liveView(viewPosition, viewRotation);

    isOnBike = true;
    currentBikeIndex = bikeIndex;
    savedBikePosition = dummy->transform().position();
    savedBikeRotation = dummy->transform().rotation();
    if (SceneObject* p = currentActivePlayer.get()) {
        savedPlayerReference = p;
        elog::info("BikeEnterExitSystem: Saved player reference: {}", p->name());
    }
    if (Camera* c = followCamera.get()) {
        savedCameraReference = c;
        elog::info("BikeEnterExitSystem: Saved camera reference: {}", c->object().name());
    }
    DisableFootPlayer(currentActivePlayer.get());
    DisableFollowCamera();
    if (auto* pose = real->getComponent<BikeBoardingPose>())
        pose->placeAt(savedBikePosition, savedBikeRotation);
    else
        real->transform().setPositionAndRotation(savedBikePosition, savedBikeRotation);
    real->setActive(true);
    ResetBikeSpeed(real);
    hasAutoBrakeApplied = false;
    FindAndEnableBikeCamera();
    if (hadView) easeBikeCameraFrom(viewPosition, viewRotation);
    DisableGlowBike(bikeIndex);
    dummy->setActive(false);
    HideEnterButton();
    if (ShouldBlockExitButton()) {
        HideExitButton();
        elog::info("BikeEnterExitSystem: Exit button hidden, the second destination is active");
    } else {
        ShowExitButton();
    }
    if (BoardingMissionRequests* mission = BoardingMission::get()) mission->OnPlayerEnteredBike();
}

void BikeEnterExitSystem::ExitBike() {
    if (currentBikeIndex < 0 || !isOnBike) return;
    // The invariant keeps the index inside the array; a scene that shrank the list is refused.
    if (currentBikeIndex >= int(bikes.size())) return;
    BikeData& pair = bikes[size_t(currentBikeIndex)];
    SceneObject* real = pair.realBike.get();
    SceneObject* dummy = pair.dummyBike.get();

    glm::vec3 viewPosition;
    glm::quat viewRotation;
    const bool hadView = liveView(viewPosition, viewRotation);

    if (real) {
        if (auto* pose = real->getComponent<BikeBoardingPose>()) {
            pose->readPose(savedBikePosition, savedBikeRotation);
        } else {
            savedBikePosition = real->transform().position();
            savedBikeRotation = real->transform().rotation();
        }
    }
    DisableBikeCamera();
    if (real) real->setActive(false);
    if (dummy) {
        dummy->transform().setPositionAndRotation(savedBikePosition, savedBikeRotation);
        dummy->setActive(true);
    }
    HandleParcelInteractOnExit();
    HandleSecondDestinationOnExit();

    if (!currentActivePlayer && savedPlayerReference) {
        currentActivePlayer = savedPlayerReference;
        elog::info("BikeEnterExitSystem: Restored player reference from saved: {}",
                   currentActivePlayer->name());
    }
    if (!followCamera && savedCameraReference) {
        followCamera = savedCameraReference;
        elog::info("BikeEnterExitSystem: Restored camera reference from saved: {}",
                   followCamera->object().name());
    }
    if (!currentActivePlayer) {
        elog::warn("BikeEnterExitSystem: Player reference lost, attempting to re-find...");
        FindActivePlayer();
    }
    if (!followCamera && currentActivePlayer) {
        elog::warn("BikeEnterExitSystem: Camera reference lost, attempting to re-find...");
        FindFollowCamera();
    }
    SceneObject* player = currentActivePlayer.get();
    if (!player) {
        elog::error("BikeEnterExitSystem: Cannot exit bike - player reference is null!");
        return;
    }

    // Two metres behind the bike's origin in the ground plane, at its height, facing its way.
    const glm::vec3 f = dummy ? dummy->transform().forward() : savedBikeRotation * glm::vec3(0, 0, 1);
    const glm::vec3 at{savedBikePosition.x - 2.0f * f.x, savedBikePosition.y,
                       savedBikePosition.z - 2.0f * f.z};
    player->transform().setPositionAndRotation(at, engine::math::lookRotation(f));
    EnableFootPlayer(player);
    EnableFollowCamera();
    if (hadView) easeFollowCameraFrom(viewPosition, viewRotation);

    isOnBike = false;
    currentBikeIndex = -1;
    HideExitButton();
    CheckNearbyBikes();
    if (BoardingMissionRequests* mission = BoardingMission::get()) mission->OnPlayerExitedBike();
}

void BikeEnterExitSystem::HandleParcelInteractOnExit() {
    BoardingMissionRequests* mission = BoardingMission::get();
    if (!mission || !mission->IsMissionActive()) return;
    const BoardingMissionFlow* data = mission->GetCurrentMissionData();
    if (!data) {
        elog::warn("BikeEnterExitSystem: Cannot get current mission data for parcel interact");
        return;
    }
    if (findSecondDestination()) {
        if (SceneObject* o = data->secondParcelInteract.get()) {
            o->setActive(true);
            elog::info("SecondDestination found and active: Enabled secondParcelInteract");
        } else {
            elog::warn("BikeEnterExitSystem: secondParcelInteract is not assigned in MissionFlowData");
        }
        if (SceneObject* o = data->parcelInteract.get()) o->setActive(false);
    } else {
        if (SceneObject* o = data->parcelInteract.get()) {
            o->setActive(true);
            elog::info("Normal exit: Enabled parcelInteract");
        } else {
            elog::warn("BikeEnterExitSystem: parcelInteract is not assigned in MissionFlowData");
        }
        if (SceneObject* o = data->secondParcelInteract.get()) o->setActive(false);
    }
}

void BikeEnterExitSystem::HandleSecondDestinationOnExit() {
    BoardingMissionRequests* mission = BoardingMission::get();
    if (findSecondDestination() && mission) {
        mission->DisableSecondDestinationOnly();
        elog::info("SecondDestination found on exit: Disabled second destination");
    }
}

const engine::OperationTable& BikeEnterExitSystem::operations() const {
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
