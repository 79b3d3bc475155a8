// The menu's prize wheel after its free spin: the spin control asks for a rewarded video and the
// wheel turns again, and pays, only for a video watched to its end.
#include "content/scenes/catalogue.h"
#include "engine/services/house_ads_overlay.h"
#include "engine/ui/text.h"
#include "engine/widgets/spin_wheel.h"
#include "game/level/rewarded_video.h"
#include "game/menus/demo_wheels.h"
#include "game/progress/stored_keys.h"
#include "menus_fixture.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

// ClosedEarly and FailsToShow both end as NotFinished; NotReady means that no video was loaded to
// begin with.
enum class Video { Watched, ClosedEarly, FailsToShow, NotReady };

struct Case {
    const char* what;
    Video video;
    RewardedOutcome outcome;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failure messages then show the name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class WheelVideoTest : public MenusTest, public ::testing::WithParamInterface<Case> {
  protected:
    // Runs before the test body, which loads scenes by name and so needs them registered.
    WheelVideoTest() {
        content::registerScenes(engine, 1);
        ensureUi(engine);
    }
    bool shown(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        return o && o->activeInHierarchy();
    }
    // A missing object or text gives a marker such as "<no SpinHint>", so a comparison fails with
    // a readable message instead of a crash.
    std::string text(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no " + name + ">";
    }
};

// Uses up the free spin, notes the totals, asks for a video, ends it in the way the case says, and
// compares the totals again.
TEST_P(WheelVideoTest, TheWheelSpinsAgainAndPaysOnlyForAWatchedVideo) {
    const Case& c = GetParam();
    // The house backend as the game reads it from its settings: no full-screen advertisement but
    // the rewarded video, which plays three seconds.
    engine.settings().setString("ads.failLoads", c.video == Video::NotReady ? "interstitial,appopen,rewarded"
                                                                            : "interstitial,appopen");
    engine.settings().setString("ads.failShows", c.video == Video::FailsToShow ? "rewarded" : "");
    engine.settings().setFloat("ads.loadDelay", 0.2f);
    engine.settings().setFloat("ads.rewardedSeconds", 3.0f);
    // Closing is possible after 1 s of a 3 s video. That gap is what the early case needs: it
    // closes at 1.5 s.
    engine.settings().setFloat("ads.closeAfter", 1.0f);
    data().setInt("EnterNameOnce", 1);
    ASSERT_TRUE(engine.loadSceneNow("ZV_Splash"));
    stepSeconds(0.5);
    ASSERT_TRUE(engine.loadSceneNow("ZV_GameMenu"));
    stepSeconds(0.5);
    // The daily rewards window may be open when the menu loads; it is closed before the wheel is
    // used.
    if (shown("DailyRewardsWindow")) {
        ASSERT_TRUE(pressButton(engine, "DailyCloseWindowButton"));
    }
    auto* wheels = engine.findObjectOfType<DemoWHEELS>(true);
    ASSERT_NE(wheels, nullptr);
    engine::SpinWheel* wheel = wheels->prizeWheel.get();
    ASSERT_NE(wheel, nullptr);

    ASSERT_TRUE(pressButton(engine, "WheelButton"));
    ASSERT_TRUE(pressButton(engine, "SpinButton"));
    // Time for the free spin to run out, as the next line confirms.
    stepSeconds(6.0);
    ASSERT_FALSE(wheel->isSpinning());
    // Taken after the free spin, so later differences belong to the second spin alone.
    const int coins = data().Coins(), earned = data().getInt(StoredKeys::CashEarned), won = wheels->ammount();
    ASSERT_GT(won, 0);
    // Holds because nothing but the free spin has added to the earned total in this test.
    ASSERT_EQ(earned, won);
    ASSERT_NE(wheels->uiSpinButtonText.get(), nullptr);
    EXPECT_EQ(wheels->uiSpinButtonText->text, "Spin Again");

    // The spin control again: a video, not a spin.
    ASSERT_TRUE(pressButton(engine, "SpinButton"));
    stepFrames(2);
    EXPECT_FALSE(wheel->isSpinning());
    if (c.video == Video::ClosedEarly) {
        stepSeconds(1.5);
        ASSERT_TRUE(pressButton(engine, engine::HouseAdsOverlay::kCloseButton));
    } else if (c.video == Video::Watched) {
        // Just past the 3 s set above, so the video has reached its end before it is closed. The
        // two failing cases have nothing to close.
        stepSeconds(3.2);
        ASSERT_TRUE(pressButton(engine, engine::HouseAdsOverlay::kCloseButton));
    }
    stepSeconds(0.5);
    auto* service = engine.system<engine::AdsService>();
    ASSERT_NE(service, nullptr);
    // Whatever the ending, no advertisement may be left on screen.
    EXPECT_EQ(static_cast<engine::ads::HouseAdsSdk&>(service->sdk()).showing(), nullptr);
    // Half a second after the video ends the paid spin must still be running, and a refused one
    // must not have begun.
    EXPECT_EQ(wheel->isSpinning(), c.outcome == RewardedOutcome::Earned);
    stepSeconds(6.0);
    EXPECT_FALSE(wheel->isSpinning());
    if (c.outcome == RewardedOutcome::Earned) {
        // ammount() adds up over spins, so the second prize is the difference: 100 after the first
        // spin and 350 now would mean 250.
        const int more = wheels->ammount() - won;
        EXPECT_GT(more, 0);
        EXPECT_EQ(data().Coins(), coins + more);
        EXPECT_EQ(data().getInt(StoredKeys::CashEarned), earned + more);
    } else {
        // A refusal must leave all three totals where the free spin put them, and the hint says
        // why.
        EXPECT_EQ(wheels->ammount(), won);
        EXPECT_EQ(data().Coins(), coins);
        EXPECT_EQ(data().getInt(StoredKeys::CashEarned), earned);
        EXPECT_EQ(text("SpinHint"), rewardedOutcomeMessage(c.outcome));
    }
}

// The case name becomes part of the test name, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Endings, WheelVideoTest,
    ::testing::Values(Case{"Watched", Video::Watched, RewardedOutcome::Earned},
                      Case{"ClosedEarly", Video::ClosedEarly, RewardedOutcome::NotFinished},
                      Case{"FailsToShow", Video::FailsToShow, RewardedOutcome::NotFinished},
                      Case{"NotReady", Video::NotReady, RewardedOutcome::NotAvailable}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace courier::test
