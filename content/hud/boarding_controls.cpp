/*
 * Builds the touch controls for walking and riding and connects them to the riders, the bikes and
 * the BikeEnterExitSystem it returns. Widgets come first, because the components are then filled
 * with pointers to them: the bikes' input gets the riding buttons, the riders' input gets the
 * joystick and keys, and the boarding system gets the get-on and get-off panels. Riding controls
 * start hidden and walking controls start shown, and BoardingHud receives both panels. The hint is
 * added last, since it needs the finished system.
 */
#include "content/hud/boarding_controls.h"

#include "content/hud/boarding_hint.h"
#include "content/hud/ride_hud.h"
#include "content/ui/screen_common.h"
#include "engine/character/character_input.h"
#include "engine/character/touch_joystick.h"
#include "engine/core/engine.h"
#include "engine/core/instance_of.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/bike/bike_input_provider.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/boarding/boarding_hud.h"
#include "game/contracts/scene_names.h"
#include "game/controls/control_bindings.h"

#include <algorithm>
#include <cmath>

namespace courier::content {

namespace {

using engine::Scene;
using engine::SceneObject;

// A soft-edged disc for the walking stick's base and knob.
engine::TexturePtr discSprite() {
    const engine::TexturePtr t = engine::perEngine([] {
        const int n = 128;
        auto tex = std::make_shared<engine::Texture>(n, n);
        auto& px = tex->pixels();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps the middle of each texel to the range -1 to 1: with n = 128, x = 0 gives
                // about -0.992 and x = 127 about 0.992, so the disc is centred exactly.
                const float dx = (float(x) + 0.5f) / float(n) * 2.0f - 1.0f,
                            dy = (float(y) + 0.5f) / float(n) * 2.0f - 1.0f;
                // The distance to the rim in texels, clamped to 0..1, so the edge fades over a
                // single texel. A radius of 0.992 gives about 0.5 and so half alpha; the corners,
                // beyond radius 1, come out negative and clamp to 0.
                const float edge =
                    std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * float(n) * 0.5f, 0.0f, 1.0f);
                const size_t i = (size_t(y) * size_t(n) + size_t(x)) * 4;
                // White everywhere, even where alpha is 0, so the image's own colour decides the
                // tint and no dark rim can bleed in at the edge.
                px[i] = px[i + 1] = px[i + 2] = 255;
                px[i + 3] = uint8_t(edge * 255.0f);
            }
        tex->markChanged();
        return tex;
    });
    return t;
}

// A touch control held down to ride (throttle, brakes, steering), as the bike's input reads them.
UiButton_VLM_Kit& holdControl(Scene& s, SceneObject& parent, const char* name, const char* label,
                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    // Mind the order: this function takes position before size, while UiPlace::at wants size
    // before position.
    auto& button = engine::createButton(s, parent, name, engine::UiPlace::at(anchor, size, position), label,
                                        {0.1f, 0.1f, 0.12f, 0.55f}, {1.0f, 1.0f, 1.0f, 0.9f});
    // Sits on the same object as the button, and the returned reference is what the bikes' input
    // is pointed at.
    return button.object().addComponent<UiButton_VLM_Kit>();
}

