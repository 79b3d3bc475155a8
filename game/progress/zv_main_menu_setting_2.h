#pragma once
// The settings panel: two volume sliders, three graphics-quality buttons, the choice of route
// display in the play scene (the wide ribbon or a plain line) and of how the minimap turns (with
// the rider's heading or north-up), kept in the store.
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
    // 0: the wide ribbon on the road; 1: the lighter line. The play scene reads it when it loads.
    engine::Ref<engine::SceneObject> Ribbon_Selected, Line_Selected;
    static constexpr const char* ROUTE_DISPLAY_KEY = "RouteDisplay";
    static constexpr int kRibbonRoute = 0, kLineRoute = 1;
    // 0: the minimap turns with the rider's heading; 1: north stays up. Read when the play scene loads.
    static constexpr const char* MAP_NORTH_UP_KEY = "MapNorthUp";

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
    void SetRibbonRoute() { SetRouteDisplay(kRibbonRoute); }
    void SetLineRoute() { SetRouteDisplay(kLineRoute); }
    void SetRouteDisplay(int display);
    // The stored choice; anything but the line reads as the ribbon.
    static int RouteDisplay();
    void SetMapHeadingUp() { SetMapNorthUp(false); }
    void SetMapNorthUp(bool northUp);
    static bool MapNorthUp();
    void LoadSettings();
    void UpdateGraphicsUI(int level);
    void UpdateRouteUI(int display);

    const engine::OperationTable& operations() const override;

  private:
    int mainToken_ = 0, playToken_ = 0;
    bool isInstance_ = false;
};
