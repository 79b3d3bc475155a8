#pragma once
// Pointer (mouse and touch) records shared by Input, scripts and the UI.
#include <glm/glm.hpp>

namespace engine {

enum class PointerEventType { Down, Move, Up };

struct PointerEvent {
    PointerEventType type = PointerEventType::Down;
    int id = 0;
    glm::vec2 position{0.0f};  // window pixels, origin top-left
    bool operator==(const PointerEvent&) const = default;
};

struct Pointer {
    int id = 0;
    glm::vec2 position{0.0f};
    bool operator==(const Pointer&) const = default;
};

}  // namespace engine