// Until the first ride: a marker over the nearest bike and a line that says how to get on.
void buildBoardingHint(Scene& scene, SceneObject& canvas, BikeEnterExitSystem& system) {
    const glm::vec4 yellow = palette::primary;
    auto& line = engine::createImage(scene, canvas, "BoardingHint",
                                     engine::UiPlace::at({0.5f, 0.0f}, {800, 110}, {0, 36}),
                                     {0.05f, 0.07f, 0.12f, 0.8f});
    // The strip is only there to read, so its background must not take touches.
    line.raycastTarget = false;
    auto& text = engine::createText(scene, line.object(), "BoardingHintText", engine::UiPlace::fill(), "",
                                    36.0f, engine::TextAnchor::MiddleCenter, yellow);
    text.object().getComponent<engine::RectTransform>()->stretch(20, 4, 20, 4);
    // The text is empty for now; whatever is set later is fitted between sizes 24 and 36 inside
    // the margins above.
    text.bestFit = true;
    text.bestFitMinSize = 24.0f;
    text.bestFitMaxSize = 36.0f;

    auto& marker = engine::createPanel(scene, canvas, "BikeMarker", engine::UiPlace::at({0, 0}, {160, 120}));
    // With the anchor in the canvas corner and the pivot at the bottom middle, the marker's
    // position is the point its pin stands on.
    marker.getComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    marker.getComponent<engine::RectTransform>()->growsWithText = true;
    auto& pin =
        engine::createImage(scene, marker, "BikeMarkerPin",
                            engine::UiPlace::at({0.5f, 0.0f}, {60, 60}, {0, 0}), yellow, discSprite());
    pin.raycastTarget = false;
    engine::createText(scene, pin.object(), "BikeMarkerArrow", engine::UiPlace::fill(), "\u25BC", 34.0f,
                       engine::TextAnchor::MiddleCenter, {0.05f, 0.07f, 0.12f, 1.0f});
    // The label's 56 and the pin's 60 add up to 116 of the marker's 120 height, so the two do not
    // overlap.
    auto& distance =
        engine::createText(scene, marker, "BikeMarkerDistance", engine::UiPlace::at({0.5f, 1.0f}, {160, 56}),
                           "", 34.0f, engine::TextAnchor::MiddleCenter, yellow);
    distance.fontStyle = engine::FontStyle::Bold;
    distance.bestFit = true;
    distance.bestFitMinSize = 22.0f;
    distance.bestFitMaxSize = 34.0f;

    // The component lives on the boarding system's object, not on the line or the marker. Both of
    // those are switched off below, and a component on either would go off with it.
    auto& h = system.object().addComponent<BoardingHint>();
    h.boarding = &system;
    h.hint = &line.object();
    h.line = &text;
    h.marker = marker.getComponent<engine::RectTransform>();
    h.distance = &distance;
    line.object().setActive(false);
    marker.setActive(false);
}

}  // namespace

