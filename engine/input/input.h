#pragma once
// This frame's input state: keys, pointers, gamepad axes and buttons, typed text.
//
// Sources (the platform layer, a script) write into it after beginFrame(); behaviours and the UI
// read it for the rest of the frame. Pointer ids: 0 is the mouse, down while its left button is
// held (other mouse buttons are not pointers); touch fingers get ids from 1. Mouse moves are
// reported whether or not the button is down, so the UI can track hover.
#include <glm/glm.hpp>

#include <bitset>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"
#include "engine/input/pointer.h"

namespace engine {

struct ButtonState {
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
};

class Input {
  public:
    static constexpr int kMousePointer = 0;

    // Size of the window in pixels; the UI scales its reference canvas to it.
    glm::vec2 windowSize{1920.0f, 1080.0f};

    // Starts a frame: forgets what was pressed or released, the pointer events and the text.
    // What is held stays held.
    void beginFrame();

    // Keys. Setting a key to the state it already has changes nothing (no repeat presses).
    void setKey(Key key, bool down);
    bool key(Key key) const;
    bool keyPressed(Key key) const;
    bool keyReleased(Key key) const;

    // Pointers. A second down for a pointer already down counts as a move; up or move for a finger
    // that is not down is ignored. Negative ids are refused with a warning.
    void pointerDown(int id, glm::vec2 pixels);
    void pointerMove(int id, glm::vec2 pixels);
    void pointerUp(int id, glm::vec2 pixels);
    const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
    // Pointers currently down, sorted by id.
    const std::vector<Pointer>& pointers() const { return pointers_; }
    bool pointerHeld(int id) const;
    glm::vec2 mousePosition() const { return mousePosition_; }

    // Gamepad axes ("LeftX", "RightTrigger", ...): unknown names and NaN or infinite values read 0.
    void setAxis(std::string_view name, float value);
    float axis(std::string_view name) const;
    const std::map<std::string, float, std::less<>>& axes() const { return axes_; }

    // Gamepad buttons ("A", "Start", ...), with the same pressed/released rules as keys.
    void setButton(std::string_view name, bool down);
    bool button(std::string_view name) const;
    bool buttonPressed(std::string_view name) const;
    bool buttonReleased(std::string_view name) const;
    const std::map<std::string, ButtonState, std::less<>>& buttons() const { return buttons_; }

    // Text typed this frame, UTF-8.
    void addText(std::string_view utf8);
    const std::string& text() const { return text_; }

    // Lets go of everything (the window lost focus): held keys and buttons report released,
    // pointers get an up event, axes return to 0.
    void releaseAll();

  private:
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }

    std::bitset<kKeyCount> held_;
    std::bitset<kKeyCount> pressed_;
    std::bitset<kKeyCount> released_;
    std::vector<Pointer> pointers_;
    std::vector<PointerEvent> pointerEvents_;
    glm::vec2 mousePosition_{0.0f};
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::string text_;
};

}  // namespace engine

// The rest of the input layer, so that this one header gives sources, scripts and recording too.
// These headers need only a declaration of Input, so any include order works.
#include "engine/input/input_recorder.h"
#include "engine/input/input_source.h"
#include "engine/input/script_event.h"
#include "engine/input/scripted_input.h"
