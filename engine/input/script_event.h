#pragma once
// One timed input event of a script, and its one-line text form.
//
//   <seconds> key down|up <Key>                   0.50 key down W
//   <seconds> pointer down|move|up <id> <x> <y>   2.00 pointer down 0 960 540
//   <seconds> axis <Name> <value>                 3.0 axis LeftX -0.5
//   <seconds> button down|up <Name>               3.5 button down A
//   <seconds> text <characters>                   4.0 text hello world
//   <seconds> quit
//
// Text runs to the end of the line; \\, \n, \r and \t are its escapes. Other events may end in a
// # comment.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/input/key.h"
#include "engine/input/pointer.h"

namespace engine {

class Input;

struct ScriptEvent {
    enum class Type { Key, Pointer, Axis, Button, Text, Quit };

    double time = 0.0;
    Type type = Type::Quit;
    bool down = false;                                  // Key, Button
    Key key = Key::None;                                // Key
    PointerEventType pointer = PointerEventType::Down;  // Pointer
    int id = 0;                                         // Pointer
    glm::vec2 position{0.0f};                           // Pointer
    std::string name;                                   // Axis, Button
    float value = 0.0f;                                 // Axis
    std::string text;                                   // Text

    bool operator==(const ScriptEvent&) const = default;

    static ScriptEvent keyEvent(double time, Key key, bool down);
    static ScriptEvent pointerEvent(double time, PointerEventType type, int id, glm::vec2 position);
    static ScriptEvent axisEvent(double time, std::string name, float value);
    static ScriptEvent buttonEvent(double time, std::string name, bool down);
    static ScriptEvent textEvent(double time, std::string text);
    static ScriptEvent quitEvent(double time);
};

// Parses one line that is neither blank nor a comment. On failure returns nothing and says why.
std::optional<ScriptEvent> parseScriptEvent(std::string_view line, std::string* reason);
// The line parseScriptEvent reads back as the same event (numbers in shortest exact form).
std::string formatScriptEvent(const ScriptEvent& event);
// Does to input what the event describes; quit is the caller's business and changes nothing here.
void applyScriptEvent(const ScriptEvent& event, Input& input);

}  // namespace engine
