#pragma once
// The first scene: shows for LoadTime_ seconds of game time, then loads ComingScene in the
// background; meanwhile it offers the app-open advertisement and sets up the menus' banners.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/level/scenes.h"

namespace engine {
class Image;
}

class ZV_SplashManger : public engine::Behaviour {
  public:
    float LoadTime_ = 6.0f;
    Scenes ComingScene = Scenes::ZV_GameMenu;
    // Optional: a horizontally filled bar that shows how much of LoadTime_ has passed.
    engine::Ref<engine::Image> ProgressFill;

    void onStart() override;
    void onFrame() override;
    const engine::OperationTable& operations() const override;

    // Start the two routines by name, as the scene does after creation.
    void SwitchScene();
    void showads();

  private:
    engine::Routine switchSceneRoutine();
    engine::Routine showadsRoutine();
    double startedAt_ = 0.0;
};
