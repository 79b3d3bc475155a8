#pragma once
// The riding HUD's read-outs for whichever bike is ridden: nitro and wheelie charges with their
// gauges, the crash panel (back on the bike by its button or after a few seconds) and the
// low-fuel panel's controls, which act on the ridden bike's tank.
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {
class Image;
class Text;
class SceneObject;
}  // namespace engine
class VelmoraBikeController;

class RideStatusHud : public engine::Behaviour {
  public:
    std::vector<engine::Ref<VelmoraBikeController>> bikes;
    engine::Ref<engine::Text> nitroText, wheelieText;
    engine::Ref<engine::Image> nitroFill, wheelieFill;
    engine::Ref<engine::SceneObject> crashPanel;
    float crashRecoverySeconds = 3.0f;  // a crash ends by itself after this long
    // Controls that make no sense while crashed (getting off a bike that is not there).
    std::vector<engine::Ref<engine::SceneObject>> hideWhileCrashed;
    // The engine-start control: shown only while the ridden bike's engine is stopped.
    engine::Ref<engine::SceneObject> engineStart;

    void onFrame() override;

    // The crash panel's button: back on the bike now.
    void BackOnBike();
    // The low-fuel panel's buttons, for the ridden bike.
    void TowToFuel();
    void CloseLowFuelPanel();

    VelmoraBikeController* currentBike() const { return current_.get(); }
    const engine::OperationTable& operations() const override;

  private:
    engine::Ref<VelmoraBikeController> current_;
    float crashedFor_ = 0.0f;
    bool wasCrashed_ = false;
    std::vector<engine::Ref<engine::SceneObject>> hidden_;  // what the crash hid, to show again
};
