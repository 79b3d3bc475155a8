/*
 * Turns the state that Input shows each frame back into timed script events. Each capture()
 * compares the input with what the previous capture stored, appends events for the differences,
 * and then stores the new state. Pointer events and text are copied as they come, since Input
 * already lists them per frame. text() renders the collected events one per line and saveFile()
 * writes that string out.
 */
#include "engine/input/input_recorder.h"

#include <fmt/format.h>

#include <fstream>

#include "engine/input/input.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// The down/up sequence that takes a key from wasHeld to isHeld with the flags it showed this
// frame: a tap within one frame is down then up, a release and re-press is up then down.
template <class Emit>
void transitions(bool wasHeld, bool pressed, bool released, bool isHeld, Emit emit) {
    // Held, then released and pressed again in one frame gives up, down. Not held, with both flags
    // set and not held at the end, gives down, up.
    bool held = wasHeld;
    if (held && released) {
        emit(false);
        held = false;
    }
    if (!held && pressed) {
        emit(true);
        held = true;
    }
    // Catches what the flags don't explain, such as a key that was already held at the first
    // capture and so shows no pressed flag.
    if (held != isHeld) emit(isHeld);
}

// The parser splits words at whitespace and takes a word starting with '#' as a comment, so such a
// name would not read back.
bool writableName(const std::string& name) {
    return !name.empty() && name.front() != '#' && name.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

void InputRecorder::capture(const Input& input, double time) {
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        auto key = static_cast<Key>(i);
        transitions(keysHeld_[i], input.keyPressed(key), input.keyReleased(key), input.key(key),
                    [&](bool down) { events_.push_back(ScriptEvent::keyEvent(time, key, down)); });
        keysHeld_[i] = input.key(key);
    }
    for (const auto& [name, state] : input.buttons()) {
        bool& wasHeld = buttonsHeld_[name];
        if (!writableName(name)) {
            // Warning on the press alone avoids a message for every frame the button is held.
            if (state.pressed) log::warn("InputRecorder: button name '{}' cannot be written, skipped", name);
        } else {
            transitions(wasHeld, state.pressed, state.released, state.held,
                        [&](bool down) { events_.push_back(ScriptEvent::buttonEvent(time, name, down)); });
        }
        wasHeld = state.held;
    }
    for (const PointerEvent& p : input.pointerEvents()) {
        events_.push_back(ScriptEvent::pointerEvent(time, p.type, p.id, p.position));
    }
    for (const auto& [name, value] : input.axes()) {
        auto it = axes_.find(name);
        // An unknown axis reads 0, so a first value of 0 needs no event. Values 0, 0.5, 0.5, 0
        // over four frames record 0.5 and then 0.
        bool changed = it == axes_.end() ? value != 0.0f : it->second != value;
        if (it == axes_.end()) it = axes_.emplace(name, 0.0f).first;
        if (!changed) continue;
        if (!writableName(name)) {
            log::warn("InputRecorder: axis name '{}' cannot be written, skipped", name);
        } else {
            events_.push_back(ScriptEvent::axisEvent(time, name, value));
        }
        // Stored for unwritable names too, so their warning repeats when the value changes and not
        // on every capture.
        it->second = value;
    }
    if (!input.text().empty()) events_.push_back(ScriptEvent::textEvent(time, input.text()));
}

void InputRecorder::recordQuit(double time) {
    events_.push_back(ScriptEvent::quitEvent(time));
}

std::string InputRecorder::text() const {
    std::string out = "# recorded input: seconds, event\n";
    for (const ScriptEvent& e : events_) {
        out += formatScriptEvent(e);
        out += '\n';
    }
    return out;
}

bool InputRecorder::saveFile(const std::filesystem::path& path, std::string* error) const {
    std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
    std::string content = text();
    outFile.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffer, so the check below also catches a late write error as well as a
    // failed open.
    outFile.close();
    if (!outFile) {
        if (error) *error = fmt::format("{}: cannot be written", path.string());
        return false;
    }
    return true;
}

// Held state is forgotten too, so the next capture records a down for whatever is still held and
// the new script stands on its own.
void InputRecorder::clear() {
    keysHeld_.reset();
    buttonsHeld_.clear();
    axes_.clear();
    events_.clear();
}

}  // namespace engine
