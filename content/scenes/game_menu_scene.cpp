// "ZV_GameMenu": the hero bike turning on its stage at the left, the game's name and the cash at
// the top left, the menu's buttons in a column at the right; settings and exit as dialogues.
#include "content/scenes/menu_rewards.h"
#include "content/scenes/menu_showpieces.h"
#include "content/scenes/menu_style.h"
#include "content/scenes/persistent_managers.h"
#include "content/scenes/scene_builders.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/level/scene_loading.h"
#include "game/menus/zv_game_menu.h"
#include "game/progress/zv_main_menu_setting_2.h"

namespace courier::content {

namespace {

using engine::TextAnchor;
using engine::UiPlace;
using namespace menu;

engine::SceneObject& buildSettings(engine::Scene& s, engine::SceneObject& canvas, ZV_GameMenu& menuScreen) {
    auto& card = modal(s, canvas, "SettingsPanel", "Settings", {1100, 740});
    engine::SceneObject& dialogue = *card.parent();
    auto& settings = s.create("SettingsController", &canvas).addComponent<ZV_MainMenu_Setting_2>();
    settings.Setting = &dialogue;

    // The first slider sets the play music, the second the menu music (as they are stored).
    const char* captions[] = {"Game music", "Menu music"};
    const char* names[] = {"MainMenuSlider", "GamePlaySlider"};
    for (int i = 0; i < 2; ++i) {
        const float y = -150.0f - float(i) * 115.0f;
        label(s, card, std::string(names[i]) + "Caption", UiPlace::at({0, 1}, {360, 80}, {70, y}),
              captions[i], 42, TextAnchor::MiddleLeft, colors::text, true);
        auto& sl = slider(s, card, names[i], UiPlace::at({1, 1}, {560, 72}, {-90, y - 4}), 1.0f);
        (i == 0 ? settings.MainMenuSlider : settings.GamePlaySlider) = &sl;
    }

    label(s, card, "QualityCaption", UiPlace::at({0, 1}, {600, 70}, {70, -370}), "Graphics quality", 42,
          TextAnchor::MiddleLeft, colors::text, true);
    const char* tiers[] = {"Low", "Medium", "High"};
    const char* ops[] = {"SetLowGraphics", "SetMediumGraphics", "SetHighGraphics"};
    for (int i = 0; i < 3; ++i) {
        auto& b = button(s, card, std::string(tiers[i]) + "QualityButton",
                         UiPlace::at({0.5f, 1.0f}, {290, 96}, {float(i - 1) * 320.0f, -450}), tiers[i],
                         colors::secondary, 40);
        b.object().getComponent<engine::RectTransform>()->pivot = {0.5f, 1.0f};
        // The marker of the chosen tier: a yellow bar under the button.
        auto& marker = panel(s, b.object(), std::string(tiers[i]) + "_Selected",
                             UiPlace::at({0.5f, 0.0f}, {200, 10}, {0, -18}), colors::primary, 5);
        marker.raycastTarget = false;
        (i == 0   ? settings.Low_Selected
         : i == 1 ? settings.Medium_Selected
                  : settings.High_Selected) = &marker.object();
        onClick(b, settings, ops[i]);
        onClick(b, menuScreen, "playBtnSound");
    }
    auto& close = button(s, card, "SettingsCloseButton", UiPlace::at({0.5f, 0.0f}, {360, 100}, {0, 40}),
                         "Done", colors::primary, 46);
    close.object().getComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    onClick(close, settings, "SettingExit");
    onClick(close, menuScreen, "playBtnSound");
    return dialogue;
}

engine::SceneObject& buildExit(engine::Scene& s, engine::SceneObject& canvas, ZV_GameMenu& menuScreen) {
    auto& card = modal(s, canvas, "ExitPanel", "Leave the city?", {900, 440});
    label(s, card, "ExitText", UiPlace::at({0.5f, 0.5f}, {780, 80}, {0, 10}),
          "Your cash and unlocks are kept.", 40, TextAnchor::MiddleCenter, colors::quietText);
    auto& yes = button(s, card, "ExitYesButton", UiPlace::at({0.5f, 0.0f}, {300, 100}, {-170, 50}), "Exit",
                       colors::danger, 46);
    auto& no = button(s, card, "ExitNoButton", UiPlace::at({0.5f, 0.0f}, {300, 100}, {170, 50}), "Stay",
                      colors::primary, 46);
    for (auto* b : {&yes, &no}) b->object().getComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    onClick(yes, menuScreen, "Exit");
    onClick(no, menuScreen, "DialogueClose", std::string("ExitPanel"));
    return *card.parent();
}

}  // namespace

void buildGameMenu(engine::Scene& s) {
    addPersistentManagers(s);
    Stage stage = buildStage(s, {0.0f, 1.2f, 0.0f}, 6.6f, 1.4f, 1.0f);
    buildBikeShowpiece(s, *stage.turntable, "HeroBike", {0.85f, 0.18f, 0.12f}, true);

    auto& canvas = engine::createCanvas(s, "Canvas").object();
    auto& screen = s.create("Screen").addComponent<ZV_GameMenu>();
    screen.NextScene = Scenes::ZV_SelectPlayers;
    screen.Delay = float(HandOverTimes::menuPlay);
    screen.MoreGame = "https://courier-game.example/more-games";
    screen.RateUs = "https://courier-game.example/rate";

    header(s, canvas, "", "");
    auto& logo = label(s, canvas, "Logo", UiPlace::at({0, 1}, {900, 170}, {44, -212}), "COURIER", 164,
                       TextAnchor::MiddleLeft, colors::primary, true);
    logo.wrap = false;
    logo.bestFit = true;
    logo.bestFitMinSize = 96;
    logo.bestFitMaxSize = 164;
    label(s, canvas, "Tagline", UiPlace::at({0, 1}, {900, 60}, {52, -376}), "Deliveries across the city", 46,
          TextAnchor::MiddleLeft, colors::quietText);

    // The column at the right, centred in the height, below the banner corner.
    UiPlace col = UiPlace::at({1.0f, 0.5f}, {540, 660}, {-70, -30});
    auto& column = engine::createPanel(s, canvas, "MenuButtons", col);
    struct Entry {
        const char* name;
        const char* text;
        float height;
    };
    const Entry entries[] = {{"PlayButton", "PLAY", 150},
                             {"SettingsButton", "Settings", 100},
                             {"MoreGamesButton", "More Games", 100},
                             {"RateUsButton", "Rate Us", 100},
                             {"ExitButton", "Exit", 100}};
    float y = 0.0f;
    for (const Entry& e : entries) {
        const bool play = std::string(e.name) == "PlayButton";
        UiPlace p = UiPlace::at({0.5f, 1.0f}, {540, e.height}, {0, -y});
        p.pivot = {0.5f, 1.0f};
        button(s, column, e.name, p, e.text, play ? colors::primary : colors::secondary, play ? 76 : 46);
        y += e.height + (play ? 36.0f : 22.0f);
    }
    auto* play = column.child("PlayButton")->getComponent<engine::Button>();
    onClick(*play, screen, "PlayBtn");
    onClick(*play, screen, "Ad_Show");
    onClick(*column.child("MoreGamesButton")->getComponent<engine::Button>(), screen, "More_Game");
    onClick(*column.child("RateUsButton")->getComponent<engine::Button>(), screen, "Rate_Us");

    const MenuRewardPanels rewards = buildMenuRewards(s, canvas, screen);
    auto& settingsPanel = buildSettings(s, canvas, screen);
    auto& exitPanel = buildExit(s, canvas, screen);
    onClick(*column.child("SettingsButton")->getComponent<engine::Button>(), screen, "DialogueOpen",
            std::string("SettingsPanel"));
    onClick(*column.child("ExitButton")->getComponent<engine::Button>(), screen, "DialogueOpen",
            std::string("ExitPanel"));
    screen.OnStartOff = {&settingsPanel, &exitPanel, rewards.avatarPanel, rewards.wheelPanel};

    screen.LoadingScreen =
        &loadingPanel(s, canvas, "Tip: every mission you finish opens the next one.", screen.Delay);
}

}  // namespace courier::content
