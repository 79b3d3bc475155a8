/*
 * Builds the play scene's interface as a tree of named objects, then looks those names up again to
 * connect them to the level manager. The names are what links the two steps, so buildPlayHud has
 * to run before wirePlayHud, and an object renamed in one has to be renamed in the other. Wiring
 * fills the manager's fields, ties the buttons to its operations and subscribes to its events, so
 * that the pause and debug controls go away when a level ends. The debug hint and keys are
 * connected last, and only when the stored setting asks for them.
 */
#include "content/hud/play_hud.h"

#include <string>

#include "content/hud/message_strip.h"
#include "content/missions/mission_file.h"
#include "content/ui/screen_common.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/storage/settings_store.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/controls/control_bindings.h"
#include "game/controls/display_settings.h"
#include "game/level/level_debug_keys.h"
#include "game/level/zv_game_manger.h"
#include "game/progress/jn_hidden_data.h"

namespace courier::content {

bool levelDebugControls(engine::Engine& engine) {
    // A setting that was never stored counts as 0, and a value such as 2 leaves the controls off
    // too: only exactly 1 turns them on.
    return engine.settings().getInt("debug.levelControls", 0) == 1;
}

namespace {

using engine::Scene;
using engine::SceneObject;
using engine::TextAnchor;
using engine::UiPlace;

UiPlace centred(glm::vec2 size, glm::vec2 offset = {0, 0}) {
    // The pivot is set to the middle as well, so `offset` is the distance from the parent's centre
    // to the element's own centre.
    UiPlace p = UiPlace::at({0.5f, 0.5f}, size, offset);
    p.pivot = {0.5f, 0.5f};
    return p;
}

engine::Text& label(Scene& s, SceneObject& parent, const std::string& name, const UiPlace& place,
                    const std::string& text, float size, const glm::vec4& color = palette::text) {
    return engine::createText(s, parent, name, place, text, size, TextAnchor::MiddleCenter, color);
}

engine::Button& button(Scene& s, SceneObject& parent, const std::string& name, const UiPlace& place,
                       const std::string& text, const glm::vec4& color = palette::primary) {
    return engine::createButton(s, parent, name, place, text, color);
}

// A full-screen panel that dims the game and takes every pointer, with a card in the middle.
SceneObject& modal(Scene& s, SceneObject& canvas, const std::string& name, const std::string& title,
                   const glm::vec4& titleColor, glm::vec2 cardSize) {
    // The dim image carries `name` and is the object that gets switched on and off; the card is
    // only its child. The caller gets the card, to add content to, so anything that opens or
    // closes the panel must find it by `name`.
    auto& dim = engine::createImage(s, canvas, name, UiPlace::fill(), {0, 0, 0, 0.6f});
    auto& card = engine::createImage(s, dim.object(), "Card", centred(cardSize), palette::panel);
    auto& t = label(s, card.object(), "Heading", UiPlace::at({0.5f, 1.0f}, {cardSize.x - 40, 120}, {0, -30}),
                    title, 76.0f, titleColor);
    t.object().getComponent<engine::RectTransform>()->pivot = {0.5f, 1.0f};
    t.fontStyle = engine::FontStyle::Bold;
    dim.object().setActive(false);
    return card.object();
}

// Three buttons side by side, `y` from the card's centre.
void buttonRow(Scene& s, SceneObject& card, float y, const std::string (&names)[3],
               const std::string (&texts)[3]) {
    // The centres come out at x = -330, 0 and 330. Buttons 300 wide then leave gaps of 30 and the
    // row spans 960, which the card must be wide enough to hold; both result cards are 1100.
    for (int i = 0; i < 3; ++i)
        button(s, card, names[i], centred({300, 110}, {float(i - 1) * 330.0f, y}), texts[i],
               i == 1 ? palette::primary : palette::quietButton);
}

SceneObject* need(Scene& s, const std::string& name) {
    // The `true` takes in inactive objects, which the panels and everything on them are while the
    // HUD is being wired.
    SceneObject* o = s.findAnywhere(name, true);
    if (!o) engine::log::warn("PlayHud: no object named '{}' in the play scene", name);
    return o;
}

template <class T>
T* needComponent(Scene& s, const std::string& name) {
    // An absent object has already been reported by need(), so the second warning is for an object
    // that exists without the wanted component. Either way the caller gets null and has to test
    // for it.
    SceneObject* o = need(s, name);
    T* c = o ? o->getComponent<T>() : nullptr;
    if (o && !c)
        engine::log::warn("PlayHud: '{}' lacks its {} component", name,
                          std::is_same_v<T, engine::Text> ? "Text" : "Button");
    return c;
}

void bindButton(Scene& s, const std::string& name, ZV_GameManger& m, const std::string& operation) {
    if (auto* b = needComponent<engine::Button>(s, name)) bindClick(*b, m, operation);
}

}  // namespace

void buildPlayHud(Scene& s) {
    auto& canvas = addScreenCanvas(s, "HUD", 10);

    // Always on screen.
    addCashLabel(s, canvas, UiPlace::at({0.0f, 1.0f}, {360, 90}, {40, -kHudRowTop}));
    auto& timer = engine::createImage(s, canvas, "Timer", UiPlace::at({0.5f, 1.0f}, {300, 110}, {0, -40}),
                                      {0, 0, 0, 0.6f});
    timer.raycastTarget = false;
    label(s, timer.object(), "Timer_txt", UiPlace::fill(), "00:00", 76.0f);
    timer.object().setActive(false);
    auto& task = engine::createImage(s, canvas, "TaskImage", UiPlace::at({0.5f, 1.0f}, {1100, 90}, {0, -250}),
                                     {0.05f, 0.07f, 0.12f, 0.8f});
    task.raycastTarget = false;
    auto& messageText = label(s, task.object(), "MessageText", UiPlace::fill(), "", 42.0f);
    messageText.wrap = true;
    messageText.bestFit = true;
    messageText.bestFitMinSize = 26.0f;
    messageText.bestFitMaxSize = 42.0f;
    // Pops in each time a message is shown.
    auto& pop = task.object().addComponent<engine::TweenAnimation>();
    pop.kind = engine::TweenAnimation::Kind::Scale;
    pop.from = {0.6f, 0.6f, 1.0f};
    pop.to = {1.0f, 1.0f, 1.0f};
    pop.duration = 0.35f;
    pop.ease = engine::Ease::OutBack;
    // The strip component lives on the object it hides, so that object stays active and only its
    // drawing is switched; an inactive object would get no frames in which to notice a new
    // message.
    auto& strip = task.object().addComponent<MessageStrip>();
    strip.background = &task;
    strip.message = &messageText;
    strip.pop = &pop;
    button(s, canvas, "PauseButton", UiPlace::at({1.0f, 1.0f}, {120, 120}, {-40, -kHudRowTop}), "II",
           palette::quietButton);

    // For developers and scene tests: the order, the delivery and a failure by hand (F1, F2, F3),
    // shown only with the stored setting "debug.levelControls" = 1.
    auto& debug =
        engine::createPanel(s, canvas, "DebugControls", UiPlace::at({1.0f, 0.0f}, {1160, 100}, {-40, 40}));
    // The panel is built in either case and only its visibility depends on the setting, so
    // wirePlayHud finds the three buttons without warnings when they are hidden.
    debug.setActive(levelDebugControls(s.engine()));
    const char* debugNames[] = {"AcceptOrderButton", "DeliverButton", "FailButton"};
    const char* debugTexts[] = {"Accept order (F1)", "Deliver (F2)", "Fail (F3)"};
    // At a step of 390 the buttons, 380 wide, leave gaps of 10, and the three take 2 * 390 + 380 =
    // 1160, the panel's width.
    for (int i = 0; i < 3; ++i)
        button(s, debug, debugNames[i], UiPlace::at({0.0f, 0.5f}, {380, 90}, {float(i) * 390.0f, 0}),
               debugTexts[i], palette::debugButton);

    // Short banners, shown for a second before their panel.
    auto& won = label(s, canvas, "MissionAccomplishText", centred({1400, 200}), "Delivered!", 120.0f,
                      palette::success);
    won.fontStyle = engine::FontStyle::Bold;
    won.object().setActive(false);
    auto& lost =
        label(s, canvas, "MissionLoseText", centred({1400, 200}), "Mission failed", 120.0f, palette::failure);
    lost.fontStyle = engine::FontStyle::Bold;
    lost.object().setActive(false);

    // The buttons in a column at the left, the city map (added with the maps) at the right.
    auto& pause = modal(s, canvas, "PauseMenu", "Paused", palette::text, {1000, 600});
    const char* pauseNames[] = {"ResumeButton", "PauseRestartButton", "PauseMenuButton"};
    const char* pauseTexts[] = {"Resume", "Restart", "Menu"};
    // The centres lie at y = 30, -90 and -210; at a height of 100 that leaves gaps of 20 and ends
    // at -260, inside the card's lower edge at -300. At x = -250 the column keeps to the left half
    // of the card.
    for (int i = 0; i < 3; ++i)
        button(s, pause, pauseNames[i], centred({300, 100}, {-250, 30 - float(i) * 120.0f}), pauseTexts[i],
               i == 0 ? palette::primary : palette::quietButton);

    auto& success = modal(s, canvas, "MissionAccomplish", "Mission Complete", palette::success, {1100, 760});
    auto& reward = engine::createPanel(s, success, "RewardCoins", centred({900, 200}, {0, 90}));
    label(s, reward, "FareCaption", UiPlace::at({0.0f, 1.0f}, {450, 80}), "Fare", 44.0f);
    label(s, reward, "MissionAccomplishReward", UiPlace::at({1.0f, 1.0f}, {450, 80}), "0", 56.0f,
          palette::cash);
    label(s, reward, "BonusCaption", UiPlace::at({0.0f, 0.0f}, {450, 80}, {0, 60}), "Time bonus", 44.0f);
    label(s, reward, "TimerR", UiPlace::at({1.0f, 0.0f}, {450, 80}, {0, 60}), "0", 56.0f, palette::cash);
    button(s, success, "DoubleYourReward", centred({520, 90}, {0, -50}), "Double the fare", palette::success);
    buttonRow(s, success, -190, {"RestartButton", "NextButton", "MenuButton"}, {"Restart", "Next", "Menu"});
    addCashLabel(s, success, centred({360, 80}, {0, -310}));

    auto& failure = modal(s, canvas, "MissionLose", "Mission Failed", palette::failure, {1100, 520});
    // The names carry a prefix because lookups go by name through the whole scene: a second
    // "NextButton" could not be told from the one on the success card.
    buttonRow(s, failure, -120, {"FailRestartButton", "FailNextButton", "FailMenuButton"},
              {"Restart", "Next", "Menu"});

    // Last: drawn over everything while the next scene loads.
    addLoadingPanel(s, canvas);
}

void wirePlayHud(Scene& s, ZV_GameManger& m) {
    // need() reports a missing object; the manager checks the fields again at every use.
    auto& g = m.Game_Elements;
    g.gameCompleteRewardCoinsObj = need(s, "RewardCoins");
    g.MissionAccomplishReward = needComponent<engine::Text>(s, "MissionAccomplishReward");
    g.TimerR = needComponent<engine::Text>(s, "TimerR");
    g.MissionLoseText = need(s, "MissionLoseText");
    g.MissionAccomplishText = need(s, "MissionAccomplishText");
    g.DoubleYourReward = need(s, "DoubleYourReward");
    g.Timer = need(s, "Timer");
    g.Timer_txt = needComponent<engine::Text>(s, "Timer_txt");
    g.LoadingScreen = need(s, "LoadingScreen");
    g.MissionLose = need(s, "MissionLose");
    g.MissionAccomplish = need(s, "MissionAccomplish");
    g.PauseMenu = need(s, "PauseMenu");
    m.TaskImage = need(s, "TaskImage");
    m.MessageText = needComponent<engine::Text>(s, "MessageText");

    bindButton(s, "PauseButton", m, "gamePause");
    if (auto* pause = needComponent<engine::Button>(s, "PauseButton")) {
        // Key and pad button are read once, here; a binding changed later takes effect when the
        // HUD is wired again.
        const ControlBindings keys = ControlBindings::load(s.engine().settings());
        // Resume first: the same key pauses and, while paused, resumes.
        auto& shortcut = s.create("PauseShortcut").addComponent<engine::KeyShortcut>();
        shortcut.buttons = {needComponent<engine::Button>(s, "ResumeButton"), pause};
        shortcut.key = keys.key("pause");
        shortcut.padButton = keys.pad("pause");
    }
    bindButton(s, "ResumeButton", m, "resume");
    bindButton(s, "PauseRestartButton", m, "restart");
    bindButton(s, "PauseMenuButton", m, "Go_GameMenu");
    bindButton(s, "DoubleYourReward", m, "doubleTheReward");
    bindButton(s, "NextButton", m, "NextBtn");
    bindButton(s, "RestartButton", m, "restart");
    bindButton(s, "MenuButton", m, "Go_GameMenu");
    bindButton(s, "FailNextButton", m, "NextBtn");
    bindButton(s, "FailRestartButton", m, "restart");
    bindButton(s, "FailMenuButton", m, "Go_GameMenu");

    m.TimerWarningColor = currentPalette(s.engine()).countdownWarning;
    if (g.Timer_txt) g.Timer_txt->color = currentPalette(s.engine()).countdown;
    // The handlers below keep this reference and test it before use, because a button may still be
    // pressed after the manager is gone.
    engine::Ref<ZV_GameManger> manager(&m);
    std::vector<std::string> acceptLines;
    // One line per mission in the order of the entries, so the index is the mission's number. An
    // entry named "A" with the message "B" gives "A: B". The accept handler keeps its own copy of
    // the list.
    for (const MissionEntry& e : missionsOf(s.engine()).entries)
        acceptLines.push_back(e.name + ": " + e.message);
    if (auto* accept = needComponent<engine::Button>(s, "AcceptOrderButton"))
        bindClick(*accept, [manager, acceptLines] {
            if (!manager) return;
            manager->EnableMissions();
            // The number is read after EnableMissions, so a change made by that call is counted. A
            // number below zero or past the last entry shows no message.
            const int i = JN_HiddenData::instance.CurrentMission;
            if (i >= 0 && size_t(i) < acceptLines.size()) manager->ShowMessage(acceptLines[size_t(i)]);
        });
    bindButton(s, "DeliverButton", m, "MissionAccomplishd");
    bindButton(s, "FailButton", m, "LevelFail");

    // An ended level offers only its panel's controls.
    engine::Ref<SceneObject> pauseButton = need(s, "PauseButton");
    engine::Ref<SceneObject> debug = need(s, "DebugControls");
    // One handler serves both events, and each subscription gets its own copy of the references.
    // Nothing in this function switches the two objects back on afterwards.
    auto endControls = [pauseButton, debug] {
        if (pauseButton) pauseButton->setActive(false);
        if (debug) debug->setActive(false);
    };
    m.MissionAccomplishEvent.subscribe(endControls);
    m.MissionLoseEvent.subscribe(endControls);
    // Without the debug setting the wiring ends here, with no opening hint and no keys. Anything
    // every player needs has to be connected above this line.
    if (!levelDebugControls(s.engine())) return;
    m.MissionStartEvent.subscribe([manager] {
        if (manager) manager->ShowMessage("Take an order: press Accept order (F1)");
    });

    // The component is given the three debug buttons rather than the manager's operations, so the
    // handlers bound above stay the one place that says what each control does.
    auto& keys = m.object().addComponent<LevelDebugKeys>();
    keys.AcceptOrder = needComponent<engine::Button>(s, "AcceptOrderButton");
    keys.Deliver = needComponent<engine::Button>(s, "DeliverButton");
    keys.Fail = needComponent<engine::Button>(s, "FailButton");
}

}  // namespace courier::content
