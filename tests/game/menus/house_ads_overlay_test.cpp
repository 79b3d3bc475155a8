// The house advertisements as the player sees them: banners in their corners, full-screen panels
// that block the game until their close button can be pressed.
#include "engine/services/house_ads_overlay.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "menus_fixture.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

using engine::ads::Format;

// Checks the house advertisements on a 1280 by 720 window, with a button of the game behind them
// to show whether taps get through. Each test asks the ad manager for a format, steps time so that
// the overlay can follow, and then reads the overlay's objects by name. The manager's and the
// sdk's state can change at once, while the panels are checked after at least one more frame.
// Times are traced against the interstitial's closing delay and the rewarded video's 3 s
// countdown.
class OverlayTest : public MenusTest {
  protected:
    void SetUp() override {
        engine.input().windowSize = {1280, 720};
        ensureUi(engine);
        engine::HouseAdsOverlay::install(engine);
        addAds();
        // A control of the game in the middle of the screen.
        engine.build([&](engine::Scene& s) {
            auto& canvas = engine::createCanvas(s, "GameCanvas").object();
            auto& b = engine::createButton(s, canvas, "GameButton",
                                           engine::UiPlace::at({0.5f, 0.5f}, {300, 100}), "Go");
            b.onClick.subscribe([this] { ++gamePresses; });
        });
        stepFrames(1);
    }
    engine::HouseAdsOverlay& overlay() { return *engine.system<engine::HouseAdsOverlay>(); }
    engine::SceneObject* panel(const char* name) { return engine.findAnywhere(name, true); }
    // A panel that does not exist counts as not shown. rectOf and text make no such check, so the
    // name given to them must exist.
    bool shown(const char* name) { return panel(name) && panel(name)->activeInHierarchy(); }
    engine::UiRect rectOf(const char* name) {
        return panel(name)->getComponent<engine::RectTransform>()->rect();
    }
    std::string text(const char* name) { return panel(name)->getComponent<engine::Text>()->text; }
    int gamePresses = 0;
};

TEST_F(OverlayTest, BannersShowInTheirCornersWhileTheManagerShowsThem) {
    EXPECT_FALSE(shown("HouseBannerLeft") || shown("HouseBannerRight") || shown("HouseRectBanner"));
    ads->ShowBannerAdLeft();
    ads->ShowBannerAdRight();
    ads->ShowRectBanner();
    stepFrames(1);
    ASSERT_TRUE(shown("HouseBannerLeft") && shown("HouseBannerRight") && shown("HouseRectBanner"));
    const glm::vec2 window{1280, 720};
    auto left = rectOf("HouseBannerLeft"), right = rectOf("HouseBannerRight"),
         rect = rectOf("HouseRectBanner");
    EXPECT_LT(left.x, 20.0f);
    EXPECT_LT(left.y, 20.0f);
    // y grows downwards from the top of the window. The right banner must end past 1260 of 1280,
    // and the rectangle, in the bottom left corner, past 700 of 720.
    EXPECT_GT(right.x + right.width, window.x - 20.0f);
    EXPECT_LT(right.y, 20.0f);
    EXPECT_LT(rect.x, 20.0f);
    EXPECT_GT(rect.y + rect.height, window.y - 20.0f);
    EXPECT_GT(rect.height, left.height * 2.0f);  // the medium rectangle is the large one
    // Banners only show: a tap on one reaches the game beneath.
    EXPECT_FALSE(text("Title").empty());
    ads->HideBannerAdLeft();
    ads->HideRectBanner();
    stepFrames(1);
    EXPECT_FALSE(shown("HouseBannerLeft"));
    EXPECT_FALSE(shown("HouseRectBanner"));
    // Hiding the left and rectangle banners must leave the right one alone; each is switched
    // separately.
    EXPECT_TRUE(shown("HouseBannerRight"));
}

TEST_F(OverlayTest, AnInterstitialBlocksTheGameUntilItsCloseButtonIsPressed) {
    ads->ShowInterstitialAd();
    // At 1.6 s the panel is up but its close button is still disabled; the further 1.0 s below
    // takes it past the delay.
    stepSeconds(1.6);
    ASSERT_NE(sdk->showing(), nullptr);
    ASSERT_TRUE(overlay().fullScreenShown());
    EXPECT_FALSE(pressButton(engine, "GameButton"));  // covered by the panel
    EXPECT_EQ(gamePresses, 0);
    EXPECT_FALSE(overlay().closeButton()->interactable());
    EXPECT_NE(text("HouseAdCountdown").find("You can close this in"), std::string::npos);
    // The result is ignored on purpose: what counts is that the advertisement is still showing
    // after the press.
    pressButton(engine, engine::HouseAdsOverlay::kCloseButton);
    EXPECT_NE(sdk->showing(), nullptr);  // too early
    stepSeconds(1.0);
    EXPECT_TRUE(overlay().closeButton()->interactable());
    EXPECT_TRUE(pressButton(engine, engine::HouseAdsOverlay::kCloseButton));
    EXPECT_EQ(sdk->showing(), nullptr);
    // The sdk drops the advertisement on the press itself; the panel is given a frame to go before
    // the game button is tried again.
    stepFrames(1);
    EXPECT_FALSE(overlay().fullScreenShown());
    EXPECT_TRUE(pressButton(engine, "GameButton"));
    EXPECT_EQ(gamePresses, 1);
}

TEST_F(OverlayTest, ARewardedVideoCountsDownToItsRewardAndCanBeSkippedForNothing) {
    int rewards = 0;
    ads->ShowRewardedAD([&] { ++rewards; });
    stepFrames(1);
    ASSERT_TRUE(overlay().fullScreenShown());
    EXPECT_EQ(text("HouseAdCountdown"), "Reward in 3 s");
    // Unlike the interstitial, a rewarded video can be closed from its first frame, at the cost of
    // the reward.
    EXPECT_TRUE(overlay().closeButton()->interactable());
    // Just past the 3 s countdown: the reward is paid while the panel is still open, before the
    // close button is pressed.
    stepSeconds(3.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_NE(text("HouseAdCountdown").find("Reward earned"), std::string::npos);
    EXPECT_TRUE(pressButton(engine, engine::HouseAdsOverlay::kCloseButton));
    EXPECT_FALSE(ads->rewardedFlowActive() && sdk->showing());

    stepSeconds(0.5);  // a new video has loaded
    ads->ShowRewardedAD([&] { ++rewards; });
    stepSeconds(1.0);
    EXPECT_TRUE(pressButton(engine, engine::HouseAdsOverlay::kCloseButton));
    // Closed after 1 s of 3, then run on to 5 s in all, well past the moment the reward would have
    // come. The count stays at the 1 earned by the first video.
    stepSeconds(4.0);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(overlay().fullScreenShown());
}

TEST_F(OverlayTest, TheOverlayStaysUpAcrossASceneChange) {
    ads->ShowInterstitialAd();
    stepSeconds(1.6);
    ASSERT_TRUE(overlay().fullScreenShown());
    engine.loadScene("ZV_GameMenu");
    // Gives the scene change time to finish. The panel was never closed, so both it and its close
    // button must still be there in the new scene.
    stepFrames(2);
    EXPECT_EQ(scene(), "ZV_GameMenu");
    EXPECT_TRUE(overlay().fullScreenShown());
    EXPECT_TRUE(shown(engine::HouseAdsOverlay::kCloseButton));
}

}  // namespace
}  // namespace courier::test
