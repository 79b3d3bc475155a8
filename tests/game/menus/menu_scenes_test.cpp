// The real menu screens from the catalogue: what lasts across scene changes, the settings panel
// keeping its values, mission buttons following the store, and a layout that holds on a 16:9
// desktop window and a 20:9 phone (every control inside the window, reachable, apart from the
// others and clear of the banner corners; no text too small to read).
#include <algorithm>

#include "content/missions/mission_table.h"
#include "content/scenes/catalogue.h"
#include "content/scenes/menu_style.h"
#include "engine/services/house_ads_overlay.h"
#include "engine/services/quality_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/controls/display_settings.h"
#include "game/menus/zv_mission_selection_data.h"
#include "game/menus/zv_select_players.h"
#include "game/progress/stored_keys.h"
#include "game/progress/zv_main_menu_setting_2.h"
#include "menus_fixture.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

using engine::log::Level;

class MenuScenesTest : public MenusTest {
  protected:
    MenuScenesTest() {
        content::registerScenes(engine, 1);
        ensureUi(engine);
    }
    void open(const char* scene) {
        ASSERT_TRUE(engine.loadSceneNow(scene));
        stepFrames(2);
    }
    bool shown(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        return o && o->activeInHierarchy();
    }
    // A first run asks for the name over the calendar; put both away.
    void dismissFirstRun() {
        if (shown("EnterYourNamePannel")) {
            ASSERT_TRUE(pressButton(engine, "NameLaterButton"));
        }
        if (shown("DailyRewardsWindow")) {
            ASSERT_TRUE(pressButton(engine, "DailyCloseWindowButton"));
        }
    }
};

TEST_F(MenuScenesTest, ThePersistentManagersSurviveEverySceneAndLaterCopiesAreDestroyed) {
    open("ZV_Splash");
    engine::Ref<AdsManager> ads = AdsManager::instance;
    engine::Ref<ZV_MangeMusic> music = ZV_MangeMusic::instance;
    ASSERT_TRUE(ads && music);
    EXPECT_EQ(&ads->object().scene(), &engine.persistentScene());
    for (const char* s : {"ZV_GameMenu", "ZV_SelectPlayers", "ZV_SelectBike", "ZV_MissionSelectionData",
                          "ZV_PlayGame", "ZV_GameMenu", "ZV_Splash"}) {
        SCOPED_TRACE(s);
        open(s);
        EXPECT_EQ(AdsManager::instance, ads);
        EXPECT_EQ(ZV_MangeMusic::instance, music);
        EXPECT_EQ(engine.findObjectsOfType<AdsManager>().size(), 1u);
        EXPECT_EQ(engine.findObjectsOfType<ZV_MangeMusic>().size(), 1u);
    }
    EXPECT_NE(engine.system<engine::HouseAdsOverlay>(), nullptr);
    EXPECT_EQ(logs.count(Level::Warning, "ZV_MangeMusic"), 0);
    EXPECT_EQ(logs.count(Level::Warning, "AdsManager"), 0);
}

TEST_F(MenuScenesTest, TheSettingsPanelStoresItsValuesAndShowsThemNextTime) {
    open("ZV_GameMenu");
    dismissFirstRun();
    EXPECT_FALSE(shown("SettingsPanel"));
    ASSERT_TRUE(pressButton(engine, "SettingsButton"));
    ASSERT_TRUE(shown("SettingsPanel"));
    auto* slider = engine.findAnywhere("GamePlaySlider")->getComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    slider->setValue(0.25f);
    ASSERT_TRUE(pressButton(engine, "LowQualityButton"));
    EXPECT_TRUE(shown("Low_Selected"));
    EXPECT_FALSE(shown("High_Selected"));
    EXPECT_EQ(engine::QualitySettings::of(engine).level(), 0);
    ASSERT_TRUE(pressButton(engine, "SettingsCloseButton"));
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FLOAT_EQ(data().getFloat(StoredKeys::GameMusicVolume), 0.25f);
    EXPECT_EQ(data().getInt(StoredKeys::GraphicsQuality), 0);

    open("ZV_SelectPlayers");
    engine::QualitySettings::of(engine).setLevel(engine, 2);
    open("ZV_GameMenu");
    dismissFirstRun();  // day 1 is still waiting
    EXPECT_EQ(engine::QualitySettings::of(engine).level(), 0);
    ASSERT_TRUE(pressButton(engine, "SettingsButton"));
    EXPECT_FLOAT_EQ(engine.findAnywhere("GamePlaySlider")->getComponent<engine::Slider>()->value(), 0.25f);
    EXPECT_TRUE(shown("Low_Selected"));
    // The menu music plays at the stored volume.
    ASSERT_TRUE(ZV_MangeMusic::instance);
    EXPECT_FLOAT_EQ(ZV_MangeMusic::instance->menuMusicSource()->volume(), 0.25f);
}

