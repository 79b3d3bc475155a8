#pragma once
// Where a frame's input comes from: the platform's event queue, a script, a replay.

namespace engine {

class Input;

class InputSource {
  public:
    virtual ~InputSource();
    // Writes everything that happened up to time (seconds of unscaled time since start) into input.
    // The engine calls input.beginFrame() first.
    virtual void poll(Input& input, double time) = 0;
    // The source asks the program to end (the window was closed, a script said quit).
    virtual bool quitRequested() const { return false; }
};

}  // namespace engine
