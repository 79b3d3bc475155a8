// The splash's two routines against the advertising timeline, and the main menu's controls.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "game/menus/zv_game_menu.h"
#include "game/menus/zv_splash_manger.h"
#include "menus_fixture.h"

namespace courier::test {
namespace {

using engine::ads::Format;
using engine::log::Level;

class SplashTest : public MenusTest {
  protected:
    // Builds a splash that moves on to the menu after loadTime seconds. That figure decides how
    // much of the advertising timeline is reached: the app-open advertisement comes at about 4 s
    // and the banners at about 5 s.
    ZV_SplashManger& splash(float loadTime) {
        ZV_SplashManger* m = nullptr;
        engine.build([&](engine::Scene& s) {
            m = &s.create("Splash").addComponent<ZV_SplashManger>();
            m->LoadTime_ = loadTime;
            m->ComingScene = Scenes::ZV_GameMenu;
            auto& bar = s.create("Bar").addComponent<engine::Image>();
            // Empty at the start, so the fill measured later is the splash's own work.
            bar.fillAmount = 0.0f;
            m->ProgressFill = &bar;
        });
        return *m;
    }
};

// A load time of 3 s ends the splash before either advertising step is due, so neither may happen,
// even later.
TEST_F(SplashTest, AShortSplashLeavesBeforeTheAdvertisements) {
    addAds();
    ads->UseAppOpenAd = true;
    auto& s = splash(3.0f);
    engine::Ref<engine::Image> bar = s.ProgressFill;
    stepSeconds(1.5);
    // Half of the 3 s has passed, so the bar stands at 1.5 / 3.0 = 0.5.
    EXPECT_NEAR(bar->fillAmount, 0.5f, 0.02f);
    // Brings the total to 3.2 s, just past the load time.
    stepSeconds(1.7);
    EXPECT_EQ(scene(), "ZV_GameMenu");
    stepSeconds(3.0);  // past 4 and 5 s: the splash's routines ended with it
    EXPECT_EQ(sdk->showing(), nullptr);
    EXPECT_FALSE(ads->bannerRight()->isVisible());
    EXPECT_FALSE(ads->rectBanner()->isVisible());
    EXPECT_TRUE(hasEvent("Splash is Load"));
}

TEST_F(SplashTest, ALongSplashShowsTheAppOpenAdThenSetsUpTheBannersAndHidesTheRectangleAsItLeaves) {
    // Loading takes 0.2 s here, so the advertisements have long been ready when the splash asks
    // for one at 4 s.
    engine::ads::HouseAdsConfig config;
    config.loadDelay = 0.2;
    // The service owns the backend; sdk is a plain pointer into it, for looking at what is on
    // screen.
    sdk = &static_cast<engine::ads::HouseAdsSdk&>(
        engine.addSystem<engine::AdsService>(std::make_unique<engine::ads::HouseAdsSdk>(config)).sdk());
    engine.build([&](engine::Scene& s) {
        ads = &s.create("AdsManager").addComponent<AdsManager>();
        // Set while the scene is being built, before the manager has run a frame.
        ads->UseAppOpenAd = true;
    });
    splash(6.0f);
    // No advertisement at 3.9 s and one at 4.1 s pins the moment to about 4 s.
    stepSeconds(3.9);
    EXPECT_EQ(sdk->showing(), nullptr);
    stepSeconds(0.2);
    ASSERT_NE(sdk->showing(), nullptr);
    EXPECT_EQ(sdk->showing()->format, Format::AppOpen);
    stepSeconds(1.0);  // 5.1 s
    EXPECT_TRUE(ads->bannerRight()->isVisible());
    EXPECT_TRUE(ads->rectBanner()->isVisible());
    EXPECT_FALSE(ads->leftWanted());
    stepSeconds(1.0);  // 6.1 s: the menu has loaded
    EXPECT_EQ(scene(), "ZV_GameMenu");
    // Only the rectangle is tied to the splash. The right banner stays up across the change of
    // scene, so the manager must outlive the splash.
    EXPECT_FALSE(ads->rectBanner()->isVisible());
    EXPECT_TRUE(ads->bannerRight()->isVisible());
}

// The load time lies past both advertising steps, so both routines come to their turn with no
// manager to call.
TEST_F(SplashTest, WithNoAdManagerTheSplashStillMovesOnQuietly) {
    splash(6.0f);
    stepSeconds(6.2);
    EXPECT_EQ(scene(), "ZV_GameMenu");
    EXPECT_EQ(logs.count(Level::Warning, ""), 0);
}

class GameMenuTest : public MenusTest {
  protected:
    // Builds a menu with its music objects, two panels left open and a loading panel that starts
    // hidden, then lets it start. Links go to a recorder instead of a browser.
    ZV_GameMenu& menu() {
        ZV_GameMenu* m = nullptr;
        engine.build([&](engine::Scene& s) {
            auto& music = s.create("Music").addComponent<ZV_MangeMusic>();
            music.musicSource = &s.create("Click", &music.object()).addComponent<engine::AudioSource>();
            music.GameMenuMusic = &s.create("MenuMusic", &music.object());
            music.GamePlayMusic = &s.create("PlayMusic", &music.object());
            m = &s.create("Menu").addComponent<ZV_GameMenu>();
            m->NextScene = Scenes::ZV_SelectPlayers;
            m->Delay = 5.0f;
            m->LoadingScreen = &s.create("LoadingScreen");
            m->LoadingScreen->setActive(false);
            auto& settings = s.create("SettingsPanel");  // left open when the menu was last seen
            auto& exitPanel = s.create("ExitPanel");
            // Both panels were created active, so finding them closed after the first frame shows
            // that the menu closed them.
            m->OnStartOff = {&settings, &exitPanel};
            m->MoreGame = "https://courier-game.example/more-games";
            m->RateUs = "https://courier-game.example/rate";
            // Records the address and reports success, so a test can compare exactly what the menu
            // tried to open.
            m->openAddress = [this](const std::string& a) {
                opened.push_back(a);
                return true;
            };
        });
        // The menu does its starting work in this frame, so tests see the result as soon as they
        // have the reference.
        stepFrames(1);
        return *m;
    }
    // Reads the object's own flag, not its parents'. The name must exist in the scene, because the
    // result of the search is used directly.
    bool shown(const std::string& name) { return engine.findAnywhere(name, true)->activeSelf(); }
    std::vector<std::string> opened;
};

TEST_F(GameMenuTest, StartingClosesTheListedPanelsPlaysTheMenuMusicAndRecordsTheVisit) {
    auto& m = menu();
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FALSE(shown("ExitPanel"));
    EXPECT_TRUE(shown("MenuMusic"));
    EXPECT_FALSE(shown("PlayMusic"));
    EXPECT_TRUE(hasEvent("Menu is Load"));
    EXPECT_EQ(ZV_GameMenu::instance.get(), &m);

    // Panels are found by name, and a name that matches nothing is reported in the log.
    m.DialogueOpen(std::string("SettingsPanel"));
    EXPECT_TRUE(shown("SettingsPanel"));
    m.DialogueClose(std::string("SettingsPanel"));
    EXPECT_FALSE(shown("SettingsPanel"));
    m.DialogueOpen(std::string("NoSuchPanel"));
    EXPECT_EQ(logs.count(Level::Warning, "ZV_GameMenu: no dialogue named 'NoSuchPanel'"), 1);
}

TEST_F(GameMenuTest, PlayShowsTheLoadingPanelAndLoadsTheNextScreenAfterTheDelay) {
    auto& m = menu();
    m.PlayBtn();
    // The second press must neither restart the delay nor add to it: the scene still changes
    // between 4.9 and 5.1 s after the first.
    m.PlayBtn();
    EXPECT_TRUE(shown("LoadingScreen"));
    stepSeconds(4.9);
    EXPECT_EQ(scene(), "");
    stepSeconds(0.2);
    EXPECT_EQ(scene(), "ZV_SelectPlayers");
}

// Both links are opened in the order pressed; after that, unsuitable addresses are tried through
// More_Game().
TEST_F(GameMenuTest, LinksOpenOnlyWebAddresses) {
    auto& m = menu();
    m.More_Game();
    m.Rate_Us();
    const std::vector<std::string> expected = {"https://courier-game.example/more-games",
                                               "https://courier-game.example/rate"};
    EXPECT_EQ(opened, expected);
    opened.clear();
    // Refused forms include other schemes, a space inside an https address and a host with no
    // scheme. The last entry has an http scheme and is passed on.
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "https://x.example/a b", "",
                            "courier.example", "http://$(reboot)"}) {
        SCOPED_TRACE(bad);
        m.MoreGame = bad;
        // The log is emptied for each address, so the count below belongs to this one alone.
        logs.clear();
        m.More_Game();
        const bool web = std::string(bad) == "http://$(reboot)";  // a host name no shell ever reads
        EXPECT_EQ(opened.size(), web ? 1u : 0u);
        EXPECT_EQ(logs.count(Level::Warning, "is not an http or https address"), web ? 0 : 1);
        opened.clear();
    }
}

TEST_F(GameMenuTest, ExitQuitsAndTheInterstitialControlGoesToTheAdManager) {
    // The ad manager is in place before the menu is built and its control pressed.
    addAds();
    auto& m = menu();
    m.Ad_Show();
    stepSeconds(1.6);
    ASSERT_NE(sdk->showing(), nullptr);
    EXPECT_EQ(sdk->showing()->format, Format::Interstitial);
    // Checked before Exit(), so the request seen afterwards can only come from that call.
    EXPECT_FALSE(engine.quitRequested());
    m.Exit();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace courier::test
