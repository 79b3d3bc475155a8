// Advertising rules, driven by the house backend and stepped real time.
#include <thread>

#include "engine/platform/device.h"
#include "engine/services/ads_service.h"
#include "engine/services/analytics.h"
#include "engine/services/house_ads_sdk.h"
#include "engine/storage/settings_store.h"
#include "game/ads/ads_manager.h"
#include "game/ads/medium_rect_listener.h"
#include "test_world.h"

namespace courier::test {
namespace {

using engine::ads::Format;

// Runs the manager against the house SDK with short, known timings. Derived fixtures change the
// settings below and then call this SetUp, which reads them while it builds the engine's systems
// and the scene.
class AdsTest : public TestWorld {
  protected:
    void SetUp() override {
        // The instance is static and outlives a test. It is cleared before a new manager is made,
        // because a second manager destroys itself when one is already registered.
        AdsManager::instance = nullptr;
        // Set before the manager exists, so that its low-memory decision already sees this figure.
        engine::platform::setSystemMemoryOverride(memoryMB);
        engine::ads::HouseAdsConfig config;
        config.loadDelay = 0.5;
        config.rewardedSeconds = 5.0;
        config.failLoads = failLoads;
        // The service owns the SDK and this pointer only borrows it. The cast holds because the
        // object was created as a HouseAdsSdk in the same expression.
        sdk = &static_cast<engine::ads::HouseAdsSdk&>(
            engine.addSystem<engine::AdsService>(std::make_unique<engine::ads::HouseAdsSdk>(config)).sdk());
        analytics = &engine.addSystem<engine::Analytics>();
        analytics->simulatedStatus = status;
        engine.build([&](engine::Scene& s) {
            loading = &s.create("loading");
            loading->setActive(false);
            auto& o = s.create("AdsManager");
            manager = &o.addComponent<AdsManager>();
            // These fields are set inside the build, before the first frame is stepped, so they
            // are in place when the manager starts.
            manager->UseAppOpenAd = true;
            manager->withoutAds = withoutAds;
            manager->adloadingImage = loading;
        });
        stepSeconds(1.0);  // start, then every first load completes
    }
    // The memory override belongs to the platform layer and not to this engine, so it is reset
    // here to keep it from reaching later tests.
    void TearDown() override {
        TestWorld::TearDown();
        engine::platform::setSystemMemoryOverride(-1);
    }

