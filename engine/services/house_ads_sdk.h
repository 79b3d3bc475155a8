#pragma once
// The desktop advertising backend: our own house advertisements shown in the game window.
// Loads take a set time and can be made to fail, so every path of the game's ad rules can be
// played and tested. Like a mobile SDK, it delivers its notifications on a worker thread.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/services/ads_sdk.h"
#include "engine/services/main_thread_queue.h"

namespace engine {
class SettingsStore;
}

namespace engine::ads {

struct HouseAdsConfig {
    double loadDelay = 0.5;          // real seconds from a load request to its completion
    std::set<Format> failLoads;      // loads of these formats fail
    std::set<Format> failShows;      // shows of these formats fail
    double rewardedSeconds = 5.0;    // how long a rewarded video plays before the reward is earned
    double closeAfterSeconds = 2.0;  // an interstitial's close button appears after this long

    // Reads "ads.loadDelay", "ads.failLoads", "ads.failShows" (comma-separated format names:
    // banner, rect, interstitial, rewarded, appopen), "ads.rewardedSeconds", "ads.closeAfter".
    static HouseAdsConfig fromSettings(const SettingsStore& settings);
};

class HouseAdsSdk final : public AdsSdk {
  public:
    explicit HouseAdsSdk(HouseAdsConfig config = {});
    ~HouseAdsSdk() override;

    void initialize(std::function<void()> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, Format size,
                                             BannerPosition position) override;
    void load(Format format, const std::string& unitId, LoadCallback completion) override;
    void runOnMainThread(std::function<void()> fn) override { queue_.post(std::move(fn)); }
    void update(double realTime) override;

    HouseAdsConfig& config() { return config_; }

    // What is on screen, for the overlay that draws it and for tests.
    struct Showing {
        Format format;
        std::string unitId;
        double elapsed = 0;
        bool rewardEarned = false;
    };
    const Showing* showing() const;
    bool canClose() const;
    // The player closes the full-screen advertisement (early for a rewarded one: no reward).
    void closeShowing();
    std::vector<std::shared_ptr<BannerView>> banners() const;
    int loadsRequested(Format f) const;
    int pendingLoads() const { return int(loads_.size()); }
    size_t pendingMainThreadWork() const { return queue_.pending(); }

    class Banner;
    class Ad;

  private:
    friend class Ad;
    friend class Banner;
    // Runs fn on a separate thread and waits for it, as an SDK's own threads would call back.
    static void deliverFromWorker(const std::function<void()>& fn);
    void startShow(Ad& ad, std::function<void()> onReward);

    struct PendingLoad {
        Format format;
        std::string unitId;
        LoadCallback completion;
        double due;
    };
    HouseAdsConfig config_;
    MainThreadQueue queue_;
    double now_ = 0;
    std::vector<PendingLoad> loads_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::shared_ptr<Ad> current_;
    mutable Showing showing_;  // what showing() returns
    std::function<void()> currentReward_;
    double shownAt_ = 0;
    std::vector<int> loadCounts_ = std::vector<int>(5, 0);
};

}  // namespace engine::ads
