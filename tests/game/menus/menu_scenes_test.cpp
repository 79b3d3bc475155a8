// The real menu screens from the catalogue: what lasts across scene changes, the settings panel
// keeping its values, mission buttons following the store, and a layout that holds on a 16:9
// window from 4:3 to 21:9 with every advertisement format on (every control and label inside the
// window and clear of all three banner areas, controls reachable and apart, labels whole).
#include <algorithm>

#include "content/hud/boarding_hint.h"
#include "content/missions/mission_table.h"
#include "content/scenes/catalogue.h"
#include "content/ui/menu_style.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/services/house_ads_overlay.h"
#include "engine/services/quality_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/contracts/scene_names.h"
#include "game/controls/display_settings.h"
#include "game/level/zv_game_manger.h"
#include "game/menus/zv_mission_selection_data.h"
#include "game/menus/zv_select_players.h"
#include "game/progress/stored_keys.h"
#include "game/progress/zv_main_menu_setting_2.h"
#include "layout_audit.h"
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
    // Shown and not waiting for room (a piece the HUD layout found no clear place for is see-through).
    bool drawn(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        const auto* group = o ? o->getComponent<engine::CanvasGroup>() : nullptr;
        return shown(name) && (!group || group->alpha > 0.0f);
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

// A rounded sprite is one per radius, for panels of any size: its corners and the opaque rows
// between them, sliced there. With nothing to draw them, sprites never hold pixels unless read.
TEST_F(MenuScenesTest, RoundedPanelsAreSlicedPerRadiusAndPaintedWhenFirstRead) {
    const engine::TexturePtr t = content::menu::roundedSprite({300, 120}, 20);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 42);
    EXPECT_EQ(t->height(), 42);
    EXPECT_EQ(t->border, glm::vec4(20.0f));
    EXPECT_FALSE(t->painted());
    EXPECT_EQ(content::menu::roundedSprite({300, 120}, 20), t) << "one radius is shared";
    EXPECT_EQ(content::menu::roundedSprite({90, 700}, 20), t) << "whatever the size";
    EXPECT_NE(content::menu::roundedSprite({300, 120}, 12), t);
    EXPECT_EQ(content::menu::roundedSprite({30, 20}, 20)->border, glm::vec4(10.0f))
        << "at most half the panel";
    auto alpha = [&](int x, int y) { return t->pixels()[(size_t(y) * 42 + size_t(x)) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0) << "rounded corner";
    EXPECT_EQ(alpha(41, 41), 0);
    EXPECT_EQ(alpha(41, 0), 0);
    for (int i : {20, 21}) {
        EXPECT_EQ(alpha(i, 20), 255) << "the stretched middle is opaque";
        EXPECT_EQ(alpha(20, i), 255);
        EXPECT_EQ(alpha(i, 41), alpha(i, 0)) << "the stretched edges: one value along them";
        EXPECT_EQ(alpha(0, i), alpha(i, 0));
    }
    EXPECT_GT(alpha(21, 0), 100) << "the straight edge is covered";
    EXPECT_EQ(alpha(6, 6), 255) << "inside the arc";
    EXPECT_EQ(alpha(3, 3), 0) << "outside the arc";
    EXPECT_EQ(t->pixels()[0], 255) << "white, for tinting";
    EXPECT_TRUE(t->painted());
}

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
    EXPECT_TRUE(shown("MapHeadingUpButton_Selected")) << "the minimap turns unless told otherwise";
    ASSERT_TRUE(pressButton(engine, "MapNorthUpButton"));
    EXPECT_TRUE(shown("MapNorthUpButton_Selected"));
    EXPECT_FALSE(shown("MapHeadingUpButton_Selected"));
    ASSERT_TRUE(pressButton(engine, "SettingsCloseButton"));
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FLOAT_EQ(data().getFloat(StoredKeys::GameMusicVolume), 0.25f);
    EXPECT_EQ(data().getInt(StoredKeys::GraphicsQuality), 0);
    EXPECT_TRUE(ZV_MainMenu_Setting_2::MapNorthUp());

    open("ZV_SelectPlayers");
    engine::QualitySettings::of(engine).setLevel(engine, 2);
    open("ZV_GameMenu");
    dismissFirstRun();  // day 1 is still waiting
    EXPECT_EQ(engine::QualitySettings::of(engine).level(), 0);
    ASSERT_TRUE(pressButton(engine, "SettingsButton"));
    EXPECT_FLOAT_EQ(engine.findAnywhere("GamePlaySlider")->getComponent<engine::Slider>()->value(), 0.25f);
    EXPECT_TRUE(shown("Low_Selected"));
    EXPECT_TRUE(shown("MapNorthUpButton_Selected"));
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

TEST_F(MenuScenesTest, TheTurntablesStartWithTheModelFacingTheCamera) {
    for (const char* sceneName : {"ZV_SelectPlayers", "ZV_SelectBike", "ZV_GameMenu"}) {
        SCOPED_TRACE(sceneName);
        open(sceneName);
        engine::SceneObject* table = engine.findAnywhere("Showpieces");
        engine::SceneObject* cam = engine.findAnywhere(names::kMainCamera);
        ASSERT_TRUE(table && cam);
        engine::SceneObject* piece = nullptr;
        for (engine::Transform* c : table->transform().children())
            if (c->object().activeSelf()) piece = &c->object();
        ASSERT_NE(piece, nullptr);
        glm::vec3 toCamera = cam->transform().position() - piece->transform().position();
        glm::vec3 facing = piece->transform().forward();
        toCamera.y = facing.y = 0.0f;
        // Riders look straight at the camera; bikes show three quarters of their front.
        const bool rider = std::string(sceneName) == "ZV_SelectPlayers";
        EXPECT_GT(glm::dot(glm::normalize(toCamera), glm::normalize(facing)), rider ? 0.995f : 0.75f);
    }
}

// ---- layout ------------------------------------------------------------------------------------

class MenuLayoutTest : public MenuScenesTest {
  protected:
    MenuLayoutTest() {
        // Every advertisement format on, with a quick close so the app-open one can be dismissed.
        engine.settings().setFloat("ads.closeAfter", 0.5f);
        engine.settings().setFloat("ads.loadDelay", 0.1f);
    }
    // The screen in its current state, with both top banners up (as the app-open advertisement
    // leaves them when it closes, on whatever screen that is) and the rectangle banner wherever
    // the screen shows it; `expected` are controls that must be reachable.
    void check(const std::string& state, const std::vector<std::string>& expected, bool rectBanner = false) {
        SCOPED_TRACE(state);
        if (AdsManager::instance) AdsManager::instance->ShowSmartBanners();
        stepFrames(1);
        LayoutReport report = auditLayout(engine, rules);
        for (const std::string& name : expected) {
            // A control on a page that scrolls is reached once the page is dragged to it.
            if (!report.reached(name))
                if (engine::ScrollView* page = scrollingPage(name)) {
                    page->scrollIntoView(*engine.findAnywhere(name, true));
                    stepFrames(1);
                    LayoutReport scrolled = auditLayout(engine, rules);
                    report.faults.insert(report.faults.end(), scrolled.faults.begin(), scrolled.faults.end());
                    report.reachable = scrolled.reachable;
                }
            EXPECT_TRUE(report.reached(name)) << name << " is not reachable";
        }
        EXPECT_TRUE(report.bannerShown("HouseBannerLeft"));
        EXPECT_TRUE(report.bannerShown("HouseBannerRight"));
        EXPECT_EQ(report.bannerShown("HouseRectBanner"), rectBanner);
        EXPECT_GT(report.labelsChecked, 0);
        for (const std::string& f : report.faults) ADD_FAILURE() << f;
    }
    // A model as the main camera sees it: its renderers' boxes on the window.
    engine::UiRect onScreen(const engine::SceneObject* model) {
        engine::SceneObject* cam = engine.findAnywhere(names::kMainCamera);
        const engine::Camera* camera = cam ? cam->getComponent<engine::Camera>() : nullptr;
        if (!model || !camera) return {};
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const engine::Renderer* r : model->getComponentsInChildren<engine::Renderer>()) {
            const engine::Bounds b = r->worldBounds();
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 sign{corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1};
                const glm::vec3 p =
                    camera->worldToScreen(b.center + sign * b.extents, engine.input().windowSize);
                lo = glm::min(lo, glm::vec2(p));
                hi = glm::max(hi, glm::vec2(p));
            }
        }
        return hi.x < lo.x ? engine::UiRect{} : engine::UiRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    LayoutRules rules;
    engine::ScrollView* scrollingPage(const std::string& name) {
        engine::SceneObject* o = engine.findAnywhere(name, true);
        for (; o; o = o->parent())
            if (auto* v = o->getComponent<engine::ScrollView>()) return v;
        return nullptr;
    }
    // A tap on a control, first dragging its page to it where the page scrolls.
    bool press(const std::string& name) {
        if (engine::ScrollView* page = scrollingPage(name)) {
            page->scrollIntoView(*engine.findAnywhere(name, true));
            stepFrames(1);
        }
        return pressButton(engine, name);
    }
    void closeFullScreenAd() {
        auto* overlay = engine.system<engine::HouseAdsOverlay>();
        ASSERT_NE(overlay, nullptr);
        for (int i = 0; i < 240 && !overlay->fullScreenShown(); ++i) stepFrames(1);
        ASSERT_TRUE(overlay->fullScreenShown()) << "the app-open advertisement came up";
        stepSeconds(0.6);
        ASSERT_TRUE(pressButton(engine, engine::HouseAdsOverlay::kCloseButton));
        stepFrames(2);
        EXPECT_FALSE(overlay->fullScreenShown());
    }
};

