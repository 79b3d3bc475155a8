#pragma once
// Receives pointers from the UI system. Any component may implement it (game hold buttons do:
// `class MyButton : public engine::Behaviour, public engine::PointerHandler`).
//
// Routing: a pointer goes down on the topmost raycast-target graphic under it; the nearest object
// at or above that graphic with an active handler component becomes the pointer's press object,
// and all its active handlers get onPointerDown. The press object keeps the pointer: it gets every
// move as onPointerDrag and the release as onPointerUp wherever the pointer is by then, and
// onPointerClick after onPointerUp when the release is over the same object. Several pointers
// are routed independently, so two fingers hold two controls.
#include <glm/glm.hpp>

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // window pixels, origin top-left
    glm::vec2 pressPosition{0.0f};  // where this pointer went down
    glm::vec2 delta{0.0f};          // since the previous event of this pointer
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    virtual void onPointerClick(const PointerEventData&) {}
    virtual void onPointerDrag(const PointerEventData&) {}
};

}  // namespace engine
