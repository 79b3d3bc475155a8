/*
 * Runs one play scene from start to exit: it activates the chosen rider, bike and mission, counts
 * the mission's time down, settles the ending and loads the scene that follows. EnableMissions
 * sets the clock from the mission's data and GameTimer takes it down. A countdown at zero,
 * LevelFail and MissionAccomplishd all meet in ending_, where the first result stands; a second of
 * game time later a routine freezes the game and opens the matching panel. Success pays coins and
 * unlocks through JN_HiddenData, which NextBtn then reads to choose the mission for the reloaded
 * scene.
 */
#include "game/level/zv_game_manger.h"

#include <fmt/format.h>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/services/analytics.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/text.h"
#include "game/contracts/level_services.h"
#include "game/level/level_random.h"
#include "game/level/rewarded_video.h"
#include "game/level/scene_loading.h"
#include "game/progress/jn_hidden_data.h"

namespace {

// Returns the shared progress object by reference, so an assignment through it, such as the one to
// CurrentMission, is seen by all who read it later.
JN_HiddenData& data() {
    return JN_HiddenData::instance;
}

// A stored index that is not valid for its list falls back to 0, so the player always has a rider
// and a bike (a store written by another build, or a scene with a shorter list).
int validIndex(int stored, size_t count, const char* list) {
    // With an empty list there is nothing to fall back to; -1 matches no position in the loops of
    // EnablePlayers, so nothing is activated.
    if (count == 0) return -1;
    if (stored >= 0 && size_t(stored) < count) return stored;
    engine::log::warn("ZV_GameManger: stored index {} is not one of the {} entries of {}; using 0", stored,
                      count, list);
    return 0;
}

// At least two digits, sign in front: 5 -> "05", -1 -> "-01".
std::string twoDigits(int v) {
    // The width in {:02} counts the minus sign, so -1 would come out as "-1"; the sign is written
    // apart to keep two digits.
    return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v);
}

}  // namespace

// ---- lifecycle --------------------------------------------------------------------------------

void ZV_GameManger::onCreate() {
    // The play scene is loaded anew for Next and Restart, and the manager created last takes over
    // this pointer.
    instance = this;
}

void ZV_GameManger::onStart() {
    if (auto* ads = Ads::get()) ads->ShowBannerAdLeft();
    // Called for its side effect: an out-of-range CurrentMission is put right before the event's
    // listeners and the analytics line below read it.
    currentMission("level start");
    EnablePlayers();
    MissionStartEvent.raise();
    // Comes after the event, so a listener that ran EnableMissions has already decided whether
    // this mission is timed.
    if (isTimerEnabled) startCountdown();
    if (auto* music = Music::get()) music->playGameMenuMusic();
    engine::Analytics::of(engine()).logEvent(fmt::format("MostLevelPLay{}", data().CurrentMission));
}

const engine::OperationTable& ZV_GameManger::operations() const {
    using M = ZV_GameManger;
    // Built once, on the first call, and shared by all instances. GameTimer, LoadGameNext and
    // LoadGameBack are also passed as strings to the timed calls further down, so a name changed
    // here must change there too.
    static const engine::OperationTable t = engine::OperationTable::of<M>()
                                                .add("EnableMissions", &M::EnableMissions)
                                                .add("MissionAccomplishd", &M::MissionAccomplishd)
                                                .add("ShowMissionAccomplishUI", &M::ShowMissionAccomplishUI)
                                                .add("LevelFail", &M::LevelFail)
                                                .add("gamePause", &M::gamePause)
                                                .add("resume", &M::resume)
                                                .add("restart", &M::restart)
                                                .add("NextBtn", &M::NextBtn)
                                                .add("Go_GameMenu", &M::Go_GameMenu)
                                                .add("doubleTheReward", &M::doubleTheReward)
                                                .add("ShowMessage", &M::ShowMessage)
                                                .add("SetV", &M::SetV)
                                                .add("TimeScale", &M::TimeScale)
                                                .add("PlayBtnSound", &M::PlayBtnSound)
                                                .add("HideBanner", &M::HideBanner)
                                                .add("ShowAgainBanner", &M::ShowAgainBanner)
                                                .add("ShowInterstitial", &M::ShowInterstitial)
                                                .add("ShowBigBanner", &M::ShowBigBanner)
                                                .add("HideBigBanner", &M::HideBigBanner)
                                                .add("RewardedAdCall", &M::RewardedAdCall)
                                                .add("DoNothing", &M::DoNothing)
                                                .add("GameTimer", &M::GameTimer)
                                                .add("LoadGameNext", &M::LoadGameNext)
                                                .add("LoadGameBack", &M::LoadGameBack);
    return t;
}

