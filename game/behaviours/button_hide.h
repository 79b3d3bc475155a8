#pragma once
// A button that, once pressed, stays hidden in every later run: the press is stored under
// uniqueKey (buttons sharing a key hide together).
#include <string>

#include "engine/core/behaviour.h"

class ButtonHide : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> myButton;
    std::string uniqueKey = "Button1";

    void onStart() override;
    void OnButtonClick();

    const engine::OperationTable& operations() const override;
};
