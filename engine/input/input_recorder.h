#pragma once
// Writes what a session's input did as a script that ScriptedInput replays to the same effect.
#include <bitset>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/key.h"
#include "engine/input/script_event.h"

namespace engine {

class Input;

class InputRecorder {
  public:
    // Call once a frame, after the source has been polled, with the time that was polled.
    void capture(const Input& input, double time);
    void recordQuit(double time);

    const std::vector<ScriptEvent>& events() const { return events_; }
    // The whole script, a comment line first and then one event per line.
    std::string text() const;
    bool saveFile(const std::filesystem::path& path, std::string* error) const;
    void clear();

  private:
    // Held state as of the previous capture, to tell a tap within one frame from a re-press.
    std::bitset<kKeyCount> keysHeld_;
    std::map<std::string, bool, std::less<>> buttonsHeld_;
    std::map<std::string, float, std::less<>> axes_;
    std::vector<ScriptEvent> events_;
};

}  // namespace engine