void ZV_GameManger::EnablePlayers() {
    activePlayer_ = validIndex(data().finalPlayer(), players.size(), "players");
    activeBike_ = validIndex(data().finalBikes(), bikes.size(), "bikes");
    // Only the chosen ones are activated; the others keep the state the scene gave them.
    for (size_t i = 0; i < players.size(); ++i)
        if (int(i) == activePlayer_) {
            if (players[i])
                players[i]->setActive(true);
            else
                engine::log::warn("ZV_GameManger: players[{}] is not set", i);
        }
    for (size_t i = 0; i < bikes.size(); ++i)
        if (int(i) == activeBike_) {
            if (bikes[i])
                bikes[i]->setActive(true);
            else
                engine::log::warn("ZV_GameManger: bikes[{}] is not set", i);
        }
    if (players.empty()) engine::log::warn("ZV_GameManger: the scene gives no riders");
    if (bikes.empty()) engine::log::warn("ZV_GameManger: the scene gives no bikes");
}

// ---- missions and the countdown ---------------------------------------------------------------

Mission_Data* ZV_GameManger::currentMission(const char* context) {
    // Returns null only for a scene without missions, and callers must allow for that. The index
    // is left as stored in this case.
    if (Missions.empty()) {
        engine::log::warn("ZV_GameManger: no missions in this scene ({})", context);
        return nullptr;
    }
    // A reference, not a copy: the fallback to 0 below is written back, so callers that read
    // CurrentMission after this call get the index of the mission returned.
    int& current = data().CurrentMission;
    if (current < 0 || size_t(current) >= Missions.size()) {
        engine::log::warn(
            "ZV_GameManger: CurrentMission {} is not one of this scene's {} missions ({}); using 0", current,
            Missions.size(), context);
        current = 0;
    }
    // Points into the Missions vector, so it holds only until that vector is resized.
    return &Missions[size_t(current)];
}

void ZV_GameManger::EnableMissions() {
    // Must come before CurrentMission is read on the next line, because this call may correct it.
    Mission_Data* m = currentMission("EnableMissions");
    const int current = data().CurrentMission;
    for (size_t i = 0; i < Missions.size(); ++i)
        if (Missions[i].MissionObject) Missions[i].MissionObject->setActive(int(i) == current);
    // Ends a countdown left from an earlier call, which would otherwise go on ticking for a
    // mission that is not time-based.
    cancelCalls("GameTimer");
    if (m && m->isTimeBased) {
        isTimerEnabled = true;
        show(Game_Elements.Timer, true, "Game_Elements.Timer");
        // Whole seconds: 2 minutes and 30 seconds give 150. startCountdown ticks at once, so the
        // first text shown is "02:29".
        MissionTime = float(m->Minutes * 60 + m->Seconds);
        // Logged with the full length, before the first tick takes a second off.
        engine::log::info("JN_GameManger: Timer enabled for mission {0}. MissionTime: {1} seconds ({2}:{3})",
                          current + 1, MissionTime, m->Minutes, m->Seconds);
        startCountdown();
    } else {
        isTimerEnabled = false;
        show(Game_Elements.Timer, false, "Game_Elements.Timer");
        MissionTime = 0.0f;
        engine::log::info("JN_GameManger: Timer disabled for mission {0} (not time-based)", current + 1);
    }
    // The scale and the audio pause are put back for both kinds of mission, so one enabled while
    // the game was frozen starts running.
    engine().setTimeScale(1.0f);
    engine::AudioListener::setPause(false);
}

