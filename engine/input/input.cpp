/*
 * Holds the current frame's input state, which sources write through the setters and readers query
 * afterwards. Held keys, held buttons, axis values and down pointers carry over between frames,
 * while pressed and released flags, pointer events and text last until the next beginFrame(). That
 * call therefore has to come before the sources write, or it would wipe what they just reported.
 * Key and button setters raise a flag only when the held state flips, so repeated reports from a
 * source have no effect.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace engine {

void Input::beginFrame() {
    pressed_.reset();
    released_.reset();
    pointerEvents_.clear();
    text_.clear();
    // Entries stay in the map with their held value, so a release in a later frame is still seen
    // as a change.
    for (auto& [name, state] : buttons_) {
        state.pressed = false;
        state.released = false;
    }
}

void Input::setKey(Key key, bool down) {
    // Count equals the bitset size, so using it as an index would run past the end. Refusing None
    // keeps slot 0 clear for good.
    if (key == Key::None || key >= Key::Count) return;
    std::size_t i = index(key);
    if (held_[i] == down) return;
    // Flags accumulate within a frame: a key that goes down and up between two beginFrame() calls
    // ends up not held, yet both pressed and released.
    held_[i] = down;
    (down ? pressed_ : released_).set(i);
}

bool Input::key(Key key) const {
    return key < Key::Count && held_[index(key)];
}
bool Input::keyPressed(Key key) const {
    return key < Key::Count && pressed_[index(key)];
}
bool Input::keyReleased(Key key) const {
    return key < Key::Count && released_[index(key)];
}

void Input::pointerDown(int id, glm::vec2 pixels) {
    if (id < 0) {
        log::warn("Input: pointer id {} is negative, ignored", id);
        return;
    }
    if (id == kMousePointer) mousePosition_ = pixels;
    // The list stays sorted by id because each insert goes at the lower bound: with 1 and 3 down,
    // a new 2 lands before 3.
    auto it = std::lower_bound(pointers_.begin(), pointers_.end(), id,
                               [](const Pointer& p, int wanted) { return p.id < wanted; });
    if (it != pointers_.end() && it->id == id) {
        it->position = pixels;
        pointerEvents_.push_back({PointerEventType::Move, id, pixels});
        return;
    }
    pointers_.insert(it, Pointer{id, pixels});
    pointerEvents_.push_back({PointerEventType::Down, id, pixels});
}

void Input::pointerMove(int id, glm::vec2 pixels) {
    if (id < 0) {
        log::warn("Input: pointer id {} is negative, ignored", id);
        return;
    }
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    // A finger missing from the list stops here, while the mouse carries on so that hover moves
    // are queued with its button up.
    if (it != pointers_.end()) {
        it->position = pixels;
    } else if (id != kMousePointer) {
        return;
    }
    if (id == kMousePointer) mousePosition_ = pixels;
    pointerEvents_.push_back({PointerEventType::Move, id, pixels});
}

void Input::pointerUp(int id, glm::vec2 pixels) {
    if (id < 0) {
        log::warn("Input: pointer id {} is negative, ignored", id);
        return;
    }
    // Done before the lookup, so a mouse up without a matching down still updates the position,
    // though it queues no event.
    if (id == kMousePointer) mousePosition_ = pixels;
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    if (it == pointers_.end()) return;
    pointers_.erase(it);
    pointerEvents_.push_back({PointerEventType::Up, id, pixels});
}

bool Input::pointerHeld(int id) const {
    return std::any_of(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
}

void Input::setAxis(std::string_view name, float value) {
    // A stored NaN would also differ from itself in InputRecorder::capture and be recorded as a
    // change every frame.
    if (!std::isfinite(value)) value = 0.0f;
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        axes_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::setButton(std::string_view name, bool down) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
    ButtonState& state = it->second;
    if (state.held == down) return;
    state.held = down;
    (down ? state.pressed : state.released) = true;
}

bool Input::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}

bool Input::buttonPressed(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.pressed;
}

bool Input::buttonReleased(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.released;
}

void Input::addText(std::string_view utf8) {
    text_.append(utf8);
}

// Keys and pointers go through setKey and pointerUp, so readers see the usual flags and events.
// Each pointer goes up at its last known position.
void Input::releaseAll() {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (held_[i]) setKey(static_cast<Key>(i), false);
    }
    // Copy: pointerUp edits the list being walked.
    std::vector<Pointer> down = pointers_;
    for (const Pointer& p : down) pointerUp(p.id, p.position);
    for (auto& [name, state] : buttons_) {
        if (state.held) {
            state.held = false;
            state.released = true;
        }
    }
    for (auto& [name, value] : axes_) value = 0.0f;
}

}  // namespace engine
