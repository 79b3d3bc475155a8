/*
 * Turns each frame's input into seven control values, keeps them as the latest command and passes
 * them to the bike. Each frame, SetPlayerInput calls read, which starts from keys and hold buttons
 * and then lets the gamepad raise a control but not lower it. The bindings may change at any time,
 * because the key and pad fields are read afresh each frame.
 */
#include "game/bike/bike_input_provider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/controls/control_bindings.h"

namespace {
// Guards the analogue axes: without it an infinite reading would survive the clamp as full
// throttle, or pass the steering threshold.
float finiteOrZero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
}  // namespace

void BikeInputProvider::onFrame() {
    SetPlayerInput();
}

void BikeInputProvider::SetPlayerInput() {
    const BikeInput in = read();
    Accelerate = in.Accelerate;
    Reverse = in.Reverse;
    HandBrake = in.HandBrake;
    SteeringLeft = in.SteeringLeft;
    SteeringRight = in.SteeringRight;
    Wheelie = in.Wheelie;
    Nitro = in.Nitro;

    // The fields above are already stored, so current() reports this frame's input even when there
    // is no bike to drive.
    VelmoraBikeController* bike = velmoraBikeController.get();
    if (!bike) {
        engine::log::warnOnce(warnings_, "bike", "{}: no bike controller to drive on '{}'", className(),
                              object().name());
        return;
    }
    bike->provideInput(Accelerate, Reverse, HandBrake, SteeringLeft, SteeringRight, Wheelie);
    // provideInput takes six controls, so nitro is written to the bike's command separately.
    bike->bikeInput.Nitro = Nitro;
}

// Leaves the nitro key and all pad buttons as they were.
void BikeInputProvider::setDefaultInput() {
    AccelerateKey = engine::Key::W;
    ReverseKey = engine::Key::S;
    HandBrakeKey = engine::Key::Space;
    SteeringLeftKey = engine::Key::A;
    SteeringRightKey = engine::Key::D;
    WheelieKey = engine::Key::LeftShift;
}

void BikeInputProvider::applyBindings(const ControlBindings& b) {
    AccelerateKey = b.key("throttle");
    ReverseKey = b.key("brake");
    HandBrakeKey = b.key("handBrake");
    SteeringLeftKey = b.key("steerLeft");
    SteeringRightKey = b.key("steerRight");
    WheelieKey = b.key("wheelie");
    AcceleratePad = b.pad("throttle");
    ReversePad = b.pad("brake");
    HandBrakePad = b.pad("handBrake");
    SteeringLeftPad = b.pad("steerLeft");
    SteeringRightPad = b.pad("steerRight");
    WheeliePad = b.pad("wheelie");
    NitroKey = b.key("nitro");
    NitroPad = b.pad("nitro");
}

const engine::OperationTable& BikeInputProvider::operations() const {
    static const engine::OperationTable t = engine::OperationTable::of<BikeInputProvider>()
                                                .add("SetPlayerInput", &BikeInputProvider::SetPlayerInput)
                                                .add("setDefaultInput", &BikeInputProvider::setDefaultInput);
    return t;
}

BikeInput BikeInputProvider::read() const {
    BikeInput out;
    out.Accelerate = control(AccelerateKey, AccelerateButton);
    out.Reverse = control(ReverseKey, ReverseButton);
    out.HandBrake = control(HandBrakeKey, HandBrakeButton);
    out.SteeringLeft = control(SteeringLeftKey, SteeringLeftButton);
    out.SteeringRight = control(SteeringRightKey, SteeringRightButton);
    out.Wheelie = control(WheelieKey, WheelieButton);
    out.Nitro = control(NitroKey, NitroButton);
    // Without the gamepad neither its axes nor its buttons are read.
    if (!useGamepad) return out;

    const engine::Input& in = engine().input();
    // A half-pulled trigger gives half the throttle; keys and buttons always give full.
    auto trigger = [&](const char* name) {
        float v = std::clamp(finiteOrZero(in.axis(name)), 0.0f, 1.0f);
        // The value is cut off, not rescaled: with a dead zone of 0.1, a pull of 0.1 gives 0 and
        // 0.5 stays 0.5.
        return v > gamepadTriggerDeadZone ? v : 0.0f;
    };
    const float steer = finiteOrZero(in.axis("LeftX"));
    // Taking the larger value keeps a held key at 1 when the trigger is only half pulled.
    out.Accelerate = std::max(out.Accelerate, trigger("TriggerRight"));
    out.Reverse = std::max(out.Reverse, trigger("TriggerLeft"));
    // An empty name means no button is bound, so it is never looked up.
    auto held = [&](const std::string& name) { return !name.empty() && in.button(name); };
    if (held(AcceleratePad)) out.Accelerate = 1.0f;
    if (held(ReversePad)) out.Reverse = 1.0f;
    if (held(HandBrakePad)) out.HandBrake = 1.0f;
    // The stick steers fully or not at all: at a threshold of 0.35, -0.35 does nothing and -0.4
    // gives 1. Left and right can both be 1, since neither clears the other.
    if (steer < -gamepadSteerThreshold || held(SteeringLeftPad)) out.SteeringLeft = 1.0f;
    if (steer > gamepadSteerThreshold || held(SteeringRightPad)) out.SteeringRight = 1.0f;
    if (held(WheeliePad)) out.Wheelie = 1.0f;
    if (held(NitroPad)) out.Nitro = 1.0f;
    return out;
}

// Key and button are alternatives: either gives 1, and an unbound key or unset button just adds
// nothing.
float BikeInputProvider::control(engine::Key key, const engine::Ref<UiButton_VLM_Kit>& button) const {
    bool down = key != engine::Key::None && engine().input().key(key);
    if (UiButton_VLM_Kit* b = button.get(); b && b->isPressed) down = true;
    return down ? 1.0f : 0.0f;
}
