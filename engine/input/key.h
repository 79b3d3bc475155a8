#pragma once
// Keyboard keys by meaning, independent of any platform's key codes.
#include <cstddef>
#include <string_view>

namespace engine {

// clang-format off
enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace,
    Up, Down, Left, Right,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// Names as scripts and bindings write them: "W", "7", "Space", "LeftShift", "Up", "F5".
// keyFromName ignores case and gives Key::None for an unknown name; keyName(Key::None) is "None".
Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

}  // namespace engine
