// --show-banners: both top banners stay up, whatever a frame hid.
#include <gtest/gtest.h>

#include "app/show_banners.h"
#include "engine/services/ads_service.h"
#include "engine/services/house_ads_sdk.h"
#include "game/ads/ads_manager.h"
#include "test_world.h"

namespace courier::test {
namespace {

class ShowBannersTest : public TestWorld {};

// Hides the banners by hand, steps one frame and expects the ShowBanners system to have brought
// back the left and right ones.
TEST_F(ShowBannersTest, TopBannersHiddenInAFrameAreUpAgainAfterTheNext) {
    engine::ads::HouseAdsConfig config;
    config.loadDelay = 0.5;
    engine.addSystem<engine::AdsService>(std::make_unique<engine::ads::HouseAdsSdk>(config));
    AdsManager* manager = nullptr;
    engine.build([&](engine::Scene& s) { manager = &s.create("AdsManager").addComponent<AdsManager>(); });
    engine.addSystem<app::ShowBanners>();
    // One second outlasts the 0.5 second load delay, so all three banners should exist before the
    // rounds begin.
    stepSeconds(1.0);
    ASSERT_TRUE(manager->bannerLeft() && manager->bannerRight() && manager->rectBanner());
    // The second round shows that the banners are restored again after a later hide, not just
    // once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        manager->HideAllBanners();
        // Proves the hide took effect; without it the checks after the frame could pass on banners
        // that had stayed up.
        ASSERT_FALSE(manager->bannerLeft()->isVisible());
        stepFrames(1);
        EXPECT_TRUE(manager->bannerLeft()->isVisible());
        EXPECT_TRUE(manager->bannerRight()->isVisible());
        EXPECT_FALSE(manager->rectBanner()->isVisible()) << "only the top banners";
    }
}

}  // namespace
}  // namespace courier::test
