#pragma once
// A screen that only moves along the catalogue: Play goes to NextScene, Back to PreviousScene,
// each through the screen's loading panel and delay. The menus' own controllers take over from it
// screen by screen; until then the splash, menu, selection and mission screens run on this.
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/level/scene_loading.h"
#include "game/level/scenes.h"

class PlainScreen : public engine::Behaviour {
  public:
    Scenes NextScene = Scenes::ZV_GameMenu;
    Scenes PreviousScene = Scenes::ZV_GameMenu;
    engine::Ref<engine::SceneObject> LoadingScreen;
    double PlayDelay = HandOverTimes::menuPlay;
    double BackDelay = HandOverTimes::selectionBack;
    SceneLoadMode PlayLoad = SceneLoadMode::InBackground;
    SceneLoadMode BackLoad = SceneLoadMode::InBackground;
    // The splash: go on to NextScene by itself after this many seconds of game time (< 0: never).
    double AutoPlayAfter = -1.0;
    // Runs when Play is pressed, before the panel opens (mission selection picks the mission here).
    std::function<void()> onPlay;

    void onStart() override;
    const engine::OperationTable& operations() const override;

    void PlayBtn();
    void BackBtn();
    void LoadingPanel_Show();

    // True once Play or Back started a hand-over; further presses are ignored.
    bool leaving() const { return leaving_; }

  private:
    bool leaving_ = false;
};
