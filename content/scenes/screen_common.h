#pragma once
// What every screen of the game is built from: a camera, a canvas, titles, buttons bound to
// operations, a loading panel and a cash label.
#include <glm/glm.hpp>

#include <functional>
#include <string>

#include "engine/ui/ui_factory.h"

namespace engine {
class Behaviour;
class Button;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

namespace courier::content {

namespace palette {
inline constexpr glm::vec4 background{0.10f, 0.13f, 0.20f, 1.0f};
inline constexpr glm::vec4 panel{0.05f, 0.07f, 0.12f, 0.92f};
inline constexpr glm::vec4 button{0.98f, 0.74f, 0.18f, 1.0f};
inline constexpr glm::vec4 quietButton{0.80f, 0.84f, 0.90f, 1.0f};
inline constexpr glm::vec4 debugButton{0.55f, 0.35f, 0.75f, 1.0f};
inline constexpr glm::vec4 text{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 cash{0.55f, 0.95f, 0.45f, 1.0f};
inline constexpr glm::vec4 success{0.30f, 0.85f, 0.40f, 1.0f};
inline constexpr glm::vec4 failure{0.95f, 0.30f, 0.25f, 1.0f};
}  // namespace palette

// A camera tagged "MainCamera" with the screen's clear colour.
engine::SceneObject& addScreenCamera(engine::Scene& scene, const glm::vec4& clear = palette::background);

// The screen's canvas root object.
engine::SceneObject& addScreenCanvas(engine::Scene& scene, const std::string& name = "Canvas",
                                     int sortOrder = 0);

engine::Text& addTitle(engine::Scene& scene, engine::SceneObject& canvas, const std::string& text,
                       float y = -140.0f, float size = 96.0f);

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