// At every text size the player can choose.
class MenuTextSizeTest : public MenuLayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(MenuTextSizeTest, EveryScreenHoldsOnADesktopWindowAndAPhone) {
    setTextSize(engine, GetParam());
    ASSERT_FLOAT_EQ(engine.system<engine::UiSystem>()->textScale(), float(GetParam()) / 100.0f);
    for (glm::vec2 window : {glm::vec2(1024, 768), glm::vec2(1280, 720), glm::vec2(1920, 1080),
                             glm::vec2(2400, 1080), glm::vec2(2560, 1080)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
        engine.input().windowSize = window;
        // A first run: the splash, its app-open advertisement, then the menu with the name dialog
        // over the calendar with day 1 waiting.
        for (auto key : {"PlayerName", "EnterNameOnce", "LastRewardTime", "LastReward", "DebugTime",
                         "DailyRewardsCompleted"})
            data().deleteKey(key);
        engine.settings().setInt("debug.dailyRewards", 1);
        if (AdsManager::instance) AdsManager::instance->HideRectBanner();  // from the round before
        open("ZV_Splash");
        stepSeconds(1.0);  // the banners have loaded
        check("splash", {});
        closeFullScreenAd();
        stepSeconds(0.5);  // the rectangle banner joins the top ones
        check("splash after the app-open advertisement", {}, true);
        for (int i = 0; i < 900 && scene() != "ZV_GameMenu"; ++i) stepFrames(1);
        ASSERT_EQ(scene(), "ZV_GameMenu");
        stepFrames(2);
        check("name", {"NameSaveButton", "NameLaterButton"});
        ASSERT_TRUE(press("NameLaterButton"));
        check("calendar available",
              {"DailyClaimButton", "DailyCloseWindowButton", "DailyAdvanceDayButton", "DailyResetButton"},
              false);
        ASSERT_TRUE(press("DailyClaimButton"));
        check("calendar claimed", {"DailyRewardOkButton"});
        ASSERT_TRUE(press("DailyRewardOkButton"));
        check("calendar waiting", {"DailyCloseButton", "DailyCloseWindowButton"});
        ASSERT_TRUE(press("DailyCloseWindowButton"));
        check("menu",
              {"PlayButton", "SettingsButton", "MoreGamesButton", "RateUsButton", "ExitButton",
               "ProfileButton", "DailyRewardButton", "WheelButton"},
              false);
        ASSERT_TRUE(press("ProfileButton"));
        check("avatars", {"Avatar1Button", "Avatar6Button", "AvatarDoneButton"});
        ASSERT_TRUE(press("Avatar3Button"));
        ASSERT_TRUE(press("AvatarDoneButton"));
        ASSERT_TRUE(press("WheelButton"));
        check("wheel", {"SpinButton", "WheelCloseButton"});
        ASSERT_TRUE(press("SpinButton"));
        stepSeconds(1.0);
        check("wheel spinning", {});
        stepSeconds(4.0);
        check("wheel stopped", {"SpinButton", "WheelCloseButton"});
        ASSERT_TRUE(press("WheelCloseButton"));
        ASSERT_TRUE(press("SettingsButton"));
        check("settings",
              {"LowQualityButton", "MediumQualityButton", "HighQualityButton", "SettingsCloseButton",
               "MainMenuSlider", "GamePlaySlider"},
              false);
        ASSERT_TRUE(press("ControlsButton"));
        check("controls", {"walkForwardKeyButton", "walkForwardPadButton", "pauseKeyButton", "pausePadButton",
                           "ControlsResetButton", "ControlsCloseButton"});
        ASSERT_TRUE(press("ControlsCloseButton"));
        ASSERT_TRUE(press("SettingsCloseButton"));
        ASSERT_TRUE(press("ExitButton"));
        check("exit", {"ExitYesButton", "ExitNoButton"});

        for (const char* sel : {"ZV_SelectPlayers", "ZV_SelectBike"}) {
            open(sel);
            // The main action shows as the screen opens, without dragging the card (on a 21:9
            // window at the largest text the card still scrolls to it).
            if (window.x / window.y < 2.0f || GetParam() < 150) {
                EXPECT_TRUE(auditLayout(engine).reached("PlayButton")) << sel << ": Play starts out of view";
            }
            check(std::string(sel) + " open item",
                  {"BackButton", "PreviousItemButton", "NextItemButton", "PlayButton"});
            // The item's name and place read clear of the model they name.
            const engine::UiRect model = onScreen(engine.findAnywhere("Showpieces"));
            ASSERT_GT(model.width, 0.0f);
            for (const char* plate : {"ItemName", "ItemCounter"})
                EXPECT_FALSE(
                    intersects(engine.findAnywhere(plate)->getComponent<engine::Text>()->inkRect(), model))
                    << sel << ": " << plate << " over the model";
            ASSERT_TRUE(press("NextItemButton"));
            ASSERT_TRUE(press("NextItemButton"));
            check(std::string(sel) + " locked item", {"BuyButton", "VideoButton"});
            data().Coins(0);
            ASSERT_TRUE(press("BuyButton"));
            check(std::string(sel) + " too little cash", {"InfuCashOkButton"}, true);
            ASSERT_TRUE(press("InfuCashOkButton"));
        }
        ASSERT_TRUE(press("PreviousItemButton"));
        ASSERT_TRUE(press("PreviousItemButton"));
        ASSERT_TRUE(press("PreviousItemButton"));
        check("daily-reward bike", {"PreviousItemButton", "NextItemButton"});

        open("ZV_MissionSelectionData");
        check("modes", {"Mode1Button", "Mode2Button", "BackButton"}, true);
        ASSERT_TRUE(press("Mode1Button"));
        check("missions", {"1", "ChangeModeButton", "BackButton"}, true);
    }
}

INSTANTIATE_TEST_SUITE_P(TextSizes, MenuTextSizeTest, ::testing::ValuesIn(kTextSizes),
                         [](const auto& size) { return std::to_string(size.param) + "Percent"; });

}  // namespace
}  // namespace courier::test

