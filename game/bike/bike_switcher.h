#pragma once
// Several ridable bikes of which one is live: the switcher shows one bike with its camera rig and
// hides the others, stepping through them with next and previous buttons. ResetBike's two
// buttons end a crash of the current bike, or put it back home at rest.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {
class Button;
}  // namespace engine
class VelmoraBikeController;

class BikeSwitcher : public engine::Behaviour {
  public:
    std::vector<engine::Ref<VelmoraBikeController>> bikes;
    engine::Ref<engine::Button> nextBikeButton, previousBikeButton;
    int currentBikeIndex = 0;

    void onCreate() override;

    void SwitchToNextBike();
    void SwitchToPreviousBike();
    VelmoraBikeController* GetCurrentBike() const;
    void EnableBike(int index);
    void DisableBike(int index);
    static std::string RemovePrefix(std::string_view name, std::string_view prefix);
    const engine::OperationTable& operations() const override;

  private:
    VelmoraBikeController* at(int index) const;
};

class ResetBike : public engine::Behaviour {
  public:
    engine::Ref<BikeSwitcher> bikeSwitcher;
    engine::Ref<engine::Button> UnRagdollBikeButton, resetBikeButton;

    void onStart() override;

    void UnRagdollBike();
    void ResetCurrentBike();
    const engine::OperationTable& operations() const override;
};