TEST_F(MenuScenesTest, MissionButtonsFollowTheUnlockedCount) {
    data().Mission(3);
    open("ZV_MissionSelectionData");
    auto* screen = ZV_MissionSelectionData::instance.get();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(int(screen->levelButtons().size()), content::kMissionCount);
    ASSERT_TRUE(pressButton(engine, "Mode1Button"));
    for (int p = 0; p < content::kMissionCount; ++p) {
        engine::Button* b = screen->levelButtons()[size_t(p)].get();
        EXPECT_EQ(b->object().name(), std::to_string(p + 1));
        EXPECT_EQ(b->interactable(), p < 3) << p;
        EXPECT_EQ(b->object().child("Lock")->activeSelf(), p >= 3) << p;
    }
    EXPECT_FALSE(pressButton(engine, "5") && screen->leaving());
    EXPECT_FALSE(screen->leaving());
    ASSERT_TRUE(pressButton(engine, "3"));
    EXPECT_EQ(data().CurrentMission, 2);
    EXPECT_TRUE(shown("LoadingScreen"));
}

TEST_F(MenuScenesTest, TheRectangleBannerShowsBesideTheSelectionDialogues) {
    open("ZV_SelectBike");
    stepSeconds(0.5);  // the ad manager has set up its banners
    ASSERT_TRUE(AdsManager::instance && AdsManager::instance->rectBanner());
    EXPECT_FALSE(AdsManager::instance->rectBanner()->isVisible());
    ASSERT_TRUE(pressButton(engine, "NextItemButton"));
    ASSERT_TRUE(pressButton(engine, "BuyButton"));  // no cash
    ASSERT_TRUE(shown("InfuCash"));
    EXPECT_TRUE(AdsManager::instance->rectBanner()->isVisible());
    ASSERT_TRUE(pressButton(engine, "InfuCashOkButton"));
    EXPECT_FALSE(shown("InfuCash"));
    EXPECT_FALSE(AdsManager::instance->rectBanner()->isVisible());
}

// ---- layout ------------------------------------------------------------------------------------