namespace courier::test {
namespace {

// The play screen through the first minute, at every text size: on foot with the first-ride
// hint, beside the bike, riding, with a message, paused, delivered, failed and loading.
class PlayTextSizeTest : public MenuLayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlayTextSizeTest, ThePlayScreenHoldsOnFootRidingAndOnItsPanels) {
    setTextSize(engine, GetParam());
    // The HUD's pieces keep off each other; the order offer and the panels of a crash or an empty
    // tank come up over the rest, and the markers follow things in the city.
    rules.panelsApart = true;
    rules.mayCover = {"MissionPanel", "NoOrderPanel",      "LowFuelPanel",          "CrashPanel",
                      "BikeMarker",   "NavigationMarker_", "MissionAccomplishText", "MissionLoseText"};
    const std::vector<std::string> riding = {names::kExitButton, "SwitchCameraButton", "AccelerateButton",
                                             "ReverseButton",    "HandBrakeButton",    "WheelieButton",
                                             "SteerLeftButton",  "SteerRightButton",   "PauseButton"};
    for (glm::vec2 window : {glm::vec2(1024, 768), glm::vec2(1280, 720), glm::vec2(1920, 1080),
                             glm::vec2(2400, 1080), glm::vec2(2560, 1080)}) {
        for (bool deliver : {true, false}) {
            SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)) +
                         (deliver ? " delivered" : " failed"));
            engine.input().windowSize = window;
            engine.settings().deleteKey(content::BoardingHint::kDoneKey);
            open("ZV_Splash");  // the ad manager comes with it
            stepSeconds(0.5);
            open("ZV_PlayGame");
            auto* boarding = BikeEnterExitSystem::instance.get();
            ASSERT_NE(boarding, nullptr);
            EXPECT_FALSE(
                shown("TaskImage") &&
                engine.findAnywhere("MessageText")->getComponent<engine::Text>()->isActiveAndEnabled());
            check("on foot", {"PauseButton"});
            EXPECT_TRUE(drawn("Minimap"));
            EXPECT_TRUE(shown("BoardingHint"));
            EXPECT_TRUE(shown("BikeMarker"));
            // The how-to-play card is read on foot, beside the first-ride marker and the bike; where
            // there is no room beside them it waits.
            stepFrames(2);
            ASSERT_TRUE(shown("HowToPlayHint"));
            if (const auto* group = engine.findAnywhere("HowToPlayHint")->getComponent<engine::CanvasGroup>();
                !group || group->alpha > 0.0f) {
                auto rect = [&](const char* n) {
                    return engine.findAnywhere(n)->getComponent<engine::RectTransform>()->rect();
                };
                const engine::UiRect card = rect("HowToPlayHint");
                EXPECT_FALSE(intersects(card, rect("BikeMarker"))) << "the card hides the first-ride marker";
                EXPECT_FALSE(intersects(card, onScreen(boarding->bikes[0].dummyBike.get())))
                    << "the card hides the bike";
            } else {
                EXPECT_GT(GetParam(), 100) << "at the usual text size there is room for the card";
            }

