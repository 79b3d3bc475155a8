/*
 * Loads and shows banner, interstitial, rewarded and app-open ads for the first instance of this
 * behaviour. Start-up runs as a chain: unit ids and the low-memory flag are settled in onStart,
 * then the analytics check calls back, the SDK is initialised, all ads are requested and the
 * banner loop is launched. Full-screen ads keep one loaded ad per format in a member, and the ad's
 * close handler requests the next. SDK callbacks pass through onMainThread or later before
 * touching members, and the enabled flags and rewarded-flow state link the show, hide and recovery
 * methods.
 */
#include "game/ads/ads_manager.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/device.h"
#include "engine/services/ads_service.h"
#include "engine/services/analytics.h"
#include "engine/storage/settings_store.h"

using engine::ads::BannerPosition;
using engine::ads::Format;

namespace {
// Stored settings hold the live unit ids; a missing or damaged one falls back to the test unit.
bool plausibleUnitId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    // Accepts visible ASCII only: an id such as "a b" fails because a space is 0x20. This checks
    // the form of the id, not whether the ad service knows it.
    for (unsigned char c : id)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}
}  // namespace

const std::string& AdsManager::testUnitId(Format format) {
    // Indexed by the numeric value of Format, so the entries must stay in the enum's order; moving
    // one would hand out another format's id.
    static const std::array<std::string, 5> ids = {"house-test/banner", "house-test/banner",
                                                   "house-test/interstitial", "house-test/rewarded",
                                                   "house-test/app-open"};
    return ids[size_t(format)];
}

