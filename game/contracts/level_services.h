#pragma once
// What the level and the screens ask of parts that come and go on their own: the ad manager, the
// music manager and the delivery-mission controller's finish sequence. Each provides its
// interface while it exists; with none provided, every request is skipped.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/instance_of.h"

class ZV_GameManger;

// One slot per interface (engine::ServiceSlot, kept by the current engine).
using engine::ServiceSlot;

// The advertising requests the game makes (the ad manager's operations).
class AdRequests {
  public:
    virtual ~AdRequests() = default;
    virtual void ShowBannerAdLeft() = 0;
    virtual void HideBannerAdLeft() = 0;
    virtual void ShowInterstitialAd() = 0;
    virtual void ShowRectBanner() = 0;
    virtual void HideRectBanner() = 0;
    // `onDone` runs on the main thread when the player has earned the reward, and only then.
    virtual void ShowRewardedAD(std::function<void()> onDone) = 0;
    // True while a rewarded video is on screen (from a successful ShowRewardedAD until it closes
    // or fails); lets a screen tell a video closed early from one still playing.
    virtual bool rewardedVideoShowing() const { return false; }
};

// The music manager's services to screens and the level.
class MusicRequests {
  public:
    virtual ~MusicRequests() = default;
    virtual void playGameMenuMusic() = 0;
    // Plays the click clip once.
    virtual void playClick() = 0;
    // Activates or deactivates the menu-music object.
    virtual void setMenuMusicActive(bool active) = 0;
};

// The delivery-mission controller's finish sequence: it plays the mission's finish cutscene, if
// any, and then calls manager.ShowMissionAccomplishUI().
class MissionFinishRequests {
  public:
    virtual ~MissionFinishRequests() = default;
    virtual void PlayFinishCutsceneBeforeMissionComplete(ZV_GameManger& manager) = 0;
};

using Ads = ServiceSlot<AdRequests>;
using Music = ServiceSlot<MusicRequests>;
using MissionFinish = ServiceSlot<MissionFinishRequests>;
