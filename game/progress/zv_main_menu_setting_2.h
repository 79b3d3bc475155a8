#pragma once
// The settings panel: two volume sliders and three graphics-quality buttons, kept in the store.
#include "engine/core/behaviour.h"
#include "engine/core/instance_of.h"
#include "engine/ui/slider.h"

class ZV_MainMenu_Setting_2 : public engine::Behaviour {
  public:
    static inline engine::InstanceOf<ZV_MainMenu_Setting_2> instance;

    engine::Ref<engine::SceneObject> Setting;
    engine::Ref<engine::Slider> MainMenuSlider;
    engine::Ref<engine::Slider> GamePlaySlider;
    engine::Ref<engine::SceneObject> Low_Selected, Medium_Selected, High_Selected;
    static constexpr const char* GAME_MUSIC_KEY = "GameMusicVolume";
    static constexpr const char* BUTTON_SOUND_KEY = "ButtonSoundVolume";
    static constexpr const char* GRAPHICS_KEY = "GraphicsQuality";

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void SettingExit();
    void OnMainMenuSlider(float value);
    void OnGamePlaySlider(float value);
    void SetLowGraphics() { SetGraphics(0); }
    void SetMediumGraphics() { SetGraphics(1); }
    void SetHighGraphics() { SetGraphics(2); }
    void SetGraphics(int level);
    void LoadSettings();
    void UpdateGraphicsUI(int level);

    const engine::OperationTable& operations() const override;

  private:
    int mainToken_ = 0, playToken_ = 0;
    bool isInstance_ = false;
};