            engine.input().setKey(engine::Key::W, true);
            engine.input().setKey(engine::Key::A, true);
            for (int i = 0; i < 600 && boarding->nearestBikeIndex < 0; ++i) stepFrames(1);
            engine.input().setKey(engine::Key::W, false);
            engine.input().setKey(engine::Key::A, false);
            ASSERT_GE(boarding->nearestBikeIndex, 0) << "walked to the bike";
            check("by the bike", {names::kEnterButton, "PauseButton"});
            stepFrames(1);
            EXPECT_TRUE(shown("EnterButtonText"));
            EXPECT_FALSE(shown("BoardingHint")) << "one get-on prompt beside the bike, not two";

            ASSERT_TRUE(pressButton(engine, names::kEnterButton));
            ASSERT_TRUE(boarding->IsPlayerOnBike());
            check("riding", riding);
            EXPECT_TRUE(drawn("Minimap"));
            EXPECT_TRUE(drawn("Speedometer"));
            EXPECT_FALSE(shown("BoardingHint")) << "the hint ends with the first ride";
            EXPECT_FALSE(shown("HowToPlayHint")) << "the card closes before the first ride";
            // The rider sees the bike between the controls.
            const engine::UiRect bike = onScreen(boarding->GetCurrentBike());
            ASSERT_GT(bike.width, 0.0f);
            for (const std::string& control : riding)
                EXPECT_FALSE(intersects(
                    engine.findAnywhere(control)->getComponent<engine::RectTransform>()->rect(), bike))
                    << control << " over the bike";
            stepSeconds(0.6);
            EXPECT_TRUE(shown("NoOrderButton"));
            check("riding, no order yet", riding);
            stepSeconds(3.0);  // then an order is offered
            EXPECT_TRUE(shown("OrderButton"));
            check("riding with an offer", riding);
            EXPECT_TRUE(drawn("Minimap"));