void ZV_GameManger::startCountdown() {
    // Without this a second start would leave two repeating calls, and the clock would lose two
    // seconds every second.
    cancelCalls("GameTimer");
    GameTimer();
    callRepeating("GameTimer", 1.0, 1.0);
}

void ZV_GameManger::stopCountdown() {
    cancelCalls("GameTimer");
    // Clearing the flag as well keeps the clock marked as off, not only without a pending tick.
    isTimerEnabled = false;
}

void ZV_GameManger::GameTimer() {
    if (TimerPaused) return;
    // From a whole number of seconds the value goes down to 0, then to -1, and stays there. It
    // therefore equals 0 on one tick only, and the failure below is started once per countdown.
    if (MissionTime >= 0.0f) MissionTime -= 1.0f;
    const int t = int(MissionTime);  // truncates toward zero; the remainder keeps its sign
    // 125 seconds give minutes 2 and seconds 5, shown as "02:05".
    minutes = t / 60;
    seconds = t % 60;
    time = twoDigits(minutes) + ":" + twoDigits(seconds);
    setLabel(Game_Elements.Timer_txt, time, "Game_Elements.Timer_txt");
    // The warning colour applies from 15 down to 1; at 0 the other branch ends the level instead.
    if (MissionTime > 0.0f && MissionTime <= 15.0f) {
        if (auto* label = Game_Elements.Timer_txt.get()) label->color = TimerWarningColor;
        timerRed_ = true;
    } else if (MissionTime == 0.0f) {
        startFailure("the countdown ran out");
    }
}

// ---- endings ----------------------------------------------------------------------------------

void ZV_GameManger::LevelFail() {
    startFailure("LevelFail");
}

void ZV_GameManger::startFailure(const char* cause) {
    // The first ending wins: a hazard during the finish cutscene, or a countdown that runs out
    // after the delivery, must not open a second panel.
    if (ending_ != LevelEnding::None) {
        engine::log::info("ZV_GameManger: the level has already ended; failure ({}) ignored", cause);
        return;
    }
    // Set before the event is raised, so a listener that reports another ending finds this one
    // already taken.
    ending_ = LevelEnding::Failure;
    show(Game_Elements.MissionLoseText, true, "Game_Elements.MissionLoseText");
    MissionLoseEvent.raise();
    launch(failureRoutine());
}

engine::Routine ZV_GameManger::failureRoutine() {
    // The wait has to come before the freeze: it counts game time, which stands still at scale 0.
    // The short banner is visible for this second, then gives way to the panel.
    co_await engine::waitGameTime(1.0);
    engine().setTimeScale(0.0f);
    show(Game_Elements.MissionLoseText, false, "Game_Elements.MissionLoseText");
    show(Game_Elements.MissionLose, true, "Game_Elements.MissionLose");
}

void ZV_GameManger::MissionAccomplishd() {
    if (ending_ == LevelEnding::Failure) {
        engine::log::info("ZV_GameManger: the level has already failed; delivery ignored");
        return;
    }
    if (ending_ == LevelEnding::Success) return;
    // Claimed before the cutscene starts, so startFailure ignores whatever happens while it plays.
    // The provider of the cutscene ends by calling ShowMissionAccomplishUI, which the other branch
    // calls directly.
    ending_ = LevelEnding::Success;
    // The delivery is done: the countdown must not fail the level during the finish cutscene.
    stopCountdown();
    if (auto* finish = MissionFinish::get())
        finish->PlayFinishCutsceneBeforeMissionComplete(*this);
    else
        ShowMissionAccomplishUI();
}

