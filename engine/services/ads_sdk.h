#pragma once
// The advertising SDK as the game sees it: banner views, full-screen advertisements loaded by
// unit id, and a way back onto the main thread. Notifications may arrive on another thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::ads {

enum class Format { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen };
enum class BannerPosition { TopLeft, TopRight, BottomLeft };

const char* formatName(Format f);

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void load() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual bool isLoaded() const = 0;
    virtual const std::string& unitId() const = 0;
    virtual Format size() const = 0;
    virtual BannerPosition position() const = 0;
};

// An interstitial, rewarded or app-open advertisement that has loaded.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual Format format() const = 0;
    virtual const std::string& unitId() const = 0;
    virtual bool canShowAd() const = 0;
    // For rewarded advertisements, onReward runs when the player has earned the reward.
    virtual void show(std::function<void()> onReward = {}) = 0;
    // Subscriptions last as long as the advertisement.
    std::function<void()> onClosed;
    std::function<void(const std::string&)> onFailedToShow;
};

using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<std::string> error)>;

class AdsSdk {
  public:
    virtual ~AdsSdk() = default;
    virtual void initialize(std::function<void()> done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, Format size,
                                                     BannerPosition position) = 0;
    virtual void load(Format format, const std::string& unitId, LoadCallback completion) = 0;
    // Runs fn on the main thread at the next frame; safe to call from any thread.
    virtual void runOnMainThread(std::function<void()> fn) = 0;
    // Called once a frame on the main thread with real time since start.
    virtual void update(double realTime) = 0;
};

}  // namespace engine::ads