            ASSERT_TRUE(ZV_GameManger::instance);
            ZV_GameManger::instance->ShowMessage("Corner Shop: pick up the parcel at the shop on the corner");
            stepFrames(2);
            check("message", riding);
            // The strip shows while its message does, then goes quiet again.
            auto strip = [&] {
                return engine.findAnywhere("TaskImage")->getComponent<engine::Image>()->isActiveAndEnabled();
            };
            EXPECT_TRUE(strip());
            stepSeconds(9.0);
            EXPECT_FALSE(strip());
            ZV_GameManger::instance->ShowMessage("Corner Shop: pick up the parcel at the shop on the corner");
            stepFrames(2);
            EXPECT_TRUE(strip()) << "the same words again bring it back";

            // Escape pauses and resumes, as the pause and resume buttons do.
            typeKey(engine, engine::Key::Escape);
            ASSERT_TRUE(shown("PauseMenu"));
            check("paused", {"PauseRestartButton", "ResumeButton", "PauseMenuButton"});
            // The city map on the pause card, inside it and beside its buttons (a card is one piece
            // to the audit, so its parts are checked here).
            {
                engine::Transform* pauseCard = engine.findAnywhere("PauseMenu")->transform().find("Card");
                ASSERT_NE(pauseCard, nullptr);
                auto rect = [&](const char* n) {
                    engine::Transform* t = pauseCard->findDeep(n);
                    return t ? t->object().getComponent<engine::RectTransform>()->rect() : engine::UiRect{};
                };
                ASSERT_TRUE(drawn("PauseMap"));
                const engine::UiRect map = rect("PauseMap");
                const engine::UiRect card = pauseCard->object().getComponent<engine::RectTransform>()->rect();
                EXPECT_TRUE(map.x >= card.x && map.y >= card.y && map.x + map.width <= card.x + card.width &&
                            map.y + map.height <= card.y + card.height)
                    << "the map leaves its card";
                for (const char* b : {"PauseRestartButton", "ResumeButton", "PauseMenuButton", "Heading"}) {
                    EXPECT_GT(rect(b).width, 0.0f) << b;
                    EXPECT_FALSE(intersects(map, rect(b))) << "the map covers " << b;
                }
            }
            typeKey(engine, engine::Key::Escape);
            EXPECT_FALSE(shown("PauseMenu"));
            EXPECT_EQ(engine.timeScale(), 1.0f);