void ZV_GameManger::ShowMissionAccomplishUI() {
    if (ending_ == LevelEnding::Failure) {
        engine::log::info("ZV_GameManger: the level has already failed; success ignored");
        return;
    }
    // ending_ cannot guard against a repeat here, since MissionAccomplishd has already set it to
    // Success by the first call. This flag keeps the reward and the unlock from being given twice.
    if (successShown_) return;
    successShown_ = true;
    // Repeated from MissionAccomplishd because this is also an operation of its own and may be
    // called without it.
    ending_ = LevelEnding::Success;
    stopCountdown();
    checkMissionReward();
    auto& d = data();
    // Mission() counts the open missions while CurrentMission starts at 0, so only finishing the
    // newest open one unlocks another. With 3 open, finishing index 2 makes it 4, and replaying
    // index 0 leaves 3. The count can end one above MissionCanPlay, which nextMissionIndex caps.
    if (d.Mission() == d.CurrentMission + 1 && d.Mission() <= MissionCanPlay) d.Mission(d.Mission() + 1);
    show(Game_Elements.MissionAccomplishText, true, "Game_Elements.MissionAccomplishText");
    // Raised after the payment and the unlock, so listeners see the new progress.
    MissionAccomplishEvent.raise();
    launch(successRoutine());
}

engine::Routine ZV_GameManger::successRoutine() {
    co_await engine::waitGameTime(1.0);
    engine().setTimeScale(0.0f);
    show(Game_Elements.MissionAccomplishText, false, "Game_Elements.MissionAccomplishText");
    show(Game_Elements.MissionAccomplish, true, "Game_Elements.MissionAccomplish");
}

void ZV_GameManger::checkMissionReward() {
    Mission_Data* m = currentMission("checkMissionReward");
    if (!m) return;
    auto& d = data();
    // TimerReward is paid only alongside a coinReward of at least 1. With 100 and 20, the labels
    // show 100 and 20 and AddCoins is called once for each.
    if (m->isRewardBase && m->coinReward >= 1) {
        setLabel(Game_Elements.MissionAccomplishReward, std::to_string(m->coinReward),
                 "Game_Elements.MissionAccomplishReward");
        d.AddCoins(m->coinReward);
        setLabel(Game_Elements.TimerR, std::to_string(m->TimerReward), "Game_Elements.TimerR");
        d.AddCoins(m->TimerReward);
    } else if (m->isRewardBase) {
        show(Game_Elements.gameCompleteRewardCoinsObj, false, "Game_Elements.gameCompleteRewardCoinsObj");
    } else {
        show(Game_Elements.gameCompleteRewardCoinsObj, false, "Game_Elements.gameCompleteRewardCoinsObj");
        show(Game_Elements.DoubleYourReward, false, "Game_Elements.DoubleYourReward");
    }
}

// The reward is doubled only for a video watched to its end: the grant runs inside the rewarded
// callback. Anything else leaves the offer up and says why on its button and the message line.
void ZV_GameManger::doubleTheReward() {
    if (doublingAsked_) return;
    // Set before the request, because the answer may arrive before requestRewardedVideo returns,
    // for instance with no ad manager. Set afterwards, it would overwrite the reset in the
    // callback and block later tries.
    doublingAsked_ = true;
    engine::Ref<ZV_GameManger> self(this);
    requestRewardedVideo(*this, [self](RewardedOutcome outcome) {
        if (!self) return;
        // Cleared for each outcome, so a video that was missing or closed early can be asked for
        // again.
        self->doublingAsked_ = false;
        if (outcome == RewardedOutcome::Earned) {
            self->grantDoubledReward();
            return;
        }
        engine::log::info("ZV_GameManger: reward not doubled: {}", rewardedOutcomeMessage(outcome));
        if (auto* offer = self->Game_Elements.DoubleYourReward.get())
            if (auto* caption = offer->getComponentInChildren<engine::Text>(true))
                caption->setText(std::string(rewardedOutcomeShort(outcome)) + " - try again");
        self->ShowMessage(rewardedOutcomeMessage(outcome));
    });
}