class MenuLayoutTest : public MenuScenesTest {
  protected:
    // The visible, reachable controls of the screen in its current state, with their rects.
    std::vector<std::pair<std::string, engine::UiRect>> reachableButtons() {
        std::vector<std::pair<std::string, engine::UiRect>> out;
        auto& ui = *engine.system<engine::UiSystem>();
        for (engine::Selectable* b : engine.findObjectsOfType<engine::Selectable>()) {
            if (!b->object().activeInHierarchy()) continue;
            const engine::UiRect r = b->rect();
            engine::Graphic* hit = ui.raycast(engine, r.center());
            bool reached = false;
            for (engine::SceneObject* o = hit ? &hit->object() : nullptr; o && !reached; o = o->parent())
                reached = o == &b->object();
            if (reached) out.emplace_back(b->object().name(), r);
        }
        return out;
    }
    static bool intersects(const engine::UiRect& a, const engine::UiRect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    float scale() {
        auto canvases = engine.system<engine::UiSystem>()->canvases(engine);
        return canvases.empty() ? 1.0f : canvases.front()->scaleFactor();
    }
    // Checks the current state of the screen; `expected` are buttons that must be reachable.
    void check(const std::string& state, const std::vector<std::string>& expected, bool rectCorner) {
        SCOPED_TRACE(state);
        // The top-right banner is up on every screen once the splash has shown it.
        if (AdsManager::instance) AdsManager::instance->ShowBannerAdRight();
        stepFrames(1);
        const glm::vec2 window = engine.input().windowSize;
        const float s = scale();
        auto buttons = reachableButtons();
        for (const std::string& name : expected)
            EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [&](auto& b) { return b.first == name; }))
                << name << " is not reachable";
        const engine::UiRect banner{window.x - content::menu::kBannerZone.x * s, 0,
                                    content::menu::kBannerZone.x * s, content::menu::kBannerZone.y * s};
        const engine::UiRect rect{0, window.y - content::menu::kRectZone.y * s,
                                  content::menu::kRectZone.x * s, content::menu::kRectZone.y * s};
        // The banners as the overlay draws them: taps pass through them, so a control beneath one
        // counts as reachable above, though the player cannot see it.
        std::vector<std::pair<std::string, engine::UiRect>> banners;
        for (const char* b : {"HouseBannerLeft", "HouseBannerRight", "HouseRectBanner"}) {
            auto* o = engine.findAnywhere(b, true);
            if (o && o->activeInHierarchy() && (rectCorner || std::string(b) != "HouseRectBanner"))
                banners.emplace_back(b, o->getComponent<engine::RectTransform>()->rect());
        }
        EXPECT_TRUE(shown("HouseBannerRight"));
        for (size_t i = 0; i < buttons.size(); ++i) {
            const auto& [name, r] = buttons[i];
            if (name == engine::HouseAdsOverlay::kCloseButton) continue;
            for (const auto& [bannerName, bannerRect] : banners)
                EXPECT_FALSE(intersects(r, bannerRect)) << name << " lies under " << bannerName;
            EXPECT_GE(r.x, 0.0f) << name;
            EXPECT_GE(r.y, 0.0f) << name;
            EXPECT_LE(r.x + r.width, window.x + 0.5f) << name;
            EXPECT_LE(r.y + r.height, window.y + 0.5f) << name;
            EXPECT_FALSE(intersects(r, banner)) << name << " lies under the top-right banner";
            if (rectCorner) {
                EXPECT_FALSE(intersects(r, rect)) << name << " lies under the rectangle banner";
            }
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(intersects(r, buttons[j].second)) << name << " overlaps " << buttons[j].first;
            // Big enough for a finger on a phone: 40 pixels at least each way.
            EXPECT_GE(std::min(r.width, r.height), 40.0f) << name;
        }
        // No visible text is drawn smaller than 14 pixels, none smaller than it was made (the
        // player's text size only grows it), and a text that fits its box at the base size
        // still fits grown.
        auto& ui = *engine.system<engine::UiSystem>();
        const float grown = ui.textScale();
        ui.setTextScale(1.0f);
        std::vector<std::pair<engine::Text*, bool>> texts;
        for (engine::Text* t : engine.findObjectsOfType<engine::Text>())
            if (t->object().activeInHierarchy() && !t->text.empty()) texts.emplace_back(t, t->layout().fits);
        ui.setTextScale(grown);
        for (auto [t, fitsAtBase] : texts) {
            EXPECT_GE(t->usedFontSize() * s, 14.0f) << t->object().name() << ": '" << t->text << "'";
            const float made = t->bestFit ? t->bestFitMinSize : t->fontSize;
            EXPECT_GE(t->usedFontSize() + 0.5f / s, made) << t->object().name() << ": '" << t->text << "'";
            if (fitsAtBase) {
                EXPECT_TRUE(t->layout().fits) << t->object().name() << ": '" << t->text << "'";
            }
        }
    }
};