BikeEnterExitSystem& buildBoarding(Scene& scene, const RiderRoster& riders, const CityBikes& bikes) {
    // Uses the scene's HUD canvas if there is one and otherwise makes its own, so the controls can
    // also be built in a scene without a HUD.
    SceneObject* canvas = scene.findAnywhere("HUD", true);
    if (!canvas) canvas = &engine::createCanvas(scene, "BoardingHUD", 5).object();

    const glm::vec4 yellow = palette::primary, dark{0.05f, 0.07f, 0.12f, 0.55f};
    // Button and text share this panel, so showing or hiding it affects both at once.
    SceneObject& enterUi = engine::createPanel(scene, *canvas, "EnterButtonUI",
                                               engine::UiPlace::at({1.0f, 0.0f}, {420, 260}, {-60, 220}));
    auto& enterButton = engine::createButton(scene, enterUi, names::kEnterButton,
                                             engine::UiPlace::at({0.5f, 0.0f}, {300, 130}), "GET ON", yellow);
    auto& enterText = engine::createText(scene, enterUi, "EnterButtonText",
                                         engine::UiPlace::at({0.5f, 1.0f}, {420, 80}), "", 34.0f);
    // buildRideHud finds this panel by its name to hide it during a crash, so it has to be created
    // before that call and the two names must match.
    SceneObject& exitUi = engine::createPanel(
        scene, *canvas, "ExitButtonUI", engine::UiPlace::at({1.0f, 1.0f}, {300, 120}, {-200, -kHudRowTop}));
    auto& exitButton =
        engine::createButton(scene, exitUi, names::kExitButton, engine::UiPlace::fill(), "GET OFF", yellow);

    SceneObject& riding = engine::createPanel(scene, *canvas, "RidingControls", engine::UiPlace::fill());
    auto& switchButton = engine::createButton(
        scene, riding, "SwitchCameraButton",
        engine::UiPlace::at({1.0f, 1.0f}, {140, 120}, {-530, -kHudRowTop}), "CAM", palette::quietButton);
    // Positions are measured from these corners, so x is positive on the left side and negative on
    // the right. The steering buttons are 210 apart and 170 wide, which leaves 40 between them.
    const glm::vec2 bottomLeft{0.0f, 0.0f}, bottomRight{1.0f, 0.0f};
    auto& left = holdControl(scene, riding, "SteerLeftButton", "<", bottomLeft, {90, 110}, {170, 170});
    auto& right = holdControl(scene, riding, "SteerRightButton", ">", bottomLeft, {300, 110}, {170, 170});
    auto& throttle =
        holdControl(scene, riding, "AccelerateButton", "GO", bottomRight, {-90, 170}, {180, 240});
    auto& brake = holdControl(scene, riding, "ReverseButton", "BRAKE", bottomRight, {-300, 110}, {170, 170});
    auto& handBrake =
        holdControl(scene, riding, "HandBrakeButton", "HAND BRAKE", bottomRight, {-500, 100}, {150, 130});
    auto& wheelie =
        holdControl(scene, riding, "WheelieButton", "WHEELIE", bottomRight, {-300, 310}, {170, 120});
    // All bikes read the same set of buttons. A pair without a real bike, or whose bike has no
    // BikeInputProvider on its own object, is skipped.
    for (const BikeData& pair : bikes.pairs) {
        SceneObject* real = pair.realBike.get();
        auto* in = real ? real->getComponent<BikeInputProvider>() : nullptr;
        if (!in) continue;
        in->SteeringLeftButton = &left;
        in->SteeringRightButton = &right;
        in->AccelerateButton = &throttle;
        in->ReverseButton = &brake;
        in->HandBrakeButton = &handBrake;
        in->WheelieButton = &wheelie;
    }
    // Adds the nitro button, start button and gauges under the riding panel, so hiding that panel
    // on the next line covers them too.
    buildRideHud(scene, *canvas, riding, wheelie, bikes);
    riding.setActive(false);

    SceneObject& onFoot = engine::createPanel(scene, *canvas, "OnFootControls", engine::UiPlace::fill());
    auto& base =
        engine::createImage(scene, onFoot, "Joystick",
                            engine::UiPlace::at({0.0f, 0.0f}, {320, 320}, {90, 90}), dark, discSprite());
    // The joystick sits on the base disc, which therefore has to keep receiving touches.
    auto& stick = base.object().addComponent<engine::TouchJoystick>();
    auto& knob = engine::createImage(scene, base.object(), "Knob",
                                     engine::UiPlace::at({0.5f, 0.5f}, {130, 130}), yellow, discSprite());
    // The knob lies over the middle of the base; if it took touches, a press there would not land
    // on the base.
    knob.raycastTarget = false;
    stick.knob = knob.rectTransform();
    // Loaded once, ahead of both users: the riders' walking keys just below and the get-on and
    // get-off keys of the boarding system.
    const ControlBindings keys = ControlBindings::load(scene.engine().settings());
    // Every rider in the roster must be non-null and carry a CharacterInput, as neither is checked
    // here. They all share one joystick.
    for (SceneObject* r : riders.riders) {
        auto* walk = r->getComponent<engine::CharacterInput>();
        walk->joystick = &stick;
        walk->forwardKey = keys.key("walkForward");
        walk->backKey = keys.key("walkBack");
        walk->leftKey = keys.key("walkLeft");
        walk->rightKey = keys.key("walkRight");
        walk->runKey = keys.key("run");
        // Running gets a pad button as well as a key; the four directions get only keys here.
        walk->runButton = keys.pad("run");
    }

    SceneObject& o = scene.create("BikeEnterExitSystem");
    auto& system = o.addComponent<BikeEnterExitSystem>();
    system.enterKey = keys.key("getOn");
    system.exitKey = keys.key("getOff");
    system.enterPad = keys.pad("getOn");
    system.exitPad = keys.pad("getOff");
    system.bikes = bikes.pairs;
    // Keeps the roster's order, so index k in onFootPlayers is rider k.
    for (SceneObject* r : riders.riders) system.onFootPlayers.emplace_back(r);
    // The system gets the panels as well as the buttons inside them, so it can show or hide a
    // whole group and still reach the button itself.
    system.enterButtonUI = &enterUi;
    system.exitButtonUI = &exitUi;
    system.enterButton = &enterButton;
    system.exitButton = &exitButton;
    system.enterButtonText = &enterText;
    system.switchCameraButton = &switchButton;
    // Shares the boarding system's object. The panels it gets already match a player on foot:
    // walking controls on, riding controls off.
    auto& hud = o.addComponent<BoardingHud>();
    hud.onFootControls = &onFoot;
    hud.ridingControls = &riding;
    buildBoardingHint(scene, *canvas, system);
    // The scene owns the system through the object created above; the caller gets only a reference
    // to it.
    return system;
}

}  // namespace courier::content
