#pragma once
// The single front to the advertising SDK and the place analytics collection starts. The first
// manager created stays for the run; later ones destroy themselves.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/instance_of.h"
#include "engine/services/ads_sdk.h"
#include "game/contracts/level_services.h"

enum class AdsType { TestAds = 0, LiveAds = 1 };

class AdsManager : public engine::Behaviour, public AdRequests {
  public:
    static inline engine::InstanceOf<AdsManager> instance;

    AdsType adsType = AdsType::TestAds;
    bool withoutAds = false;
    bool UseAppOpenAd = false;
    std::string AppOpenAdID, InterstitialAdID, BannerAdIDLeft, BannerAdIDRight, RectBannerAdID,
        RewardedVideoAdID;
    static constexpr float INTERSTITIAL_DELAY_AFTER_REWARDED = 5.0f;
    engine::Ref<engine::SceneObject> adloadingImage;
    static constexpr float BANNER_RECOVERY_TIME = 30.0f;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void ShowBannerAdLeft() override;
    void ShowBannerAdRight();
    void HideBannerAdLeft() override;
    void HideBannerAdRight();
    void ShowRectBanner() override;
    void HideRectBanner() override;
    void HideAllBanners();
    void ShowSmartBanners();
    void ShowInterstitialAd() override;
    void ShowRewardedAD(std::function<void()> callback) override;
    void ShowAppOpenAd();
    bool IsAppOpenAdReady() const;
    bool rewardedVideoShowing() const override { return isRewardedAdFlowActive; }

    const engine::OperationTable& operations() const override;

    // For tests and the house-advertisement overlay.
    bool isLowEnd() const { return isLowEndDevice; }
    bool rewardedFlowActive() const { return isRewardedAdFlowActive; }
    bool hasInterstitial() const { return bool(interstitialAd); }
    bool hasRewarded() const { return bool(rewardedVideoAd); }
    bool hasAppOpen() const { return bool(appOpenAd); }
    bool leftWanted() const { return leftBannerEnabled; }
    bool rightWanted() const { return rightBannerEnabled; }
    const std::shared_ptr<engine::ads::BannerView>& bannerLeft() const { return smartBannerTopLeft; }
    const std::shared_ptr<engine::ads::BannerView>& bannerRight() const { return smartBannerTopRight; }
    const std::shared_ptr<engine::ads::BannerView>& rectBanner() const { return rectBannerBottomLeft; }

    // The unit ids this build uses when test advertisements are wanted, per format.
    static const std::string& testUnitId(engine::ads::Format format);

  private:
    void InitializeAnalytics();
    void InitializeMobileAds();
    void RequestAllAds();
    void RequestBannerAds();
    void RequestInterstitialAds();
    void RequestRewardedAds();
    void RequestAppOpenAd();
    engine::Routine BannerRecoveryLoop();
    void RestoreLeftBanner();
    void RestoreRightBanner();
    engine::Routine ShowInterstitialDelay();
    void resolveUnitIds();
    std::shared_ptr<engine::ads::BannerView> makeBanner(const std::string& unit, engine::ads::Format size,
                                                        engine::ads::BannerPosition position);
    // SDK notifications may come from any thread; everything they do runs on the main thread.
    void onMainThread(std::function<void(AdsManager&)> fn);
    // A notification handler, safe to keep after this manager is gone, that runs fn on the main thread.
    std::function<void()> later(std::function<void(AdsManager&)> fn);
    engine::ads::AdsSdk& sdk();

    std::shared_ptr<engine::ads::FullScreenAd> interstitialAd;
    std::shared_ptr<engine::ads::BannerView> smartBannerTopLeft, smartBannerTopRight, rectBannerBottomLeft;
    std::shared_ptr<engine::ads::FullScreenAd> rewardedVideoAd, appOpenAd;
    bool leftBannerEnabled = true;
    bool rightBannerEnabled = true;
    bool isRewardedAdFlowActive = false;
    float interstitialBlockedUntilTime = 0;
    bool isLowEndDevice = false;
    std::function<void()> OnAdCompleted;
    engine::RoutineHandle bannerRecoveryRoutine;
    bool isInstance_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};