void ZV_GameManger::grantDoubledReward() {
    Mission_Data* m = currentMission("doubleTheReward");
    if (!m) return;
    // Kept before coinReward is overwritten. checkMissionReward has already paid this amount, so
    // for 100 the label changes to 200 while only another 100 is added. TimerReward is not
    // doubled.
    const int paid = m->coinReward;
    m->coinReward = JN_HiddenData::saturatingCoins(paid, paid);
    setLabel(Game_Elements.MissionAccomplishReward, std::to_string(m->coinReward),
             "Game_Elements.MissionAccomplishReward");
    data().AddCoins(paid);  // the reward once more
    show(Game_Elements.DoubleYourReward, false, "Game_Elements.DoubleYourReward");
    PlayBtnSound();
}

// ---- leaving the level ------------------------------------------------------------------------

int ZV_GameManger::nextMissionIndex(int current, int unlocked, int missionCanPlay) {
    // The highest open index; a mission at or past `unlocked` is locked.
    const int highestOpen = std::max(0, std::min(unlocked, missionCanPlay) - 1);
    // The ordinary step forward while some missions are still locked. With 5 open of 10, index 2
    // leads to 3, but index 4 leads to 5, which is locked, so highestOpen gives 4 again.
    if (current < missionCanPlay - 1 && unlocked < missionCanPlay) {
        const int following = current + 1;
        // After a failure, or an older mission, the following one may still be locked.
        return following < unlocked ? following : highestOpen;
    }
    // Every mission open, or the last one played: a random mission below the last, drawn from the
    // open ones only (a direct start can reach the last mission with few open).
    const int highExclusive = std::min(missionCanPlay - 1, highestOpen + 1);
    // With all 10 open the draw is from 0 to 8; from the last mission with only 3 open it is from
    // 0 to 2. When MissionCanPlay is 1 the range is empty and the result is 0. The mission just
    // played may be drawn again.
    return LevelRandom::range(0, highExclusive);
}

// Needed before an exit is scheduled: pause and the ending panels leave the scale at 0, where the
// delay before the load would not run. Cancelling the tick keeps the countdown from failing the
// level behind the loading screen.
void ZV_GameManger::ResetGameTime() {
    engine().setTimeScale(1.0f);
    TimerPaused = false;
    cancelCalls("GameTimer");
}

void ZV_GameManger::scheduleLoad(const char* operation) {
    show(Game_Elements.LoadingScreen, true, "Game_Elements.LoadingScreen");
    callLater(operation, 7.0);
}

void ZV_GameManger::NextBtn() {
    // The flag is shared with restart and Go_GameMenu, so the first exit pressed wins over the
    // others too.
    if (leaving_) return;  // a second press would skip a mission
    leaving_ = true;
    ResetGameTime();
    PlayBtnSound();
    auto& d = data();
    // Chosen now and not at the load, because the reloaded scene finds its mission through
    // CurrentMission. After a success the unlock has already been counted, so the newly opened
    // mission can follow.
    d.CurrentMission = nextMissionIndex(d.CurrentMission, d.Mission(), MissionCanPlay);
    scheduleLoad("LoadGameNext");
}

void ZV_GameManger::restart() {
    if (leaving_) return;
    leaving_ = true;
    ResetGameTime();
    PlayBtnSound();
    // Same load as NextBtn, but CurrentMission is left alone, so the same mission comes back.
    scheduleLoad("LoadGameNext");
}

void ZV_GameManger::Go_GameMenu() {
    if (leaving_) return;
    leaving_ = true;
    // Takes down the banner that onStart put up. The other two exits leave it, since the next
    // level's onStart asks for it again.
    HideBanner();
    ResetGameTime();
    PlayBtnSound();
    scheduleLoad("LoadGameBack");
}

void ZV_GameManger::LoadGameNext() {
    // Repeated because this operation can also be called directly, without a button's reset before
    // it.
    ResetGameTime();
    SceneLoading::loadBuildIndex(buildIndex(Scenes::ZV_PlayGame));
    HideBigBanner();
}

