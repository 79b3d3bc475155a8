#pragma once
// The main menu's profile and reward panels: the profile chip (avatar and name) with its avatar
// panel, the name dialog offered on the first run, the prize wheel and the daily calendar, each
// with its button on the menu.
namespace engine {
class Scene;
class SceneObject;
}  // namespace engine
class ZV_GameMenu;

namespace courier::content {

struct MenuRewardPanels {
    engine::SceneObject* avatarPanel = nullptr;
    engine::SceneObject* wheelPanel = nullptr;
};

MenuRewardPanels buildMenuRewards(engine::Scene& s, engine::SceneObject& canvas, ZV_GameMenu& menuScreen);

}  // namespace courier::content
