#pragma once
// Finding controls by object name, for scene-bound actions, autoplay and tests.
#include <string_view>

namespace engine {

class Engine;
class Button;

// The first button on an object of that name (active objects, or any when asked), or null.
Button* findButton(Engine& engine, std::string_view objectName, bool includeInactive = false);
// Clicks it from code; false, with a warning, when there is no such active, interactable button.
bool clickButton(Engine& engine, std::string_view objectName);

}  // namespace engine