            // A timed order, taken as a player takes it, puts the countdown in the top row.
            for (auto& m : ZV_GameManger::instance->Missions) m.isTimeBased = true;
            for (int i = 0; i < 1800 && !shown("OrderButton"); ++i) stepFrames(1);
            ASSERT_TRUE(pressButton(engine, "OrderButton"));
            stepFrames(2);
            ASSERT_TRUE(pressButton(engine, "AcceptButton"));
            // A short loading and the pickup's cut-in come first, then the riding controls.
            for (int i = 0; i < 1200 && !auditLayout(engine).reached("AccelerateButton"); ++i) stepFrames(1);
            EXPECT_TRUE(shown("Timer"));
            check("against the clock", riding);
            ZV_GameManger::instance->ShowMessage("Corner Shop: deliver the parcel before the time runs out");
            stepFrames(2);
            check("against the clock, with a message", riding);
            if (deliver)
                ZV_GameManger::instance->MissionAccomplishd();
            else
                ZV_GameManger::instance->LevelFail();
            stepSeconds(1.2);
            if (deliver) {
                ASSERT_TRUE(shown("MissionAccomplish"));
                check("delivered", {"RestartButton", "NextButton", "MenuButton", "DoubleYourReward"});
                ASSERT_TRUE(pressButton(engine, "RestartButton"));
            } else {
                ASSERT_TRUE(shown("MissionLose"));
                check("failed", {"FailRestartButton", "FailNextButton", "FailMenuButton"});
                ASSERT_TRUE(pressButton(engine, "FailRestartButton"));
            }
            stepFrames(2);
            ASSERT_TRUE(shown("LoadingScreen"));
            check("loading", {});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TextSizes, PlayTextSizeTest, ::testing::ValuesIn(kTextSizes),
                         [](const auto& size) { return std::to_string(size.param) + "Percent"; });

}  // namespace
}  // namespace courier::test
