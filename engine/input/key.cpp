/*
 * Maps keys to their script names and back through one table indexed by the enum value. The order
 * of the table must match the order of Key; the static_assert checks the length but cannot notice
 * two swapped names.
 */
#include "engine/input/key.h"

#include <iterator>

namespace engine {

namespace {

// clang-format off
constexpr std::string_view kNames[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Enter", "Escape", "Tab", "Backspace",
    "Up", "Down", "Left", "Right",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on
static_assert(std::size(kNames) == kKeyCount, "one name per key, in enum order");

// Folds ASCII letters only, so the result does not depend on the locale.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

Key keyFromName(std::string_view name) {
    // Skips None, which is the result for no match anyway. "7" matches at index 34, after None, 26
    // letters and the digits 0 to 6, which is Digit7.
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        if (equalIgnoringCase(kNames[i], name)) return static_cast<Key>(i);
    }
    return Key::None;
}

std::string_view keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? kNames[i] : kNames[0];
}

}  // namespace engine