    // Inputs to SetUp: changing them after it has run has no effect on the manager, the SDK or
    // analytics.
    int memoryMB = 4096;
    bool withoutAds = false;
    std::set<Format> failLoads;
    engine::DependencyStatus status = engine::DependencyStatus::Available;
    engine::ads::HouseAdsSdk* sdk = nullptr;
    engine::Analytics* analytics = nullptr;
    AdsManager* manager = nullptr;
    engine::SceneObject* loading = nullptr;
};

TEST_F(AdsTest, StartLoadsEverySlotWithBannersHiddenAndEnablesAnalytics) {
    EXPECT_TRUE(manager->hasInterstitial());
    EXPECT_TRUE(manager->hasRewarded());
    EXPECT_TRUE(manager->hasAppOpen());
    EXPECT_TRUE(manager->IsAppOpenAdReady());
    for (auto* b : {&manager->bannerLeft(), &manager->bannerRight(), &manager->rectBanner()}) {
        ASSERT_TRUE(*b);
        EXPECT_FALSE((*b)->isVisible());
    }
    EXPECT_EQ(manager->bannerLeft()->unitId(), AdsManager::testUnitId(Format::Banner));
    EXPECT_TRUE(analytics->collectionEnabled());
}

// The overlay goes up with the request, but the ad follows later: still nothing after 1.4 s, on
// screen by 1.6 s. Closing it takes the overlay down and asks for exactly one replacement load.
TEST_F(AdsTest, InterstitialShowsAfterALeadInWithTheLoadingOverlay) {
    manager->ShowInterstitialAd();
    EXPECT_TRUE(loading->activeSelf());
    engine.setTimeScale(0);  // the lead-in waits in real time
    stepSeconds(1.4);
    EXPECT_EQ(sdk->showing(), nullptr);
    stepSeconds(0.2);
    ASSERT_NE(sdk->showing(), nullptr);
    EXPECT_EQ(sdk->showing()->format, Format::Interstitial);
    int loadsBefore = sdk->loadsRequested(Format::Interstitial);
    sdk->closeShowing();
    stepFrames(2);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_EQ(sdk->loadsRequested(Format::Interstitial), loadsBefore + 1);
}

TEST_F(AdsTest, InterstitialIsBlockedForFiveSecondsOfRealTimeAfterARewardedStart) {
    frameDelta = 0.01;       // fine steps, so the requests fall just either side of the boundary
    engine.setTimeScale(0);  // the block counts real time
    const double start = engine.time().unscaledTime;
    auto since = [&] { return engine.time().unscaledTime - start; };
    manager->ShowRewardedAD([] {});
    ASSERT_TRUE(manager->rewardedFlowActive());
    stepSeconds(1.0);
    sdk->closeShowing();  // closed early: from here only the time keeps interstitials out
    stepFrames(2);
    ASSERT_FALSE(manager->rewardedFlowActive());
    // With steps of 0.01 s each loop overshoots its mark by about one step at most: 4.98 ends by
    // 4.99, still inside the block, and 5.02 ends by 5.03, just past it. The assertions on since()
    // guard that margin. The overlay tells whether a request was accepted, without waiting for the
    // ad.
    for (double at : {4.9, 4.98}) {
        while (since() < at) stepFrames(1);
        ASSERT_LT(since(), 5.0);
        manager->ShowInterstitialAd();
        EXPECT_FALSE(loading->activeSelf()) << "requested " << since() << " s after the rewarded start";
    }
    while (since() < 5.02) stepFrames(1);
    ASSERT_LT(since(), 5.04);
    manager->ShowInterstitialAd();
    EXPECT_TRUE(loading->activeSelf()) << "requested " << since() << " s after the rewarded start";
    // The lead-in is counted from the accepted request, so the ad needs this further wait before
    // it is on screen.
    stepSeconds(1.51);
    ASSERT_NE(sdk->showing(), nullptr);
    EXPECT_EQ(sdk->showing()->format, Format::Interstitial);
}

// Two separate conditions keep interstitials out: the time since the rewarded start and the
// rewarded flow itself. At 5.2 s the first has run out, so the refusals here come from the flow
// alone.
TEST_F(AdsTest, InterstitialIsBlockedWhileTheRewardedVideoIsOnScreen) {
    int rewards = 0;
    manager->ShowRewardedAD([&] { ++rewards; });
    stepSeconds(5.2);  // past the time block; the reward is earned, the video still on screen
    EXPECT_EQ(rewards, 1);
    manager->ShowInterstitialAd();
    EXPECT_FALSE(loading->activeSelf());
    // Closed, but the close has not reached the main thread yet: the manager still counts the
    // video as on screen, though the SDK itself would show an interstitial now.
    sdk->closeShowing();
    ASSERT_TRUE(manager->rewardedFlowActive());
    manager->ShowInterstitialAd();
    EXPECT_FALSE(loading->activeSelf());
    // Stepping frames delivers the close to the manager; until then rewardedFlowActive() stays
    // true.
    stepFrames(2);
    EXPECT_FALSE(manager->rewardedFlowActive());
    manager->ShowInterstitialAd();
    EXPECT_TRUE(loading->activeSelf());
    stepSeconds(1.6);
    ASSERT_NE(sdk->showing(), nullptr);
    EXPECT_EQ(sdk->showing()->format, Format::Interstitial);
}

TEST_F(AdsTest, RewardIsPaidOnceOnTheMainThreadAndOnlyToTheLatestCallback) {
    std::thread::id paidOn;
    int first = 0, second = 0;
    manager->ShowRewardedAD([&] { ++first; });
    stepSeconds(1.0);
    // The second request comes 1 s into the first video and replaces its callback, so the reward
    // earned later goes to this one and the first counter stays at 0.
    manager->ShowRewardedAD([&] {
        ++second;
        paidOn = std::this_thread::get_id();
    });
    stepSeconds(5.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The test's own thread steps the frames, so it counts as the main thread here.
    EXPECT_EQ(paidOn, std::this_thread::get_id());
    sdk->closeShowing();
    // Closing after the reward was earned must not pay it again.
    stepSeconds(2.0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsTest, ClosingARewardedVideoEarlyPaysNothing) {
    int rewards = 0;
    manager->ShowRewardedAD([&] { ++rewards; });
    // The video needs 5 s to earn its reward and is closed at 2 s. The 6 s stepped afterwards go
    // well past the moment it would have paid, so a late payment would show up.
    stepSeconds(2.0);
    const int loads = sdk->loadsRequested(Format::Rewarded);
    sdk->closeShowing();
    stepSeconds(6.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(manager->rewardedFlowActive());
    EXPECT_EQ(sdk->loadsRequested(Format::Rewarded), loads + 1);  // the close asked for a new one
    manager->ShowRewardedAD([&] { ++rewards; });                  // and it is ready to show
    ASSERT_NE(sdk->showing(), nullptr);
    EXPECT_EQ(sdk->showing()->format, Format::Rewarded);
}

TEST_F(AdsTest, TopBannersComeBackEveryThirtySecondsUnlessUnwanted) {
    manager->ShowBannerAdLeft();
    manager->ShowBannerAdRight();
    // Hiding the left banner by its own call marks it as unwanted, while HideAllBanners only hides
    // for the moment. That is why the loop later brings back the right one and leaves the left
    // hidden.
    manager->HideBannerAdLeft();
    manager->HideAllBanners();
    EXPECT_FALSE(manager->bannerRight()->isVisible());
    engine.setTimeScale(0);
    // SetUp has already used 1 s, so this reaches 29.8 s, and the next 0.4 s crosses 30. After the
    // second hide, 29 s more gives 59.2 and a further 1.1 gives 60.3, past the second wake at 60.
    stepSeconds(28.8);  // the loop starts with the manager and first wakes 30 s of real time later
    EXPECT_FALSE(manager->bannerRight()->isVisible());
    stepSeconds(0.4);
    EXPECT_TRUE(manager->bannerRight()->isVisible());
    EXPECT_FALSE(manager->bannerLeft()->isVisible());
    manager->HideAllBanners();
    stepSeconds(29.0);
    EXPECT_FALSE(manager->bannerRight()->isVisible());
    stepSeconds(1.1);
    EXPECT_TRUE(manager->bannerRight()->isVisible());
    EXPECT_FALSE(manager->rectBanner()->isVisible());
}

TEST_F(AdsTest, AppOpenHidesBannersAndClosingBringsThemBack) {
    manager->ShowBannerAdLeft();
    manager->ShowAppOpenAd();
    ASSERT_NE(sdk->showing(), nullptr);
    EXPECT_FALSE(manager->bannerLeft()->isVisible());
    sdk->closeShowing();
    stepFrames(1);
    EXPECT_TRUE(manager->bannerLeft()->isVisible());
    // One load was requested at start and one after the close.
    EXPECT_EQ(sdk->loadsRequested(Format::AppOpen), 2);
}

TEST_F(AdsTest, DuplicateManagerDestroysItself) {
    AdsManager* second = nullptr;
    engine.build([&](engine::Scene& s) { second = &s.create("AdsManager2").addComponent<AdsManager>(); });
    // The Ref turns false once its object is destroyed, whereas the raw pointer would dangle and
    // could not be tested after the frame.
    engine::Ref<AdsManager> ref = second;
    stepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(AdsManager::instance.get(), manager);
}

class AdsWithoutAdsTest : public AdsTest {
  protected:
    void SetUp() override {
        withoutAds = true;
        AdsTest::SetUp();
    }
};

// The flag suppresses rewarded videos altogether: nothing is on screen and no reward is paid even
// after 6 s, longer than a whole video. Interstitials still follow their usual lead-in.
TEST_F(AdsWithoutAdsTest, RewardedNeverShowsButInterstitialsDo) {
    int rewards = 0;
    manager->ShowRewardedAD([&] { ++rewards; });
    stepSeconds(6.0);
    EXPECT_EQ(sdk->showing(), nullptr);
    EXPECT_EQ(rewards, 0);
    manager->ShowInterstitialAd();
    stepSeconds(1.6);
    ASSERT_NE(sdk->showing(), nullptr);
}

class AdsLowMemoryTest : public AdsTest {
  protected:
    void SetUp() override {
        // One megabyte under the threshold. The limit is exclusive, as the 1100 case further down
        // shows.
        memoryMB = 1099;
        AdsTest::SetUp();
    }
};

TEST_F(AdsLowMemoryTest, NoAppOpenBelow1100Megabytes) {
    EXPECT_TRUE(manager->isLowEnd());
    // On a low-end device the app-open ad is not even requested, so the slot stays empty and
    // showing it does nothing.
    EXPECT_EQ(sdk->loadsRequested(Format::AppOpen), 0);
    EXPECT_FALSE(manager->IsAppOpenAdReady());
    manager->ShowAppOpenAd();
    EXPECT_EQ(sdk->showing(), nullptr);
}

class AdsExactly1100Test : public AdsTest {
  protected:
    void SetUp() override {
        memoryMB = 1100;
        AdsTest::SetUp();
    }
};

TEST_F(AdsExactly1100Test, ExactlyThresholdIsNotLowEnd) {
    EXPECT_FALSE(manager->isLowEnd());
    EXPECT_TRUE(manager->IsAppOpenAdReady());
}

class AdsFailingLoadsTest : public AdsTest {
  protected:
    void SetUp() override {
        // Just these two formats fail, so banners still load and show that the manager started in
        // spite of the missing analytics dependency.
        failLoads = {Format::Interstitial, Format::Rewarded};
        status = engine::DependencyStatus::UnavailableMissing;
        AdsTest::SetUp();
    }
};

TEST_F(AdsFailingLoadsTest, FailedLoadsLeaveSlotsEmptyAndAnalyticsOffButAdsStart) {
    EXPECT_FALSE(manager->hasInterstitial());
    EXPECT_FALSE(analytics->collectionEnabled());
    EXPECT_TRUE(manager->bannerLeft());
    // With an empty slot the request is dropped before the overlay goes up; otherwise the overlay
    // would wait for an ad that never comes.
    manager->ShowInterstitialAd();
    EXPECT_FALSE(loading->activeSelf());
    int before = sdk->loadsRequested(Format::Rewarded);
    int rewards = 0;
    // A rewarded request on an empty slot asks for a new load straight away. That load fails too,
    // so the callback is never called.
    manager->ShowRewardedAD([&] { ++rewards; });
    EXPECT_EQ(sdk->loadsRequested(Format::Rewarded), before + 1);
    stepSeconds(7.0);
    EXPECT_EQ(rewards, 0);
}

// Runs on its own engine, because the unit settings must be stored before the manager starts and
// reads them. One id is well formed and is used as it stands, one contains spaces and is replaced
// by the test unit, and the rewarded id is left out, which is logged in the same way as a damaged
// one.
TEST(AdsUnitIdsTest, LiveUnitsComeFromSettingsAndFallBackToTestUnits) {
    engine::log::Capture logs;
    engine::Engine e;
    AdsManager::instance = nullptr;
    e.settings().setString("AdUnit.Interstitial", "live/interstitial-1");
    e.settings().setString("AdUnit.BannerLeft", "bad id with spaces");
    e.addSystem<engine::AdsService>(std::make_unique<engine::ads::HouseAdsSdk>());
    AdsManager* m = nullptr;
    e.build([&](engine::Scene& s) {
        m = &s.create("AdsManager").addComponent<AdsManager>();
        m->adsType = AdsType::LiveAds;
    });
    e.stepFrames(60, 1.0 / 60);
    EXPECT_EQ(m->InterstitialAdID, "live/interstitial-1");
    EXPECT_EQ(m->BannerAdIDLeft, AdsManager::testUnitId(Format::Banner));
    EXPECT_TRUE(logs.contains("'AdUnit.BannerLeft' is missing or damaged"));
    EXPECT_TRUE(logs.contains("'AdUnit.RewardedVideo' is missing or damaged"));
    // Leaves no pointer to this engine's manager behind for the next test.
    AdsManager::instance = nullptr;
}

TEST_F(AdsTest, RectListenerShowsWhileAWatchedPanelIsVisible) {
    engine::SceneObject *parent = nullptr, *a = nullptr, *b = nullptr;
    engine.build([&](engine::Scene& s) {
        parent = &s.create("parent");
        a = &s.create("a", parent);
        b = &s.create("b");
        a->setActive(false);
        b->setActive(false);
        auto& l = s.create("listener").addComponent<MediumRectListener>();
        // The null entry checks that an empty slot in the list is passed over and the panel after
        // it is still watched.
        l.watchedObjects = {a, nullptr, b};
    });
    stepFrames(2);
    EXPECT_FALSE(manager->rectBanner()->isVisible());
    a->setActive(true);
    stepFrames(1);
    EXPECT_TRUE(manager->rectBanner()->isVisible());
    // The panel's own active flag stays on here; what counts is whether it is active through all
    // its parents.
    parent->setActive(false);  // a watched panel under an inactive parent is not visible
    stepFrames(1);
    EXPECT_FALSE(manager->rectBanner()->isVisible());
    // One visible panel is enough: the first is still hidden by its parent.
    b->setActive(true);
    stepFrames(1);
    EXPECT_TRUE(manager->rectBanner()->isVisible());
}

TEST(AnalyticsTest, EventsAreJsonLinesWrittenOnceCollectionIsEnabled) {
    engine::Analytics a;
    // An event logged before collection is enabled is held back, not lost: it comes out first,
    // ahead of the one logged afterwards.
    a.logEvent("Splash is Load");
    EXPECT_TRUE(a.written().empty());
    a.setCollectionEnabled(true);
    a.logEvent("MostLevelPLay2", {{"mission", 2}, {"note", std::string("a \"quoted\" value")}});
    ASSERT_EQ(a.written().size(), 2u);
    EXPECT_NE(a.written()[0].find("\"name\":\"Splash is Load\""), std::string::npos);
    EXPECT_NE(a.written()[1].find("\"mission\":2"), std::string::npos);
    // Quotes inside a value have to be escaped, or the line would stop being valid JSON; the
    // number above is written without quotes.
    EXPECT_NE(a.written()[1].find("\\\"quoted\\\""), std::string::npos);
    EXPECT_NE(a.written()[1].find("\"time\":\""), std::string::npos);
}

TEST(PlatformTest, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    };
    for (Case c : {Case{"https://example.org/courier", true}, Case{"http://example.org", true},
                   Case{"HTTPS://EXAMPLE.ORG", true}, Case{"file:///etc/passwd", false},
                   Case{"javascript:alert(1)", false}, Case{"https://", false}, Case{"https:///path", false},
                   Case{"https://a b", false}, Case{"https://x.org/$(reboot)\n", false},
                   Case{"market://details?id=x", false}, Case{"", false}}) {
        EXPECT_EQ(engine::platform::isWebAddress(c.url), c.ok) << c.url;
    }
    engine::log::Capture logs;
    // openUrl applies the same rule itself: it returns false and logs the refusal, so callers need
    // not check first.
    EXPECT_FALSE(engine::platform::openUrl("file:///etc/passwd"));
    EXPECT_TRUE(logs.contains("refused to open"));
}

}  // namespace
}  // namespace courier::test
