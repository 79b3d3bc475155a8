#pragma once
// Shows the medium-rectangle banner while any watched panel is visible, hides it when none is.
#include <vector>

#include "engine/core/behaviour.h"

class MediumRectListener : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::SceneObject>> watchedObjects;

    void onStart() override { UpdateAdsState(); }
    void onFrame() override { UpdateAdsState(); }

    void UpdateAdsState();
    void showInterstitial();
    const engine::OperationTable& operations() const override;

  private:
    bool _lastAnyActive = false;
};
