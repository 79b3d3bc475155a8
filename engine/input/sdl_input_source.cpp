/*
 * Turns SDL's queued events into calls on Input, once per poll. Each poll first makes sure
 * controller support is started and a window size is known, then drains the queue, translating
 * SDL's scancodes, buttons and axes through the static lookup functions. Two maps carry state
 * between polls: held fingers with their pointer ids, and open controllers by instance id. Losing
 * focus or going to the background releases all input and forgets the fingers before the focus
 * callback runs. A quit event sets a flag that stays set.
 */
#include "engine/input/sdl_input_source.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// As a share of full tilt: raw readings up to 3932 of 32767 count as a centred stick.
constexpr float kStickDeadZone = 0.12f;

// Raw runs from -32768 to 32767, so the negative end divides to just past -1 and needs the clamp.
// Without the rescale the value would jump from 0 to 0.12 at the edge of the dead zone; with it,
// half tilt gives (0.5 - 0.12) / 0.88, about 0.43.
float stickValue(int16_t raw) {
    float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    float a = std::abs(v);
    if (a < kStickDeadZone) return 0.0f;
    // Rescaled so the value still reaches 1 at full tilt.
    return std::copysign((a - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

}  // namespace

// The window is borrowed, not owned, and is read only until a size is known.
SdlInputSource::SdlInputSource(SDL_Window* window) : window_(window) {}

// Controllers are closed while their subsystem is still up. SDL counts subsystem starts, so the
// quit is made only to balance a start that succeeded in poll.
SdlInputSource::~SdlInputSource() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// SDL_WasInit returns those of the asked flags that are up, so either one is enough here.
bool SdlInputSource::sdlRunning() const {
    return SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0;
}

// Scancodes name physical key positions, so the result does not change with the keyboard layout.
// The three ranges map by offset and rely on Key listing A to Z, Digit1 to Digit9 and F1 to F12
// without gaps in SDL's order: SDL_SCANCODE_C is two past A and gives Key::A + 2.
Key SdlInputSource::keyFromScancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Digit1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL places 0 after 9, so it falls outside the digit range above.
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape;  // the phone's back key
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        default:
            return Key::None;
    }
}

// Never returns null; callers test the first character to skip buttons without a name.
const char* SdlInputSource::controllerButtonName(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "A";
        case SDL_CONTROLLER_BUTTON_B:
            return "B";
        case SDL_CONTROLLER_BUTTON_X:
            return "X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Y";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Back";
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return "Guide";
        case SDL_CONTROLLER_BUTTON_START:
            return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "LeftStick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "RightStick";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "RightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "DPadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "DPadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "DPadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "DPadRight";
        default:
            return "";
    }
}

const char* SdlInputSource::controllerAxisName(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return "LeftX";
        case SDL_CONTROLLER_AXIS_LEFTY:
            return "LeftY";
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return "RightX";
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return "RightY";
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return "TriggerLeft";
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return "TriggerRight";
        default:
            return "";
    }
}

// A finger already held keeps its id. A new one takes the lowest id no other finger has, counting
// from 1 because 0 is the mouse: with 1 and 3 in use it gets 2. Calling this claims an id, so only
// a finger going down may do so.
int SdlInputSource::fingerPointer(int64_t finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    int id = 1;
    auto taken = [&](int candidate) {
        return std::any_of(fingers_.begin(), fingers_.end(),
                           [&](const auto& f) { return f.second == candidate; });
    };
    while (taken(id)) ++id;
    fingers_[finger] = id;
    return id;
}

