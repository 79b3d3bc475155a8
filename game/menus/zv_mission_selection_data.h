#pragma once
// Mission selection: a choice of two play modes. Mode 1 opens the level buttons (only unlocked
// missions can be pressed), mode 2 starts a fixed mission at once. A level press sets
// CurrentMission and loads the play scene.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/instance_of.h"
#include "engine/core/object.h"
#include "game/level/scenes.h"

namespace engine {
class Button;
}

class ZV_MissionSelectionData : public engine::Behaviour {
  public:
    static inline engine::InstanceOf<ZV_MissionSelectionData> instance;
    Scenes PreviousScene = Scenes::ZV_SelectBike;
    Scenes NextScene = Scenes::ZV_PlayGame;
    float LoadToNextScene = 2.0f;
    bool Locked = true;
    int PlayableLevels_1 = 10;
    engine::Ref<engine::SceneObject> LoadingScreen;
    engine::Ref<engine::SceneObject> LevelsPanel_1;
    engine::Ref<engine::SceneObject> ModeSelection;
    engine::Ref<engine::SceneObject> LevelSelection;

    // The mission the direct-start mode plays; with fewer missions than that the mode is locked.
    static constexpr int kDirectStartMission = 11;
    bool directStartOpen() const { return PlayableLevels_1 > kDirectStartMission; }

    void onCreate() override;
    void onStart() override;
    const engine::OperationTable& operations() const override;

    void playMode(int modeID);
    void PlayLevel(int Mission);
    void BackBtn();
    void LoadingPanel_Show();
    void PlayAudio();
    void PlayButtonSound();
    void ShowBigB();
    void HideBigB();
    void Showinterstital();

    // The level buttons in mission order, as wired at start.
    const std::vector<engine::Ref<engine::Button>>& levelButtons() const { return LevelsBtn_1; }
    bool pressable(int position) const;
    bool leaving() const { return leaving_; }

  private:
    void CacheButtons();
    void LevelsInit();

    std::vector<engine::Ref<engine::Button>> LevelsBtn_1;
    bool leaving_ = false;
};
