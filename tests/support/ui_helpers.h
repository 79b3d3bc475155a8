#pragma once
// Pressing the UI as a player does: real pointer, key and text events through the engine's input,
// one frame at a time, so routing, hit tests and events all run as in play.
#include <glm/glm.hpp>

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace courier::test {

// The engine's UI system, added when it has none.
engine::UiSystem& ensureUi(engine::Engine& engine);

// Queued events reach the input at the start of the next frame, after the input source.
void queuePointer(engine::Engine& engine, engine::PointerEventType type, int id, glm::vec2 windowPixels);
void queueKey(engine::Engine& engine, engine::Key key, bool down);
void queueText(engine::Engine& engine, std::string utf8);

// A frame with the pointer going down at p, then a frame with it going up there.
void tap(engine::Engine& engine, glm::vec2 p, int pointerId = 0, double dt = 1.0 / 60.0);

// Taps the centre of the active button with this object name. False when there is no such
// button or something else is on top of its centre (the tap is still made in that case).
bool pressButton(engine::Engine& engine, std::string_view name, int pointerId = 0, double dt = 1.0 / 60.0);
// Puts a pointer down on the button's centre and steps one frame; it stays down until
// releasePointer. Use a different pointer id for each button held at the same time.
bool holdButton(engine::Engine& engine, std::string_view name, int pointerId = 1, double dt = 1.0 / 60.0);
// Lets go of a pointer where it is and steps one frame.
void releasePointer(engine::Engine& engine, int pointerId, double dt = 1.0 / 60.0);
// Presses and releases a key over two frames.
void typeKey(engine::Engine& engine, engine::Key key, double dt = 1.0 / 60.0);
// Types text in one frame.
void typeText(engine::Engine& engine, std::string utf8, double dt = 1.0 / 60.0);

}  // namespace courier::test
