// "ZV_GameMenu": the hero bike turning on its stage at the left, the game's name and the cash at
// the top left, the menu's buttons in a column at the right; settings and exit as dialogues.
#include <functional>
#include <string>
#include <vector>

#include "content/scenes/menu_rewards.h"
#include "content/scenes/menu_showpieces.h"
#include "content/scenes/persistent_managers.h"
#include "content/scenes/scene_builders.h"
#include "content/ui/menu_style.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/controls/controls_page.h"
#include "game/controls/display_settings.h"
#include "game/level/scene_loading.h"
#include "game/menus/zv_game_menu.h"
#include "game/progress/zv_main_menu_setting_2.h"

namespace courier::content {

namespace {

using engine::TextAnchor;
using engine::UiPlace;
using namespace menu;

// Returns the dialogue object rather than the card, because the caller switches the dialogue off
// at the start and looks up ControlsButton inside it. The settings component sits on its own
// object under the canvas and gets the widgets through its fields, so each widget must be built
// before its field is set.
engine::SceneObject& buildSettings(engine::Scene& s, engine::SceneObject& canvas, ZV_GameMenu& menuScreen) {
    auto& card = modal(s, canvas, "SettingsPanel", "Settings", {1100, 1000});
    engine::SceneObject& dialogue = dialogueOf(card);
    auto& settings = s.create("SettingsController", &canvas).addComponent<ZV_MainMenu_Setting_2>();
    settings.Setting = &dialogue;

    // The first slider sets the play music, the second the menu music (as they are stored).
    const char* captions[] = {"Game music", "Menu music"};
    const char* names[] = {"MainMenuSlider", "GamePlaySlider"};
    for (int i = 0; i < 2; ++i) {
        const float y = -130.0f - float(i) * 95.0f;
        label(s, card, std::string(names[i]) + "Caption", UiPlace::at({0, 1}, {360, 80}, {70, y}),
              captions[i], 42, TextAnchor::MiddleLeft, palette::text, true);
        auto& sl = slider(s, card, names[i], UiPlace::at({1, 1}, {560, 72}, {-90, y - 4}), 1.0f);
        (i == 0 ? settings.MainMenuSlider : settings.GamePlaySlider) = &sl;
    }

    label(s, card, "QualityCaption", UiPlace::at({0, 1}, {600, 70}, {70, -302}), "Graphics quality", 42,
          TextAnchor::MiddleLeft, palette::text, true);
    const char* tiers[] = {"Low", "Medium", "High"};
    const char* ops[] = {"SetLowGraphics", "SetMediumGraphics", "SetHighGraphics"};
    for (int i = 0; i < 3; ++i) {
        // Offsets of -320, 0 and 320 with a width of 290 leave 30 units between neighbouring
        // tiers.
        auto& b = button(s, card, std::string(tiers[i]) + "QualityButton",
                         UiPlace::at({0.5f, 1.0f}, {290, 96}, {float(i - 1) * 320.0f, -374}), tiers[i],
                         palette::secondary, 40);
        // With the pivot on the top edge, -374 is the distance from the card's top to the button's
        // top, whatever the button's height.
        b.object().getComponent<engine::RectTransform>()->pivot = {0.5f, 1.0f};
        // The marker of the chosen tier: a yellow bar under the button.
        auto& marker = panel(s, b.object(), std::string(tiers[i]) + "_Selected",
                             UiPlace::at({0.5f, 0.0f}, {200, 10}, {0, -10}), palette::primary, 5);
        // The bar is decoration, so it must not take a press meant for the controls around it.
        marker.raycastTarget = false;
        (i == 0   ? settings.Low_Selected
         : i == 1 ? settings.Medium_Selected
                  : settings.High_Selected) = &marker.object();
        // Handlers are bound by method name, so the strings in ops must match the methods of
        // ZV_MainMenu_Setting_2 and keep the order of tiers.
        onClick(b, settings, ops[i]);
        onClick(b, menuScreen, "playBtnSound");
    }
    // Text size and colours: one row each, the chosen one marked like the quality tier (the mark
    // in the gap under the button, the rows standing close).
    struct Choice {
        // The name becomes the button's object name and, with "_Selected" added, the name of its
        // mark; the text is the caption.
        std::string name, text;
        std::function<void()> apply;
        // Reads the choice back from the stored setting, so a mark shows what is in force and not
        // which button was pressed last.
        std::function<bool()> chosen;
    };
    // The closures below outlive this function, so they copy this pointer instead of capturing a
    // local by reference.
    engine::Engine* eng = &s.engine();
    // Lays out one captioned row and wires it. It captures by reference, which is sound because it
    // runs during the build alone; what the buttons keep is copied. The widths are read by the
    // index of the choice without a check, so a row needs at least one width for each choice.
    auto choiceRow = [&](const char* caption, float y, std::vector<Choice> choices,
                         std::vector<float> widths) {
        label(s, card, std::string(caption) + "Caption", UiPlace::at({0, 1}, {340, 70}, {70, y}), caption, 42,
              TextAnchor::MiddleLeft, palette::text, true);
        std::vector<engine::Ref<engine::SceneObject>> marks;
        std::vector<std::function<bool()>> tests;
        std::vector<engine::Button*> buttons;
        // The first button starts at 390, clear of the caption, which spans 70 to 410 but holds
        // short left-aligned text. Each next one follows after a gap of 20: three widths of 200
        // start at 390, 610 and 830 and end at 1030, inside the card's 1100.
        float x = 390.0f;
        for (size_t i = 0; i < choices.size(); ++i) {
            const float width = widths[i];
            auto& b = button(s, card, choices[i].name, UiPlace::at({0, 1}, {width, 90}, {x, y + 10}),
                             choices[i].text, palette::secondary, 38);
            auto& mark = panel(s, b.object(), choices[i].name + "_Selected",
                               UiPlace::at({0.5f, 0.0f}, {width - 60, 10}, {0, -10}), palette::primary, 5);
            mark.raycastTarget = false;
            mark.object().setActive(choices[i].chosen());
            marks.emplace_back(&mark.object());
            tests.push_back(choices[i].chosen);
            buttons.push_back(&b);
            x += width + 20.0f;
        }
        // The handlers are attached in a second pass because each one copies the complete lists of
        // marks and tests. Attached in the first loop, the earlier buttons would hold lists
        // without the later choices.
        for (size_t i = 0; i < choices.size(); ++i) {
            auto apply = choices[i].apply;
            // Applies the choice first and then sets every mark from its own test, so the old mark
            // goes out without anyone remembering which it was. The order matters: tested before
            // apply, the marks would show the previous choice.
            buttons[i]->onClick.subscribe([apply, marks, tests] {
                apply();
                for (size_t k = 0; k < marks.size(); ++k)
                    if (marks[k]) marks[k]->setActive(tests[k]());
            });
            onClick(*buttons[i], menuScreen, "playBtnSound");
        }
    };
    std::vector<Choice> sizes;
    for (int p : kTextSizes)
        sizes.push_back({"TextSize" + std::to_string(p) + "Button", std::to_string(p) + " %",
                         [eng, p] { setTextSize(*eng, p); },
                         [eng, p] { return storedTextSize(eng->settings()) == p; }});
    // The route shown on the road while riding: the wide ribbon or a plain line.
    const auto routeShown = [eng](int display) {
        // With nothing stored the value reads as 0, so a new player starts with the ribbon. The
        // ribbon's test is "not 1" instead of "equals 0", so exactly one of the two marks is lit
        // whatever number is stored.
        return eng->settings().getInt(ZV_MainMenu_Setting_2::ROUTE_DISPLAY_KEY, 0) == display;
    };
    ZV_MainMenu_Setting_2* routeSetting = &settings;
    std::vector<Choice> routes;
    routes.push_back({"RibbonRouteButton", "Ribbon", [routeSetting] { routeSetting->SetRibbonRoute(); },
                      [routeShown] { return !routeShown(1); }});
    routes.push_back({"LineRouteButton", "Line", [routeSetting] { routeSetting->SetLineRoute(); },
                      [routeShown] { return routeShown(1); }});
    // The rows from here on are 100 apart and their buttons 90 high, which leaves 10 units for the
    // mark under each button.
    choiceRow("Route", -500, std::move(routes), {240, 240});
    // The settings controller marks the chosen display by these objects, as it does the tiers.
    for (auto [from, to, field] :
         {std::tuple{"RibbonRouteButton_Selected", "Ribbon_Selected", &settings.Ribbon_Selected},
          std::tuple{"LineRouteButton_Selected", "Line_Selected", &settings.Line_Selected}})
        if (engine::Transform* t = card.transform().findDeep(from)) {
            // The mark was named after its button by choiceRow, so this lookup has to come after
            // the Route row is built. Renaming keeps the object itself, so the references held by
            // the row's handlers still reach it, and both they and the settings controller switch
            // the same mark.
            t->object().setName(to);
            *field = &t->object();
        }
    // How the minimap turns: with the rider's heading, or north up.
    const auto northUp = [eng] {
        // Nothing stored counts as 0, which marks "Turns"; a value of 1 alone marks "North up".
        return eng->settings().getInt(ZV_MainMenu_Setting_2::MAP_NORTH_UP_KEY, 0) == 1;
    };
    std::vector<Choice> maps;
    maps.push_back({"MapHeadingUpButton", "Turns", [routeSetting] { routeSetting->SetMapHeadingUp(); },
                    [northUp] { return !northUp(); }});
    maps.push_back({"MapNorthUpButton", "North up", [routeSetting] { routeSetting->SetMapNorthUp(true); },
                    [northUp] { return northUp(); }});
    choiceRow("Map", -600, std::move(maps), {240, 300});
    // Three widths are given here, so kTextSizes may hold at most three sizes before this list has
    // to grow.
    choiceRow("Text size", -700, std::move(sizes), {200, 200, 200});
    std::vector<Choice> palettes;
    // The index is captured by value, so each button keeps its own palette. The object names use
    // the index and not the palette's name, and the row below has two widths, which limits it to
    // two palettes.
    for (int i = 0; i < kPaletteCount; ++i)
        palettes.push_back({"Palette" + std::to_string(i) + "Button", std::string(gamePalette(i).name),
                            [eng, i] { setPalette(*eng, i); },
                            [eng, i] { return storedPalette(eng->settings()) == i; }});
    choiceRow("Colours", -800, std::move(palettes), {240, 400});

    // Only the click sound is attached here. The Controls dialogue does not exist yet at this
    // point, so buildGameMenu finds this button by name and adds the handler that opens it.
    auto& controls = button(s, card, "ControlsButton", UiPlace::at({0.5f, 0.0f}, {360, 100}, {-200, 15}),
                            "Controls", palette::secondary, 46);
    controls.object().getComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    onClick(controls, menuScreen, "playBtnSound");
    auto& close = button(s, card, "SettingsCloseButton", UiPlace::at({0.5f, 0.0f}, {360, 100}, {200, 15}),
                         "Done", palette::primary, 46);
    close.object().getComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    onClick(close, settings, "SettingExit");
    onClick(close, menuScreen, "playBtnSound");
    return dialogue;
}

// The Controls page: every action in two columns, its key and its gamepad button; a press on
// either listens for the new one.
engine::SceneObject& buildControls(engine::Scene& s, engine::SceneObject& canvas, ZV_GameMenu& menuScreen) {
    const auto& actions = controlActions();
    // Rounds up, so an odd action goes to the left column: 13 actions give 7 on the left and 6 on
    // the right.
    const int perColumn = int(actions.size() + 1) / 2;
    constexpr float kRow = 76.0f, kTop = 130.0f, kFoot = 250.0f;
    // The height follows the number of rows, so a new action makes the card taller by itself. With
    // 13 actions the wide card is 130 + 7 * 76 + 250 = 912 high and the narrow one 130 + 13 * 76 +
    // 250 = 1368.
    const glm::vec2 wide{1500.0f, kTop + float(perColumn) * kRow + kFoot};
    const glm::vec2 narrow{820.0f, kTop + float(actions.size()) * kRow + kFoot};
    auto& card = modal(s, canvas, "ControlsPanel", "Controls", wide);
    auto& page = s.create("ControlsPage", &card).addComponent<ControlsPage>();
    // Grown wider than the screen, the two columns become one.
    auto& arrange = card.addComponent<Arrangements>();
    // Keeps 32 units of the screen's width free. In a room 1920 wide the limit is 1888: a factor
    // of 1.25 gives 1875 and keeps two columns, 1.3 gives 1950 and switches to one.
    arrange.compact = [wide](glm::vec2 room, float k) { return wide.x * k > room.x - 32.0f; };
    arrange.add(card, centred(narrow));
    // The parts that modal added were sized for the wide card, so each needs a place of its own
    // for the narrow one; a part that is absent is passed over.
    if (auto* accent = card.child("Accent"))
        arrange.add(*accent, UiPlace::at({0.5f, 1.0f}, {narrow.x - 64, 8}, {0, -14}));
    if (auto* heading = card.child("Heading")) {
        UiPlace tp = UiPlace::at({0.5f, 1.0f}, {narrow.x - 80, 100}, {0, -34});
        tp.pivot = {0.5f, 1.0f};
        arrange.add(*heading, tp);
    }
    // Moves nothing now: it records where the object belongs in the one-column arrangement, while
    // the place given at creation serves the two-column one.
    auto moveDown = [&](engine::SceneObject& o, glm::vec2 at, glm::vec2 size) {
        arrange.add(o, UiPlace::at({0, 1}, size, at));
    };
    for (size_t i = 0; i < actions.size(); ++i) {
        const bool second = i >= size_t(perColumn);
        const float x = second ? 770.0f : 50.0f;
        // The row restarts at the top in the second column, while the narrow row simply counts on.
        // With 7 in a column, action 8 gets x 770 and y -206 in the wide card, and y -738 in the
        // narrow one.
        const float y = -kTop - float(int(i) % perColumn) * kRow;
        const float narrowY = -kTop - float(i) * kRow;
        const std::string id = actions[i].id;
        auto& caption = label(s, card, id + "Caption", UiPlace::at({0, 1}, {320, 68}, {x, y}),
                              actions[i].label, 34, TextAnchor::MiddleLeft, palette::text, true);
        moveDown(caption.object(), {50.0f, narrowY}, {320, 68});
        // A long caption shrinks on its one line, down to size 20, instead of wrapping into the
        // next row.
        caption.wrap = false;
        caption.bestFit = true;
        caption.bestFitMinSize = 20;
        caption.bestFitMaxSize = 34;
        ControlsPage::Row row;
        // The first pass makes the key button and the second the gamepad button. They start 335
        // and 500 after the caption, so a left-column row ends at 50 + 500 + 200 = 750, just short
        // of the right column at 770.
        for (int pad = 0; pad < 2; ++pad) {
            auto& b =
                button(s, card, id + (pad ? "PadButton" : "KeyButton"),
                       UiPlace::at({0, 1}, {pad ? 200.0f : 150.0f, 68}, {x + (pad ? 500.0f : 335.0f), y}), "",
                       palette::secondary, 30);
            moveDown(b.object(), {50.0f + (pad ? 500.0f : 335.0f), narrowY}, {pad ? 200.0f : 150.0f, 68});
            // The button gets no text of its own; this label stands in for it so that the page can
            // rewrite the binding through its row. It stays empty until then.
            auto& value = label(s, b.object(), "Value", UiPlace::fill(), "", 30, TextAnchor::MiddleCenter,
                                palette::text, true);
            value.wrap = false;
            value.bestFit = true;
            value.bestFitMinSize = 16;
            value.bestFitMaxSize = 30;
            (pad ? row.padText : row.keyText) = &value;
            engine::Ref<ControlsPage> pageRef(&page);
            // The index and the device are captured by value. The index is also the position in
            // page.rows, and the reference is tested because the handler runs long after the
            // build.
            b.onClick.subscribe([pageRef, i, pad] {
                if (pageRef) pageRef->listen(int(i), pad == 1);
            });
        }
        // One row is added for each action in the order of controlActions(), which is what lets
        // listen() take a plain index.
        page.rows.push_back(row);
    }
    // At 150 from the bottom the message clears the buttons below, whose tops are at 40 + 96 =
    // 136.
    auto& message =
        label(s, card, "ControlsMessage", UiPlace::at({0.5f, 0.0f}, {1300, 60}, {0, 150}),
              "Press a key or button to change it", 34, TextAnchor::MiddleCenter, palette::quietText);
    arrange.add(message.object(), UiPlace::at({0.5f, 0.0f}, {narrow.x - 60, 60}, {0, 150}));
    page.message = &message;
    auto& reset = button(s, card, "ControlsResetButton", UiPlace::at({0.5f, 0.0f}, {320, 96}, {-200, 40}),
                         "Reset", palette::secondary, 44);
    auto& done = button(s, card, "ControlsCloseButton", UiPlace::at({0.5f, 0.0f}, {320, 96}, {200, 40}),
                        "Done", palette::primary, 44);
    for (auto* b : {&reset, &done}) b->object().getComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    onClick(reset, page, "Reset");
    // The dialogue is closed by name, so this string must equal the one given to modal above.
    onClick(done, menuScreen, "DialogueClose", std::string("ControlsPanel"));
    onClick(done, menuScreen, "playBtnSound");
    return dialogueOf(card);
}

// Both answers go to the menu screen by method name: one leaves the game, the other closes this
// dialogue by the name it was created with.
engine::SceneObject& buildExit(engine::Scene& s, engine::SceneObject& canvas, ZV_GameMenu& menuScreen) {
    auto& card = modal(s, canvas, "ExitPanel", "Leave the city?", {900, 440});
    label(s, card, "ExitText", UiPlace::at({0.5f, 0.5f}, {780, 80}, {0, 10}),
          "Your cash and unlocks are kept.", 40, TextAnchor::MiddleCenter, palette::quietText);
    auto& yes = button(s, card, "ExitYesButton", UiPlace::at({0.5f, 0.0f}, {300, 100}, {-170, 50}), "Exit",
                       palette::danger, 46);
    auto& no = button(s, card, "ExitNoButton", UiPlace::at({0.5f, 0.0f}, {300, 100}, {170, 50}), "Stay",
                      palette::primary, 46);
    for (auto* b : {&yes, &no}) b->object().getComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    onClick(yes, menuScreen, "Exit");
    onClick(no, menuScreen, "DialogueClose", std::string("ExitPanel"));
    return dialogueOf(card);
}

}  // namespace

// Builds the scene in an order that later steps rely on: the header before whatever looks up
// HeaderRow, the menu's own controls before the dialogues that cover them, and the loading panel
// last.
void buildGameMenu(engine::Scene& s) {
    addPersistentManagers(s);
    Stage stage = buildStage(s, {0.0f, 1.2f, 0.0f}, 6.6f, 1.4f, 1.0f);
    buildBikeShowpiece(s, *stage.turntable, "HeroBike", {0.85f, 0.18f, 0.12f}, true);

    auto& canvas = engine::createCanvas(s, "Canvas").object();
    auto& screen = s.create("Screen").addComponent<ZV_GameMenu>();
    screen.NextScene = Scenes::ZV_SelectPlayers;
    // The same delay is passed to the loading panel at the end, so the two stay in step when it is
    // changed here.
    screen.Delay = float(HandOverTimes::menuPlay);
    screen.MoreGame = "https://courier-game.example/more-games";
    screen.RateUs = "https://courier-game.example/rate";

    header(s, canvas, "", "");
    // The game's name under the header's row, however tall the text size makes that.
    auto& brand = group(s, canvas, "Brand", UiPlace::at({0, 1}, {900, 210}, {44, -212}));
    // Without a header row the brand simply keeps its fixed place, 212 below the top.
    if (engine::SceneObject* headerRow = canvas.child("HeaderRow")) {
        auto& below = brand.addComponent<KeepBelow>();
        below.above = headerRow->getComponent<engine::RectTransform>();
    }
    auto& logo = label(s, brand, "Logo", UiPlace::at({0, 1}, {900, 150}), "COURIER", 124,
                       TextAnchor::MiddleLeft, palette::primary, true);
    logo.wrap = false;
    logo.bestFit = true;
    logo.bestFitMinSize = 80;
    logo.bestFitMaxSize = 124;
    label(s, brand, "Tagline", UiPlace::at({0, 1}, {900, 60}, {8, -150}), "Deliveries across the city", 46,
          TextAnchor::MiddleLeft, palette::quietText);

    // The column at the right, centred in the height, below the banner corner; grown past the
    // screen's height by a large text size, it scrolls.
    auto& columnFrame = scrollFrame(s, canvas, "MenuColumn", UiPlace::fill());
    {
        auto* rt = columnFrame.getComponent<engine::RectTransform>();
        rt->setAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
        rt->pivot = {1.0f, 0.5f};
        // The anchors stretch over the full height, so this height is what is taken off the
        // parent's. Together with the offset below it leaves the banner's height plus 12 free at
        // the top and 30 at the bottom: for a banner 100 high, 142 is taken off and the centre
        // moves down by 41.
        rt->sizeDelta = {560.0f, -(kBannerZone.y + 12.0f + 30.0f)};
        rt->anchoredPosition = {-60.0f, -(kBannerZone.y + 12.0f - 30.0f) * 0.5f};
    }
    // Where the header's row, grown, reaches over to the column, the column starts below it.
    if (engine::SceneObject* headerRow = canvas.child("HeaderRow")) {
        auto& below = columnFrame.addComponent<KeepBelow>();
        below.above = headerRow->getComponent<engine::RectTransform>();
        below.top = kBannerZone.y + 12.0f;
        // Compares the header row's right end with the column's left edge. The 684 is the profile
        // chip's offset of 284 plus its width of 400, set in buildProfile. In a room 1920 wide, a
        // factor of 1 gives 736 against 1300, no overlap; 1.5 gives 1078 against 1020, so the
        // column moves down.
        below.when = [](glm::vec2 room, float k) { return 52.0f + 684.0f * k > room.x - 60.0f - 560.0f * k; };
    }
    // The 660 has to hold the entries below: 150 + 36 for Play, then four of 100 with three gaps
    // of 22, is 652. Another entry needs a taller group.
    UiPlace col = centred({540, 660});
    auto& column = group(s, scrollViewport(columnFrame), "MenuButtons", col);
    scrollContent(columnFrame, column);
    struct Entry {
        const char* name;
        const char* text;
        float height;
    };
    // The handlers are attached further down by looking these names up again, so a name changed
    // here must be changed there as well.
    const Entry entries[] = {{"PlayButton", "PLAY", 150},
                             {"SettingsButton", "Settings", 100},
                             {"MoreGamesButton", "More Games", 100},
                             {"RateUsButton", "Rate Us", 100},
                             {"ExitButton", "Exit", 100}};
    float y = 0.0f;
    for (const Entry& e : entries) {
        // Compared as a std::string because == on two char pointers would compare addresses, not
        // letters.
        const bool play = std::string(e.name) == "PlayButton";
        UiPlace p = UiPlace::at({0.5f, 1.0f}, {540, e.height}, {0, -y});
        p.pivot = {0.5f, 1.0f};
        button(s, column, e.name, p, e.text, play ? palette::primary : palette::secondary, play ? 76 : 46);
        // The tops come out at 0, 186, 308, 430 and 552, with the wider gap setting Play apart.
        y += e.height + (play ? 36.0f : 22.0f);
    }
    auto* play = column.child("PlayButton")->getComponent<engine::Button>();
    onClick(*play, screen, "PlayBtn");
    onClick(*play, screen, "Ad_Show");
    onClick(*column.child("MoreGamesButton")->getComponent<engine::Button>(), screen, "More_Game");
    onClick(*column.child("RateUsButton")->getComponent<engine::Button>(), screen, "Rate_Us");

    const MenuRewardPanels rewards = buildMenuRewards(s, canvas, screen);
    auto& settingsPanel = buildSettings(s, canvas, screen);
    auto& controlsPanel = buildControls(s, canvas, screen);
    // The two dialogues are joined here, once both exist. Settings stays open underneath, so
    // closing Controls leads back to it.
    if (auto* open = settingsPanel.findDeep("ControlsButton"))
        if (auto* b = open->getComponent<engine::Button>()) {
            engine::Ref<engine::SceneObject> controlsRef(&controlsPanel);
            b->onClick.subscribe([controlsRef] {
                if (controlsRef) controlsRef->setActive(true);
            });
        }
    auto& exitPanel = buildExit(s, canvas, screen);
    onClick(*column.child("SettingsButton")->getComponent<engine::Button>(), screen, "DialogueOpen",
            std::string("SettingsPanel"));
    onClick(*column.child("ExitButton")->getComponent<engine::Button>(), screen, "DialogueOpen",
            std::string("ExitPanel"));
    // Lists the dialogues to be off when the menu starts. The name dialogue and the daily window
    // are not among them: they are handed to JN_EnterYourName and DailyRewardsInterface instead.
    screen.OnStartOff = {&settingsPanel, &controlsPanel, &exitPanel, rewards.avatarPanel, rewards.wheelPanel};

    // Created after everything else on the canvas so that it is drawn over the menu and its
    // dialogues.
    screen.LoadingScreen =
        &loadingPanel(s, canvas, "Tip: every mission you finish opens the next one.", screen.Delay);
}

}  // namespace courier::content
