#include "game/bike/bike_input_provider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "game/bike/velmora_bike_controller.h"

namespace {
float finiteOrZero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
}  // namespace

void BikeInputProvider::onFrame() {
    SetPlayerInput();
}

void BikeInputProvider::SetPlayerInput() {
    Accelerate = control(AccelerateKey, AccelerateButton);
    Reverse = control(ReverseKey, ReverseButton);
    HandBrake = control(HandBrakeKey, HandBrakeButton);
    SteeringLeft = control(SteeringLeftKey, SteeringLeftButton);
    SteeringRight = control(SteeringRightKey, SteeringRightButton);
    Wheelie = control(WheelieKey, WheelieButton);

    if (useGamepad) {
        const engine::Input& in = engine().input();
        // A half-pulled trigger gives half the throttle; keys and buttons always give full.
        auto trigger = [&](const char* name) {
            float v = std::clamp(finiteOrZero(in.axis(name)), 0.0f, 1.0f);
            return v > gamepadTriggerDeadZone ? v : 0.0f;
        };
        const float steer = finiteOrZero(in.axis("LeftX"));
        Accelerate = std::max(Accelerate, trigger("TriggerRight"));
        Reverse = std::max(Reverse, trigger("TriggerLeft"));
        if (in.button("A")) HandBrake = 1.0f;
        if (steer < -gamepadSteerThreshold || in.button("DPadLeft")) SteeringLeft = 1.0f;
        if (steer > gamepadSteerThreshold || in.button("DPadRight")) SteeringRight = 1.0f;
        if (in.button("Y")) Wheelie = 1.0f;
    }

    VelmoraBikeController* bike = velmoraBikeController.get();
    if (!bike) {
        engine::log::warnOnce(warnings_, "bike", "{}: no bike controller to drive on '{}'", className(),
                              object().name());
        return;
    }
    bike->provideInput(Accelerate, Reverse, HandBrake, SteeringLeft, SteeringRight, Wheelie);
}

void BikeInputProvider::setDefaultInput() {
    AccelerateKey = engine::Key::W;
    ReverseKey = engine::Key::S;
    HandBrakeKey = engine::Key::Space;
    SteeringLeftKey = engine::Key::A;
    SteeringRightKey = engine::Key::D;
    WheelieKey = engine::Key::LeftShift;
}

const engine::OperationTable& BikeInputProvider::operations() const {
    static const engine::OperationTable t = engine::OperationTable::of<BikeInputProvider>()
                                                .add("SetPlayerInput", &BikeInputProvider::SetPlayerInput)
                                                .add("setDefaultInput", &BikeInputProvider::setDefaultInput);
    return t;
}

float BikeInputProvider::control(engine::Key key, const engine::Ref<UiButton_VLM_Kit>& button) const {
    bool down = key != engine::Key::None && engine().input().key(key);
    if (UiButton_VLM_Kit* b = button.get(); b && b->isPressed) down = true;
    return down ? 1.0f : 0.0f;
}