const engine::OperationTable& AdsManager::operations() const {
    // Built on the first call and shared by every instance. The strings are the names the methods
    // are looked up by, so renaming a method need not change its string.
    static const engine::OperationTable t = engine::OperationTable::of<AdsManager>()
                                                .add("ShowBannerAdLeft", &AdsManager::ShowBannerAdLeft)
                                                .add("ShowBannerAdRight", &AdsManager::ShowBannerAdRight)
                                                .add("HideBannerAdLeft", &AdsManager::HideBannerAdLeft)
                                                .add("HideBannerAdRight", &AdsManager::HideBannerAdRight)
                                                .add("ShowRectBanner", &AdsManager::ShowRectBanner)
                                                .add("HideRectBanner", &AdsManager::HideRectBanner)
                                                .add("HideAllBanners", &AdsManager::HideAllBanners)
                                                .add("ShowSmartBanners", &AdsManager::ShowSmartBanners)
                                                .add("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
                                                .add("ShowAppOpenAd", &AdsManager::ShowAppOpenAd);
    return t;
}

engine::ads::AdsSdk& AdsManager::sdk() {
    return engine::AdsService::of(engine()).sdk();
}

void AdsManager::onMainThread(std::function<void(AdsManager&)> fn) {
    // A weak pointer notes whether this object still exists without keeping it alive. It is tested
    // when the queued work runs, not when it is queued, so work still waiting when onDestroy
    // resets alive_ does nothing.
    std::weak_ptr<char> alive = alive_;
    engine::ads::AdsSdk* s = &sdk();
    // Captures only what is safe to copy on another thread; the work itself waits for the main one.
    s->runOnMainThread([alive, self = this, fn = std::move(fn)] {
        if (!alive.expired()) fn(*self);
    });
}

// Wraps fn as a plain handler for an ad event. fn is copied on each call rather than moved, since
// one wrapper may serve both onClosed and onFailedToShow.
std::function<void()> AdsManager::later(std::function<void(AdsManager&)> fn) {
    std::weak_ptr<char> alive = alive_;
    return [alive, this, fn = std::move(fn)] {
        if (!alive.expired()) onMainThread(fn);
    };
}

void AdsManager::onCreate() {
    // A later duplicate does not provide itself to Ads, and onStart returns early for it, so it
    // requests no ads.
    isInstance_ = engine().claimFirstInstance(instance, *this);
    if (isInstance_) Ads::provide(this, *this);
}

void AdsManager::onDestroy() {
    // Expires every weak copy held by pending callbacks, which then return before using this
    // object.
    alive_.reset();
    Ads::withdraw(this);
}

// Writes the final unit id into each field. Must run before any request, as the loaders read these
// fields directly.
void AdsManager::resolveUnitIds() {
    struct Slot {
        std::string* field;
        Format format;
        const char* key;
    };
    const Slot slots[] = {{&AppOpenAdID, Format::AppOpen, "AdUnit.AppOpen"},
                          {&InterstitialAdID, Format::Interstitial, "AdUnit.Interstitial"},
                          {&BannerAdIDLeft, Format::Banner, "AdUnit.BannerLeft"},
                          {&BannerAdIDRight, Format::Banner, "AdUnit.BannerRight"},
                          {&RectBannerAdID, Format::MediumRectangle, "AdUnit.RectBanner"},
                          {&RewardedVideoAdID, Format::Rewarded, "AdUnit.RewardedVideo"}};
    auto& settings = engine().settings();
    for (const Slot& s : slots) {
        if (adsType == AdsType::TestAds) {
            *s.field = testUnitId(s.format);
            continue;
        }
        // The field's current value serves as the default, so a configured id survives when no
        // setting is stored; if both are empty, the check below picks the test unit.
        std::string stored = settings.getString(s.key, *s.field);
        if (!plausibleUnitId(stored)) {
            engine::log::warn("AdsManager: unit id setting '{}' is missing or damaged; using the test unit",
                              s.key);
            stored = testUnitId(s.format);
        }
        *s.field = stored;
    }
}

void AdsManager::onStart() {
    if (!isInstance_) return;
    resolveUnitIds();
    // Set before any ad is requested because RequestAppOpenAd reads it: a device reporting 1024 MB
    // gets no app-open ads, one reporting 2048 MB can.
    isLowEndDevice = engine::platform::systemMemoryMB() < 1100;
    InitializeAnalytics();
}

void AdsManager::InitializeAnalytics() {
    std::weak_ptr<char> alive = alive_;
    auto& analytics = engine::Analytics::of(engine());
    analytics.checkDependenciesAsync([alive, this, &analytics](engine::DependencyStatus status) {
        if (alive.expired()) return;
        // Only data collection depends on the status; ads are initialised whatever the check
        // returns.
        if (status == engine::DependencyStatus::Available) analytics.setCollectionEnabled(true);
        InitializeMobileAds();
    });
}

void AdsManager::InitializeMobileAds() {
    sdk().initialize({});
    RequestAllAds();
    // The guard keeps a repeated initialisation from running two recovery loops at once.
    if (!bannerRecoveryRoutine.running()) bannerRecoveryRoutine = launch(BannerRecoveryLoop());
}

void AdsManager::RequestAllAds() {
    RequestBannerAds();
    RequestInterstitialAds();
    RequestRewardedAds();
    if (UseAppOpenAd) RequestAppOpenAd();
}

std::shared_ptr<engine::ads::BannerView> AdsManager::makeBanner(const std::string& unit, Format size,
                                                                BannerPosition position) {
    auto b = sdk().createBanner(unit, size, position);
    b->load();
    return b;
}

// Each banner starts loading and is hidden straight away, so it can be fetched early yet stays off
// screen until a show call or the recovery loop.
void AdsManager::RequestBannerAds() {
    smartBannerTopLeft = makeBanner(BannerAdIDLeft, Format::Banner, BannerPosition::TopLeft);
    smartBannerTopLeft->hide();
    smartBannerTopRight = makeBanner(BannerAdIDRight, Format::Banner, BannerPosition::TopRight);
    smartBannerTopRight->hide();
    rectBannerBottomLeft = makeBanner(RectBannerAdID, Format::MediumRectangle, BannerPosition::BottomLeft);
    rectBannerBottomLeft->hide();
}

void AdsManager::RequestInterstitialAds() {
    std::weak_ptr<char> alive = alive_;
    sdk().load(
        Format::Interstitial, InterstitialAdID,
        [alive, this](std::shared_ptr<engine::ads::FullScreenAd> ad, std::optional<std::string> error) {
            if (alive.expired()) return;
            onMainThread([ad, error](AdsManager& m) {
                if (error || !ad) return;  // no retry on a load error
                m.interstitialAd = ad;
                // Closing and failing to show share one handler: it takes down the loading image
                // put up by ShowInterstitialAd and loads a replacement, since the next show needs
                // a fresh ad.
                auto again = m.later([](AdsManager& mm) {
                    if (mm.adloadingImage) mm.adloadingImage->setActive(false);
                    mm.RequestInterstitialAds();
                });
                ad->onClosed = again;
                ad->onFailedToShow = [again](const std::string&) { again(); };
            });
        });
}

void AdsManager::RequestRewardedAds() {
    std::weak_ptr<char> alive = alive_;
    sdk().load(
        Format::Rewarded, RewardedVideoAdID,
        [alive, this](std::shared_ptr<engine::ads::FullScreenAd> ad, std::optional<std::string> error) {
            if (alive.expired()) return;
            onMainThread([ad, error](AdsManager& m) {
                if (error || !ad) return;
                m.rewardedVideoAd = ad;
                auto again = m.later([](AdsManager& mm) {
                    // Cleared on close and on failure alike; if it stayed true, ShowInterstitialAd
                    // would keep returning early.
                    mm.isRewardedAdFlowActive = false;
                    mm.RequestRewardedAds();
                });
                ad->onClosed = again;
                ad->onFailedToShow = [again](const std::string&) { again(); };
            });
        });
}

void AdsManager::RequestAppOpenAd() {
    if (!UseAppOpenAd || isLowEndDevice) return;
    std::weak_ptr<char> alive = alive_;
    sdk().load(
        Format::AppOpen, AppOpenAdID,
        [alive, this](std::shared_ptr<engine::ads::FullScreenAd> ad, std::optional<std::string> error) {
            if (alive.expired()) return;
            onMainThread([ad, error](AdsManager& m) {
                if (error || !ad) return;
                m.appOpenAd = ad;
                ad->onClosed = m.later([](AdsManager& mm) {
                    mm.RequestAppOpenAd();
                    // Brings back the top banners that ShowAppOpenAd hid.
                    mm.ShowSmartBanners();
                });
            });
        });
}

engine::Routine AdsManager::BannerRecoveryLoop() {
    co_await engine::waitRealTime(BANNER_RECOVERY_TIME);
    while (true) {
        RestoreLeftBanner();
        RestoreRightBanner();
        co_await engine::waitRealTime(BANNER_RECOVERY_TIME);
    }
}

// Unlike ShowBannerAdLeft, this obeys the enabled flag instead of setting it, so the loop never
// turns on a banner nobody asked for.
void AdsManager::RestoreLeftBanner() {
    if (!leftBannerEnabled) return;
    if (!smartBannerTopLeft)
        smartBannerTopLeft = makeBanner(BannerAdIDLeft, Format::Banner, BannerPosition::TopLeft);
    smartBannerTopLeft->show();
}

void AdsManager::RestoreRightBanner() {
    if (!rightBannerEnabled) return;
    if (!smartBannerTopRight)
        smartBannerTopRight = makeBanner(BannerAdIDRight, Format::Banner, BannerPosition::TopRight);
    smartBannerTopRight->show();
}

void AdsManager::ShowBannerAdLeft() {
    leftBannerEnabled = true;
    if (!smartBannerTopLeft)
        smartBannerTopLeft = makeBanner(BannerAdIDLeft, Format::Banner, BannerPosition::TopLeft);
    smartBannerTopLeft->show();
}

void AdsManager::ShowBannerAdRight() {
    rightBannerEnabled = true;
    if (!smartBannerTopRight)
        smartBannerTopRight = makeBanner(BannerAdIDRight, Format::Banner, BannerPosition::TopRight);
    smartBannerTopRight->show();
}

void AdsManager::HideBannerAdLeft() {
    // The flag is cleared as well as the view hidden; otherwise the next recovery pass would show
    // the banner again.
    leftBannerEnabled = false;
    if (smartBannerTopLeft) smartBannerTopLeft->hide();
}

void AdsManager::HideBannerAdRight() {
    rightBannerEnabled = false;
    if (smartBannerTopRight) smartBannerTopRight->hide();
}

// The rectangle has no enabled flag and the recovery loop leaves it alone, so it changes only
// through direct calls.
void AdsManager::ShowRectBanner() {
    if (!rectBannerBottomLeft)
        rectBannerBottomLeft =
            makeBanner(RectBannerAdID, Format::MediumRectangle, BannerPosition::BottomLeft);
    rectBannerBottomLeft->show();
}

void AdsManager::HideRectBanner() {
    if (rectBannerBottomLeft) rectBannerBottomLeft->hide();
}

void AdsManager::HideAllBanners() {
    // Loops over pointers to the members to avoid copying the shared pointers. The enabled flags
    // are left as they are.
    for (auto* b : {&smartBannerTopLeft, &smartBannerTopRight, &rectBannerBottomLeft})
        if (*b) (*b)->hide();
}

void AdsManager::ShowSmartBanners() {
    if (smartBannerTopLeft) smartBannerTopLeft->show();
    if (smartBannerTopRight) smartBannerTopRight->show();
}

void AdsManager::ShowInterstitialAd() {
    if (isRewardedAdFlowActive) return;
    // The block is set when a rewarded ad is shown: one shown at 100 s holds interstitials back
    // until 100 plus INTERSTITIAL_DELAY_AFTER_REWARDED, even if it closes sooner.
    if (engine().time().unscaledTime < interstitialBlockedUntilTime) return;
    if (!interstitialAd || !interstitialAd->canShowAd()) return;
    if (adloadingImage) adloadingImage->setActive(true);
    launch(ShowInterstitialDelay());
}

engine::Routine AdsManager::ShowInterstitialDelay() {
    // Leaves the loading image up for 1.5 seconds before the ad covers the screen. The member is
    // tested again afterwards because it may have changed during the wait.
    co_await engine::waitRealTime(1.5);
    if (interstitialAd) interstitialAd->show();
}

void AdsManager::ShowRewardedAD(std::function<void()> callback) {
    if (withoutAds) return;
    OnAdCompleted = std::move(callback);
    if (rewardedVideoAd && rewardedVideoAd->canShowAd()) {
        isRewardedAdFlowActive = true;
        interstitialBlockedUntilTime =
            float(engine().time().unscaledTime) + INTERSTITIAL_DELAY_AFTER_REWARDED;
        std::weak_ptr<char> alive = alive_;
        // Fetched here so that the reward handler, which runs on the SDK's thread, need not go
        // through engine() to find it.
        engine::ads::AdsSdk* s = &sdk();
        rewardedVideoAd->show([alive, s, this] {
            // Earned on the SDK's thread; the callback runs on the main thread at the next frame.
            s->runOnMainThread([alive, this] {
                if (alive.expired()) return;
                // Moved out and cleared before the call, so one reward runs it once, and a
                // callback that starts another rewarded ad can store its own without it being
                // wiped afterwards.
                auto done = std::move(OnAdCompleted);
                OnAdCompleted = nullptr;
                if (done) done();
            });
        });
    } else {
        isRewardedAdFlowActive = false;
        // With no ad ready nothing is shown now; this request serves a later call, and also
        // restarts loading after an earlier load error.
        RequestRewardedAds();
    }
}

void AdsManager::ShowAppOpenAd() {
    if (!UseAppOpenAd || isLowEndDevice) return;
    if (appOpenAd && appOpenAd->canShowAd()) {
        appOpenAd->show();
        HideAllBanners();
    }
}

bool AdsManager::IsAppOpenAdReady() const {
    // Tests the same conditions as ShowAppOpenAd, so the two should be changed together.
    return UseAppOpenAd && !isLowEndDevice && appOpenAd && appOpenAd->canShowAd();
}
