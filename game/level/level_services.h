#pragma once
// What the level and the screens ask of parts that come and go on their own: the ad manager, the
// music manager and the delivery-mission controller's finish sequence. Each provides its
// interface while it exists; with none provided, every request is skipped.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/instance_of.h"

class ZV_GameManger;

// One slot per interface. A provider that is a scene object's component passes itself as the
// owner, and the slot reads as empty once that component is destroyed; others withdraw by hand.
// Withdrawing someone else's registration does nothing.
template <class T>
class ServiceSlot {
  public:
    static T* get() {
        State* s = engine::detail::findShared<State>();
        if (!s) return nullptr;
        if (s->owned && s->owner.expired()) {
            s->current = nullptr;
            s->owned = false;
        }
        return s->current;
    }
    static void provide(T* service) {
        if (State* s = engine::detail::makeSharedIn<State>()) {
            s->current = service;
            s->owner.reset();
            s->owned = false;
        }
    }
    static void provide(T* service, const engine::Object& owner) {
        const auto* c = dynamic_cast<const engine::Component*>(&owner);
        if (State* s = engine::detail::makeSharedIn<State>(c ? &c->engine() : nullptr)) {
            s->current = service;
            s->owner = owner.lifeToken();
            s->owned = true;
        }
    }
    static void withdraw(T* service) {
        if (get() == service) provide(nullptr);
    }

  private:
    // Kept by the current engine, so each engine has its own providers.
    struct State {
        T* current = nullptr;
        std::weak_ptr<char> owner;
        bool owned = false;
    };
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