// At every text size the player can choose.
class MenuTextSizeTest : public MenuLayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(MenuTextSizeTest, EveryScreenHoldsOnADesktopWindowAndAPhone) {
    // The banners are up, as they are after the splash.
    engine.settings().setString("ads.failLoads", "interstitial,rewarded,appopen");
    setTextSize(engine, GetParam());
    ASSERT_FLOAT_EQ(engine.system<engine::UiSystem>()->textScale(), float(GetParam()) / 100.0f);
    for (glm::vec2 window : {glm::vec2(1280, 720), glm::vec2(2400, 1080), glm::vec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
        engine.input().windowSize = window;
        open("ZV_Splash");
        check("splash", {}, true);

        // A first run of the menu: the name dialog over the calendar with day 1 waiting.
        for (auto key : {"PlayerName", "EnterNameOnce", "LastRewardTime", "LastReward", "DebugTime",
                         "DailyRewardsCompleted"})
            data().deleteKey(key);
        engine.settings().setInt("debug.dailyRewards", 1);
        open("ZV_GameMenu");
        check("name", {"NameSaveButton", "NameLaterButton"}, false);
        ASSERT_TRUE(pressButton(engine, "NameLaterButton"));
        check("calendar available",
              {"DailyClaimButton", "DailyCloseWindowButton", "DailyAdvanceDayButton", "DailyResetButton"},
              false);
        ASSERT_TRUE(pressButton(engine, "DailyClaimButton"));
        check("calendar claimed", {"DailyRewardOkButton"}, false);
        ASSERT_TRUE(pressButton(engine, "DailyRewardOkButton"));
        check("calendar waiting", {"DailyCloseButton", "DailyCloseWindowButton"}, false);
        ASSERT_TRUE(pressButton(engine, "DailyCloseWindowButton"));
        check("menu",
              {"PlayButton", "SettingsButton", "MoreGamesButton", "RateUsButton", "ExitButton",
               "ProfileButton", "DailyRewardButton", "WheelButton"},
              false);
        ASSERT_TRUE(pressButton(engine, "ProfileButton"));
        check("avatars", {"Avatar1Button", "Avatar6Button", "AvatarDoneButton"}, false);
        ASSERT_TRUE(pressButton(engine, "Avatar3Button"));
        ASSERT_TRUE(pressButton(engine, "AvatarDoneButton"));
        ASSERT_TRUE(pressButton(engine, "WheelButton"));
        check("wheel", {"SpinButton", "WheelCloseButton"}, false);
        ASSERT_TRUE(pressButton(engine, "SpinButton"));
        stepSeconds(1.0);
        check("wheel spinning", {}, false);
        stepSeconds(4.0);
        check("wheel stopped", {"SpinButton", "WheelCloseButton"}, false);
        ASSERT_TRUE(pressButton(engine, "WheelCloseButton"));
        ASSERT_TRUE(pressButton(engine, "SettingsButton"));
        check("settings",
              {"LowQualityButton", "MediumQualityButton", "HighQualityButton", "SettingsCloseButton",
               "MainMenuSlider", "GamePlaySlider"},
              false);
        ASSERT_TRUE(pressButton(engine, "SettingsCloseButton"));
        ASSERT_TRUE(pressButton(engine, "ExitButton"));
        check("exit", {"ExitYesButton", "ExitNoButton"}, false);

        for (const char* sel : {"ZV_SelectPlayers", "ZV_SelectBike"}) {
            open(sel);
            check(std::string(sel) + " open item",
                  {"BackButton", "PreviousItemButton", "NextItemButton", "PlayButton"}, false);
            ASSERT_TRUE(pressButton(engine, "NextItemButton"));
            ASSERT_TRUE(pressButton(engine, "NextItemButton"));
            check(std::string(sel) + " locked item", {"BuyButton", "VideoButton"}, false);
            data().Coins(0);
            ASSERT_TRUE(pressButton(engine, "BuyButton"));
            check(std::string(sel) + " too little cash", {"InfuCashOkButton"}, false);
        }
        ASSERT_TRUE(pressButton(engine, "InfuCashOkButton"));
        ASSERT_TRUE(pressButton(engine, "PreviousItemButton"));
        ASSERT_TRUE(pressButton(engine, "PreviousItemButton"));
        ASSERT_TRUE(pressButton(engine, "PreviousItemButton"));
        check("daily-reward bike", {"PreviousItemButton", "NextItemButton"}, false);

        open("ZV_MissionSelectionData");
        check("modes", {"Mode1Button", "Mode2Button", "BackButton"}, true);
        ASSERT_TRUE(pressButton(engine, "Mode1Button"));
        check("missions", {"1", "ChangeModeButton", "BackButton"}, true);
    }
}

INSTANTIATE_TEST_SUITE_P(TextSizes, MenuTextSizeTest, ::testing::ValuesIn(kTextSizes),
                         [](const auto& size) { return std::to_string(size.param) + "Percent"; });

}  // namespace
}  // namespace courier::test
