#pragma once
// What the play screen is built from beside the menus' pieces: its canvas, buttons bound to
// operations, a loading panel, a cash label, and the row its top corners start at.
#include <functional>
#include <string>

#include "content/ui/palette.h"
#include "engine/ui/ui_factory.h"

namespace engine {
class Behaviour;
class Button;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

namespace courier::content {

// Controls in the top corners of the play screen start this far below the top (canvas units):
// the band above belongs to the small banners, which may show at either corner.
inline constexpr float kHudRowTop = 112.0f;

// The screen's canvas root object.
engine::SceneObject& addScreenCanvas(engine::Scene& scene, const std::string& name = "Canvas",
                                     int sortOrder = 0);

// A full-screen panel with "Loading..." that blocks the controls under it; inactive.
engine::SceneObject& addLoadingPanel(engine::Scene& scene, engine::SceneObject& canvas,
                                     const std::string& name = "LoadingScreen");

// A label that follows the cash balance.
engine::Text& addCashLabel(engine::Scene& scene, engine::SceneObject& parent, const engine::UiPlace& place);

// Clicking runs the operation on the target while it exists (operations are invoked by name, as
// a scene binds controls).
void bindClick(engine::Button& button, engine::Behaviour& target, std::string operation);
void bindClick(engine::Button& button, std::function<void()> action);

}  // namespace courier::content
