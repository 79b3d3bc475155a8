#pragma once
// What the level and the screens ask of the game-wide managers that come and go on their own:
// the ad manager, the music manager, analytics and the audio listener. Each manager provides its
// interface while it exists; with none provided, every request is skipped.
#include <functional>
#include <string_view>

// One slot per interface. A provider registers itself when it comes alive and withdraws when it
// goes; withdrawing someone else's registration does nothing.
template <class T>
class ServiceSlot {
public:
    static T* get() { return current_; }
    static void provide(T* service) { current_ = service; }
    static void withdraw(T* service) {
        if (current_ == service) current_ = nullptr;
    }

private:
    static inline T* current_ = nullptr;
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
    // `onDone` runs on the main thread once the advertisement has finished.
    virtual void ShowRewardedAD(std::function<void()> onDone) = 0;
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

class AnalyticsRequests {
public:
    virtual ~AnalyticsRequests() = default;
    virtual void recordEvent(std::string_view name) = 0;
};

// The global audio listener's pause.
class ListenerRequests {
public:
    virtual ~ListenerRequests() = default;
    virtual void setListenerPaused(bool paused) = 0;
};

using Ads = ServiceSlot<AdRequests>;
using Music = ServiceSlot<MusicRequests>;
using Analytics = ServiceSlot<AnalyticsRequests>;
using Listener = ServiceSlot<ListenerRequests>;