void ZV_GameManger::LoadGameBack() {
    SceneLoading::load(GameMenu, SceneLoadMode::AtOnce);
    // The scene is replaced only at the end of the frame, so this component still exists to hide
    // the rectangle banner.
    HideBigBanner();
}

// ---- other controls ---------------------------------------------------------------------------

void ZV_GameManger::gamePause() {
    // Waits on game time stop as well, so the second before an ending panel is held until the game
    // resumes.
    engine().setTimeScale(0.0f);
    show(Game_Elements.PauseMenu, true, "Game_Elements.PauseMenu");
    PlayBtnSound();
}

void ZV_GameManger::resume() {
    // Goes to 1 whatever the scale was before the pause; the earlier value is not kept.
    engine().setTimeScale(1.0f);
    show(Game_Elements.PauseMenu, false, "Game_Elements.PauseMenu");
    PlayBtnSound();
}

void ZV_GameManger::TimeScale() {
    engine().setTimeScale(1.0f);
}

void ZV_GameManger::PlayBtnSound() {
    if (auto* music = Music::get()) music->playClick();
}

void ZV_GameManger::ShowMessage(std::string Message) {
    // The text is set first, so it changes even when the image or its animation is missing.
    setLabel(MessageText, Message, "MessageText");
    auto* image = TaskImage.get();
    if (!image) {
        engine::log::warn("ZV_GameManger: TaskImage is not set on '{}'", object().name());
        return;
    }
    // Restarted and not just played, so a message that follows closely on another runs the
    // animation from its beginning.
    if (auto* tween = image->getComponent<engine::TweenAnimation>())
        tween->restart();
    else
        engine::log::warn("ZV_GameManger: TaskImage '{}' has no TweenAnimation", image->name());
}

void ZV_GameManger::SetV(bool t) {
    if (auto* music = Music::get()) music->setMenuMusicActive(t);
    engine::log::info("{}", t ? "i Call it" : "i Not Call it");
}

// The manager is looked up at each call here and below, not kept, because it may be gone by the
// next one.
void ZV_GameManger::HideBanner() {
    if (auto* ads = Ads::get()) ads->HideBannerAdLeft();
}
void ZV_GameManger::ShowAgainBanner() {
    if (auto* ads = Ads::get()) ads->ShowBannerAdLeft();
}
void ZV_GameManger::ShowInterstitial() {
    if (auto* ads = Ads::get()) ads->ShowInterstitialAd();
}
void ZV_GameManger::ShowBigBanner() {
    if (auto* ads = Ads::get()) ads->ShowRectBanner();
}
void ZV_GameManger::HideBigBanner() {
    if (auto* ads = Ads::get()) ads->HideRectBanner();
}
// Shows a rewarded video without paying anything: the callback ends in the empty DoNothing. Coins
// come only through doubleTheReward. The Ref covers a callback that arrives after this component
// is destroyed.
void ZV_GameManger::RewardedAdCall() {
    if (auto* ads = Ads::get()) {
        engine::Ref<ZV_GameManger> self(this);
        ads->ShowRewardedAD([self] {
            if (self) self->DoNothing();
        });
    }
}
void ZV_GameManger::DoNothing() {}

// An unset reference costs only a warning with the field's name, which the caller passes in, and
// the caller carries on. A scene that lacks some of the panels can therefore still reach its
// ending.
void ZV_GameManger::show(const engine::Ref<engine::SceneObject>& target, bool active, const char* field) {
    if (auto* o = target.get())
        o->setActive(active);
    else
        engine::log::warn("ZV_GameManger: {} is not set on '{}'", field, object().name());
}

void ZV_GameManger::setLabel(const engine::Ref<engine::Text>& label, const std::string& text,
                             const char* field) {
    if (auto* l = label.get())
        l->setText(text);
    else
        engine::log::warn("ZV_GameManger: {} is not set on '{}'", field, object().name());
}
