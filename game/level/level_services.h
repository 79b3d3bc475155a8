#pragma once
// What the level and the screens ask of parts that come and go on their own: the ad manager, the
// music manager and the delivery-mission controller's finish sequence. Each provides its
// interface while it exists; with none provided, every request is skipped.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/object.h"

class ZV_GameManger;

// One slot per interface. A provider that is a scene object's component passes itself as the
// owner, and the slot reads as empty once that component is destroyed; others withdraw by hand.
// Withdrawing someone else's registration does nothing.
template <class T>
class ServiceSlot {
  public:
    static T* get() {
        if (owned_ && owner_.expired()) {
            current_ = nullptr;
            owned_ = false;
        }
        return current_;
    }
    static void provide(T* service) {
        current_ = service;
        owner_.reset();
        owned_ = false;
    }
    static void provide(T* service, const engine::Object& owner) {
        current_ = service;
        owner_ = owner.lifeToken();
        owned_ = true;
    }
    static void withdraw(T* service) {
        if (current_ == service) provide(nullptr);
    }

  private:
    static inline T* current_ = nullptr;
    static inline std::weak_ptr<char> owner_;
    static inline bool owned_ = false;
};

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
