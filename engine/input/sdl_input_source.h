#pragma once
// Input from SDL's event queue: keyboard, mouse, touch, game controllers, typed text and the
// window's size and focus. SDL itself is set up by whoever opens the window; this source only
// drains events, and does nothing while SDL's video or events part is not running.
//
// Mouse: pointer 0, down while the left button is held, moves always reported. Touch: each finger
// is a pointer from id 1 (the lowest free id), its position scaled to window pixels; the mouse
// events SDL makes up from touches are ignored. Controllers: sticks as axes "LeftX", "LeftY",
// "RightX", "RightY" in -1..1 (y up, small dead zone), triggers "TriggerLeft", "TriggerRight" in
// 0..1, buttons by name ("A", "B", "X", "Y", "Start", "Back", "LeftShoulder", "DPadUp", ...).
// Losing focus lets go of everything (Input::releaseAll) and tells the focus callback.
#include <cstdint>
#include <functional>
#include <map>

#include "engine/input/input_source.h"
#include "engine/input/key.h"

struct SDL_Window;

namespace engine {

class SdlInputSource : public InputSource {
  public:
    // The window whose size is reported; null takes the window that has keyboard focus.
    explicit SdlInputSource(SDL_Window* window = nullptr);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void poll(Input& input, double time) override;
    bool quitRequested() const override { return quit_; }

    // Called with false when the window loses focus (or the app goes to the background) and
    // with true when it comes back; the app holds the audio listener paused with it.
    void setFocusCallback(std::function<void(bool focused)> callback) { onFocus_ = std::move(callback); }

    // SDL scancode to our key; Key::None for keys the game does not use.
    static Key keyFromScancode(int scancode);
    // SDL game-controller button to its name; empty for unknown buttons.
    static const char* controllerButtonName(int button);
    // SDL game-controller axis to its name; empty for unknown axes.
    static const char* controllerAxisName(int axis);

  private:
    int fingerPointer(int64_t finger);
    bool sdlRunning() const;

    SDL_Window* window_;
    bool quit_ = false;
    bool sizeKnown_ = false;
    bool controllersStarted_ = false;
    std::map<int64_t, int> fingers_;        // SDL finger id -> pointer id
    std::map<int32_t, void*> controllers_;  // joystick instance id -> SDL_GameController*
    std::function<void(bool)> onFocus_;
};

}  // namespace engine
