#pragma once
// The play screen in the menus' look: its buttons and cards get the menus' rounded corners and
// its button labels their bold face, so the ride reads as the same game as the screens before it.
namespace engine {
class SceneObject;
}

namespace courier::content {

// Rounds every button and every card named in hud_style.cpp under `hud`; leaves pictures,
// gauges' fills and full-screen panels as they are. Run once the HUD is built.
void styleHud(engine::SceneObject& hud);

}  // namespace courier::content
