#pragma once
// The manager of one play scene: activates the chosen rider and bike, activates the accepted
// mission and runs its countdown, ends the level once (success pays the reward and may unlock the
// next mission; failure opens its panel), and serves pause, resume, restart, next and menu.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/instance_of.h"
#include "engine/core/object.h"
#include "game/level/game_arrtitributes.h"
#include "game/level/mission_data.h"
#include "game/level/scenes.h"

enum class LevelEnding { None, Success, Failure };

class ZV_GameManger : public engine::Behaviour {
  public:
    // The manager of the running play scene; null once it is destroyed.
    static inline engine::InstanceOf<ZV_GameManger> instance;

    Scenes GameMenu = Scenes::ZV_GameMenu;
    // Indexed like finalPlayer and finalBikes.
    std::vector<engine::Ref<engine::SceneObject>> players;
    std::vector<engine::Ref<engine::SceneObject>> bikes;
    // Playable missions in this scene; bounds unlocking and the choice of the next mission.
    int MissionCanPlay = 12;
    // The clock's colour in its last fifteen seconds (the player's palette).
    glm::vec4 TimerWarningColor{1.0f, 0.0f, 0.0f, 1.0f};
    // Indexed like CurrentMission.
    std::vector<Mission_Data> Missions;
    Game_Arrtitributes Game_Elements;
    engine::Event<> MissionStartEvent;
    engine::Event<> MissionLoseEvent;
    engine::Event<> MissionAccomplishEvent;

  private:
    int minutes = 0;
    int seconds = 0;
    std::string time;

  public:
    // True while the countdown runs; a scene that sets it runs the countdown from level start.
    bool isTimerEnabled = false;
    // While true, countdown ticks change nothing.
    bool TimerPaused = false;
    // Seconds left on the countdown.
    float MissionTime = 0.0f;
    // Carries the TweenAnimation that ShowMessage restarts.
    engine::Ref<engine::SceneObject> TaskImage;
    engine::Ref<engine::Text> MessageText;

    void onCreate() override;
    void onStart() override;
    const engine::OperationTable& operations() const override;

    // ---- called by the delivery flow and hazards ----
    void EnableMissions();
    void MissionAccomplishd();
    void ShowMissionAccomplishUI();
    void LevelFail();

    // ---- bound to the scene's controls ----
    void gamePause();
    void resume();
    void restart();
    void NextBtn();
    void Go_GameMenu();
    // Asks for a rewarded video; the coin reward is doubled only once the video has been watched.
    void doubleTheReward();
    void ShowMessage(std::string Message);
    void SetV(bool t);
    void TimeScale();
    void PlayBtnSound();
    void HideBanner();
    void ShowAgainBanner();
    void ShowInterstitial();
    void ShowBigBanner();
    void HideBigBanner();
    void RewardedAdCall();
    void DoNothing();

    // ---- by delayed invocation ----
    void GameTimer();
    void LoadGameNext();
    void LoadGameBack();

    // The mission Next goes to from `current`, with `unlocked` missions open: the following one
    // while it is open, else a random open mission below the last (see NextBtn).
    static int nextMissionIndex(int current, int unlocked, int missionCanPlay);

    // ---- read by the HUD and tests ----
    const std::string& timeText() const { return time; }
    int shownMinutes() const { return minutes; }
    int shownSeconds() const { return seconds; }
    LevelEnding ending() const { return ending_; }
    // True once Next, Restart or Menu has scheduled a scene change.
    bool leaving() const { return leaving_; }
    // The rider and bike actually activated (a bad stored index falls back to 0); -1 for none.
    int activePlayer() const { return activePlayer_; }
    int activeBike() const { return activeBike_; }
    // The countdown has turned red (15 seconds or less left).
    bool timerRed() const { return timerRed_; }

  private:
    void EnablePlayers();
    void checkMissionReward();
    // The doubling itself, run from the rewarded video's callback once the reward is earned.
    void grantDoubledReward();
    void ResetGameTime();
    void startCountdown();
    void stopCountdown();
    void startFailure(const char* cause);
    engine::Routine failureRoutine();
    engine::Routine successRoutine();
    void scheduleLoad(const char* operation);
    // The record of CurrentMission, after putting an index outside Missions back to 0 (logged).
    Mission_Data* currentMission(const char* context);
    // Both check the scene-supplied object and log the missing field by name.
    void show(const engine::Ref<engine::SceneObject>& target, bool active, const char* field);
    void setLabel(const engine::Ref<engine::Text>& label, const std::string& text, const char* field);

    LevelEnding ending_ = LevelEnding::None;
    bool successShown_ = false;
    bool leaving_ = false;
    bool timerRed_ = false;
    bool doublingAsked_ = false;  // a rewarded video for the doubling is on its way
    int activePlayer_ = -1;
    int activeBike_ = -1;
};
