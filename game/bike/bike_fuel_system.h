#pragma once
// The tank: empties while the bike moves, shows on a fill gauge, and when empty stops the bike,
// holds it still and shows the low-fuel panel until refuelled. The race button restarts a
// fuelled bike and shows the panel again on an empty one.
#include "engine/core/behaviour.h"
#include "engine/log/log.h"

namespace engine {
class Image;
class Button;
class SceneObject;
}  // namespace engine
class VelmoraBikeController;
class BikeInputProvider;

class BikeFuelSystem : public engine::Behaviour {
  public:
    engine::Ref<VelmoraBikeController> bikeController;
    engine::Ref<BikeInputProvider> bikeInputProvider;
    engine::Ref<engine::Image> fuelFillImage;
    engine::Ref<engine::SceneObject> lowFuelPanel;
    engine::Ref<engine::Button> raceButton;
    float fuelDurationSeconds = 120.0f;
    float movingSpeedThreshold = 0.5f;

  private:
    float currentFuel = 1.0f;
    bool isOutOfFuel = false;

  public:
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    void OnRaceButtonClicked();
    void Refuel();
    void CloseLowFuelPanel();
    void EnableBikeMovement(bool enable);

    float fuel() const { return currentFuel; }
    bool outOfFuel() const { return isOutOfFuel; }
    const engine::OperationTable& operations() const override;

  private:
    void runEmpty();
    void holdStill();
    void updateGauge();
    void showPanel(bool show);
    engine::Ref<engine::Button> subscribedRace_;
    engine::log::Once warned_;
};