void SdlInputSource::poll(Input& input, double) {
    if (!sdlRunning()) return;
    if (!controllersStarted_ && SDL_WasInit(SDL_INIT_VIDEO)) {
        // Opening the controller part here means attached pads arrive as "added" events below.
        controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!controllersStarted_) log::info("SdlInputSource: no game controller support: {}", SDL_GetError());
    }
    // Tried again on each poll until a usable size turns up, since there may be no focused window
    // yet. It comes before the event loop because touch positions are scaled by windowSize.
    if (!sizeKnown_) {
        SDL_Window* w = window_ ? window_ : SDL_GetKeyboardFocus();
        int width = 0, height = 0;
        if (w) SDL_GetWindowSize(w, &width, &height);
        if (width > 0 && height > 0) {
            input.windowSize = {float(width), float(height)};
            sizeKnown_ = true;
        }
    }

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so holding a key gives a single press.
                if (!e.key.repeat)
                    input.setKey(keyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                input.addText(e.text.text);
                break;
            case SDL_MOUSEMOTION:
                // SDL also sends a touch as mouse motion under this id; letting it through would
                // make one finger drive two pointers.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.pointerMove(Input::kMousePointer, {float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input.pointerDown(Input::kMousePointer, {float(e.button.x), float(e.button.y)});
                else
                    input.pointerUp(Input::kMousePointer, {float(e.button.x), float(e.button.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse
                // SDL gives finger positions as fractions of the window, so x = 0.5 in a window
                // 1920 wide becomes 960.
                const glm::vec2 p{e.tfinger.x * input.windowSize.x, e.tfinger.y * input.windowSize.y};
                // A move or lift counts only for a finger seen going down. One still on the glass
                // after the map was cleared by a focus loss is ignored until it touches again.
                if (e.type == SDL_FINGERDOWN) {
                    input.pointerDown(fingerPointer(e.tfinger.fingerId), p);
                } else if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                    if (e.type == SDL_FINGERMOTION) {
                        input.pointerMove(it->second, p);
                    } else {
                        input.pointerUp(it->second, p);
                        // Erased after pointerUp, which still reads the id through the iterator;
                        // the id is then free for the next finger.
                        fingers_.erase(it);
                    }
                }
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // A zero size is ignored and the last good one kept, as it would collapse
                        // touch positions to 0.
                        if (e.window.data1 > 0 && e.window.data2 > 0) {
                            input.windowSize = {float(e.window.data1), float(e.window.data2)};
                            sizeKnown_ = true;
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Key-up and finger-up events may never arrive once focus is gone, so
                        // everything is let go now, before the callback runs.
                        input.releaseAll();
                        fingers_.clear();
                        if (onFocus_) onFocus_(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (onFocus_) onFocus_(true);
                        break;
                    default:
                        break;
                }
                break;
            // Handled like a focus loss. If both events arrive, the callback hears false twice, so
            // it must tolerate repeats.
            case SDL_APP_WILLENTERBACKGROUND:
                input.releaseAll();
                fingers_.clear();
                if (onFocus_) onFocus_(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (onFocus_) onFocus_(true);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // In an added event, which is a device index; in a removed event it is the
                // instance id. The map is therefore keyed by the instance id read from the opened
                // controller.
                if (SDL_IsGameController(e.cdevice.which)) {
                    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                        // SDL counts opens of the same controller, so this close undoes only the
                        // extra one.
                        if (controllers_.count(id))
                            SDL_GameControllerClose(c);  // already open: SDL reports attached pads twice
                        else
                            controllers_[id] = c;
                    }
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // Only pads opened here are in the map, so the removal of another device resets
                // nothing.
                if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                    controllers_.erase(it);
                    // A pad pulled out mid-turn must not keep steering.
                    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
                        input.setAxis(controllerAxisName(a), 0.0f);
                    // Unlike the axes, some buttons in SDL's range may have no name here, and
                    // those are skipped.
                    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                        if (*controllerButtonName(b)) input.setButton(controllerButtonName(b), false);
                }
                break;
            case SDL_CONTROLLERAXISMOTION: {
                const char* name = controllerAxisName(e.caxis.axis);
                if (!*name) break;
                // Triggers rest at 0 and only go up, so they get a plain 0..1 scale with no dead
                // zone: a raw 16384 gives about 0.5.
                const bool trigger = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                                     e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
                const bool vertical =
                    e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY;
                float v = trigger ? std::clamp(float(e.caxis.value) / 32767.0f, 0.0f, 1.0f)
                                  : stickValue(e.caxis.value);
                // A stick pushed fully up reads -32768, becomes -1 in stickValue and is reported
                // as 1.
                input.setAxis(name, vertical ? -v : v);  // SDL's y grows downwards
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const char* name = controllerButtonName(e.cbutton.button); *name)
                    input.setButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
