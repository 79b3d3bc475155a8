#pragma once
// The main menu: Play leads on to rider selection, the more-games and rating links open web
// addresses, dialogue panels open and close, Exit quits. Starts the menu music and records that
// the menu was shown.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/instance_of.h"
#include "engine/core/object.h"
#include "engine/platform/device.h"
#include "game/level/scene_loading.h"
#include "game/level/scenes.h"

class ZV_GameMenu : public engine::Behaviour {
  public:
    Scenes NextScene = Scenes::ZV_SelectPlayers;
    float Delay = 5.0f;
    engine::Ref<engine::SceneObject> LoadingScreen;
    static inline engine::InstanceOf<ZV_GameMenu> instance;
    std::vector<engine::Ref<engine::SceneObject>> OnStartOff;
    std::string MoreGame;
    std::string RateUs;

    // How the links reach the desktop; tests put a recorder here. Only called with addresses that
    // passed engine::platform::isWebAddress.
    std::function<bool(const std::string&)> openAddress = [](const std::string& address) {
        return engine::platform::openUrl(address);
    };

    void onCreate() override;
    void onStart() override;
    const engine::OperationTable& operations() const override;

    void PlayBtn();
    void GameLoad();
    void More_Game();
    void Rate_Us();
    void DialogueOpen(engine::SceneObject* dialogue);
    void DialogueClose(engine::SceneObject* dialogue);
    // By object name (inactive objects included), for controls bound by name.
    void DialogueOpen(std::string dialogue);
    void DialogueClose(std::string dialogue);
    void Exit();
    void LoadingPanel_Show();
    void playBtnSound();
    void HideBanner();
    void HideLeftBanner();
    void ShowAgainBanner();
    void Ad_Show();

    // True once Play has started the hand-over; further presses are ignored.
    bool leaving() const { return leaving_; }

  private:
    void open(const std::string& address, const char* field);
    engine::SceneObject* dialogueNamed(const std::string& name);
    bool leaving_ = false;
};
