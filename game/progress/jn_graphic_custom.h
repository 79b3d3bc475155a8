#pragma once
// The graphics tier switcher: Low, Medium and High, kept as "QualityLevel".
#include <array>

#include "engine/core/behaviour.h"

class JN_GraphicCustom : public engine::Behaviour {
  public:
    // Element 0 is shown while that tier is current, element 1 while it is not.
    std::array<engine::Ref<engine::SceneObject>, 2> lowGraphic, mediumGraphic, highGraphic;

    void onActivate() override { InitializGraphics(); }

    void Check_Graphic(int GameGraph_ID);
    void InitializGraphics();
    void InIT_LowGraphics() { show(0); }
    void InIT_MediumGraphics() { show(1); }
    void InIT_HighGraphics() { show(2); }

    const engine::OperationTable& operations() const override;

  private:
    void show(int tier);
};
