#pragma once
// Getting on and off the bikes. Offers the nearest parked bike within reach (a get-on control and
// a glow), swaps the parked look-alike for the ridable bike at the same pose and hands control
// and the view from the on-foot character and its follow camera to the bike and its camera; getting
// off swaps them back and puts the character beside the bike. Tells the delivery-mission
// controller of every boarding and leaving, and lets it block boarding for the last leg of a
// delivery.
//
// This class is the front the scene, the missions and the tests use: its fields and operations.
// The work is done by the parts it owns, each handed the fields it needs: the offer
// (bike_offer.h), the swap (bike_swap.h), the character and camera hand-over
// (boarding_hand_over.h), the mission's rules for getting off (leaving_rules.h) and the camera
// switch while riding (bike_camera_switch.h).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/input/key.h"
#include "game/boarding/bike_data.h"
#include "game/boarding/bike_offer.h"
#include "game/boarding/bike_swap.h"
#include "game/boarding/boarding_hand_over.h"
#include "game/boarding/leaving_rules.h"

namespace engine {
class Button;
class Camera;
class Text;
class Transform;
}  // namespace engine

class BikeEnterExitSystem : public engine::Behaviour {
  public:
    static inline engine::InstanceOf<BikeEnterExitSystem> instance;

    // ---- configuration, set by the scene ----
    std::vector<BikeData> bikes;
    std::vector<engine::Ref<engine::SceneObject>> onFootPlayers;

  private:
    engine::Ref<engine::SceneObject> currentActivePlayer;
    engine::Ref<engine::SceneObject> savedPlayerReference;
    engine::Ref<engine::Camera> followCamera;
    engine::Ref<engine::Camera> savedCameraReference;
    engine::Ref<engine::Camera> bikeCamera;

  public:
    engine::Ref<engine::SceneObject> enterButtonUI;
    engine::Ref<engine::SceneObject> exitButtonUI;
    engine::Ref<engine::Button> enterButton;
    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Text> enterButtonText;
    engine::Ref<engine::Button> switchCameraButton;
    float checkInterval = 0.1f;
    engine::Key enterKey = engine::Key::E;
    engine::Key exitKey = engine::Key::F;
    std::string enterPad = "X", exitPad = "X";  // gamepad buttons ("" for none)
    int currentBikeIndex = -1;
    bool isOnBike = false;
    float checkTimer = 0.0f;
    float playerCheckTimer = 0.0f;
    int nearestBikeIndex = -1;
    int lastNearestBikeIndex = -1;
    glm::vec3 savedBikePosition{0.0f};
    glm::quat savedBikeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasAutoBrakeApplied = false;
    bool blockEnterButtonUntilMissionComplete = false;
    bool blockBikeGlowUntilMissionComplete = false;
    // Seconds over which the view eases from one camera into the next when getting on or off;
    // 0 cuts.
    float cameraBlendTime = 0.7f;

    // ---- lifecycle, in engine order ----
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    // ---- queries for the delivery missions ----
    bool IsPlayerOnBike() const { return isOnBike; }
    int GetCurrentBikeIndex() const { return currentBikeIndex; }
    engine::SceneObject* GetCurrentBike() const;
    engine::Transform* GetPlayerTransform() const;

    // ---- commands for the delivery missions ----
    void BlockEnterButtonUntilMissionComplete();
    void BlockBikeGlowUntilMissionComplete();
    void UnblockEnterButton();
    void ForceCheckAndShowEnterButton();

    // ---- control handlers ----
    void OnEnterButtonClicked();
    void OnExitButtonClicked();
    void OnSwitchCameraButtonClicked();

    // ---- the two sequences ----
    void EnterBike(int bikeIndex);
    void ExitBike();

    // ---- character and camera hand-over (boarding_hand_over.h) ----
    void FindActivePlayer() { handOver_.FindActivePlayer(); }
    void FindFollowCamera() { handOver_.FindFollowCamera(); }
    void DisableFootPlayer(engine::SceneObject* player) { handOver_.DisableFootPlayer(player); }
    void EnableFootPlayer(engine::SceneObject* player) { handOver_.EnableFootPlayer(player); }
    void DisableFollowCamera() { handOver_.DisableFollowCamera(); }
    void EnableFollowCamera() { handOver_.EnableFollowCamera(); }
    void FindBikeCamera(engine::SceneObject* bike) { handOver_.FindBikeCamera(bike); }
    void FindAndEnableBikeCamera() { handOver_.FindAndEnableBikeCamera(); }
    void EnableBikeCamera() { handOver_.EnableBikeCamera(); }
    void DisableBikeCamera() { handOver_.DisableBikeCamera(); }
    void SwitchBikeCamera();

    // For tests and the HUD: what is in use now.
    engine::SceneObject* activePlayer() const { return currentActivePlayer.get(); }
    engine::Camera* activeFollowCamera() const { return followCamera.get(); }
    engine::Camera* activeBikeCamera() const { return bikeCamera.get(); }

    const engine::OperationTable& operations() const override;

    // Every descendant of parent named `name`, inactive ones included, depth first, pre-order.
    static std::vector<engine::Transform*> FindAllInChildren(engine::Transform* parent,
                                                             std::string_view name) {
        return BikeOffer::FindAllInChildren(parent, name);
    }

  private:
    void CheckNearbyBikes() { offer_.CheckNearbyBikes(); }

    BikeOffer offer_{*this,
                     {.bikes = bikes,
                      .player = currentActivePlayer,
                      .riding = isOnBike,
                      .enterButtonUI = enterButtonUI,
                      .enterButtonText = enterButtonText,
                      .enterKey = enterKey,
                      .blockEnter = blockEnterButtonUntilMissionComplete,
                      .blockGlow = blockBikeGlowUntilMissionComplete,
                      .nearestBikeIndex = nearestBikeIndex,
                      .lastNearestBikeIndex = lastNearestBikeIndex}};
    BikeSwap swap_{{.bikes = bikes,
                    .currentBikeIndex = currentBikeIndex,
                    .savedBikePosition = savedBikePosition,
                    .savedBikeRotation = savedBikeRotation,
                    .hasAutoBrakeApplied = hasAutoBrakeApplied}};
    BoardingHandOver handOver_{*this,
                               {.bikes = bikes,
                                .onFootPlayers = onFootPlayers,
                                .riding = isOnBike,
                                .cameraBlendTime = cameraBlendTime,
                                .playerCheckTimer = playerCheckTimer,
                                .currentActivePlayer = currentActivePlayer,
                                .savedPlayerReference = savedPlayerReference,
                                .followCamera = followCamera,
                                .savedCameraReference = savedCameraReference,
                                .bikeCamera = bikeCamera}};
    LeavingRules leaving_{*this, exitButtonUI};
};
