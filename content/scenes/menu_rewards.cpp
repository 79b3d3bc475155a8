/*
 * Builds the menu's rewards: the profile chip with its avatar and name dialogues, the prize wheel
 * and the seven-day calendar. buildMenuRewards lays down the buttons first and then runs the three
 * builders, whose order decides which dialogue is drawn over which. Each builder creates its
 * widgets, hands them to a game component through that component's fields, and connects the
 * buttons by method name or by closures that test a reference before use. Cards and rows also
 * record a second, narrower place for their parts, taken when the enlarged layout no longer fits
 * the room. The avatar and wheel dialogues go back to the caller in MenuRewardPanels.
 */
#include "content/scenes/menu_rewards.h"

#include <string>

#include "content/ui/menu_style.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/calendar_clock.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/widgets/spin_wheel.h"
#include "game/level/rewarded_video.h"
#include "game/menus/daily_reward_ui.h"
#include "game/menus/daily_rewards.h"
#include "game/menus/daily_rewards_interface.h"
#include "game/menus/demo_wheels.h"
#include "game/menus/zv_game_menu.h"
#include "game/progress/jn_enter_your_name.h"
#include "game/progress/zv_avatar_system.h"

namespace courier::content {

namespace {

using engine::TextAnchor;
using engine::UiPlace;
using namespace menu;

// The two colours from which riderPortrait draws one avatar's picture.
struct AvatarLook {
    glm::vec3 jacket, helmet;
};
// An entry's position plus one is the number passed to SetAvatar, so reordering the list changes
// which picture a number means.
const AvatarLook kAvatars[] = {
    {{0.85f, 0.18f, 0.12f}, {0.95f, 0.95f, 0.95f}}, {{0.16f, 0.45f, 0.85f}, {0.99f, 0.75f, 0.16f}},
    {{0.20f, 0.70f, 0.35f}, {0.15f, 0.15f, 0.18f}}, {{0.95f, 0.55f, 0.10f}, {0.30f, 0.30f, 0.35f}},
    {{0.60f, 0.30f, 0.80f}, {0.95f, 0.95f, 0.95f}}, {{0.90f, 0.85f, 0.20f}, {0.80f, 0.15f, 0.15f}}};
constexpr int kAvatarCount = int(sizeof(kAvatars) / sizeof(kAvatars[0]));

// Hangs a widget from its top edge, so its vertical offset is measured to that edge; the
// horizontal pivot follows the anchor.
UiPlace topPivot(UiPlace p) {
    p.pivot = {p.anchor.x, 1.0f};
    return p;
}
// The counterpart for widgets standing on their bottom edge: an offset of 40 leaves 40 units free
// below.
UiPlace bottomPivot(UiPlace p) {
    p.pivot = {p.anchor.x, 0.0f};
    return p;
}

// The chip at the top left, beside the cash: the chosen avatar and the player's name. It opens
// the avatar panel.
void buildProfile(engine::Scene& s, engine::SceneObject& canvas, engine::SceneObject& controls,
                  ZV_GameMenu& menuScreen, MenuRewardPanels& out) {
    // In the header's row, after the cash.
    engine::SceneObject* headerRow = canvas.child("HeaderRow");
    // The chip joins the header's row when there is one and otherwise stands on the controls panel
    // below the banner. Its offset of 284 and width of 400 are also counted, as 684, in
    // buildGameMenu's test for the header reaching the menu column, so the two must change
    // together.
    auto& chip = button(s, headerRow ? *headerRow : controls, "ProfileButton",
                        headerRow ? UiPlace::at({0, 1}, {400, 88}, {284, 0})
                                  : UiPlace::at({0, 1}, {400, 88}, {356, -(kBannerZone.y + 12.0f)}),
                        "", {0.0f, 0.0f, 0.0f, 0.45f}, 40);
    auto& avatars =
        engine::createPanel(s, chip.object(), "Avatars", UiPlace::at({0, 0.5f}, {72, 72}, {10, 0}));
    // Shown while no avatar covers it. A radius of 36 on a square of 72 makes it a circle.
    auto& placeholder = panel(s, avatars, "NoAvatar", UiPlace::fill(), palette::secondary, 36);
    placeholder.raycastTarget = false;
    placeholder.sprite = roundedSprite({72, 72}, 36);
    label(s, placeholder.object(), "NoAvatarSign", UiPlace::fill(), "?", 40, TextAnchor::MiddleCenter,
          palette::text, true);
    auto& name = label(s, chip.object(), "ShowName", UiPlace::fill(), "Player", 40, TextAnchor::MiddleLeft,
                       palette::text, true);
    // The left inset of 98 clears the picture, which ends at 10 + 72 = 82.
    name.object().getComponent<engine::RectTransform>()->stretch(98, 0, 20, 0);
    name.wrap = false;
    name.bestFit = true;
    name.bestFitMinSize = 26;
    name.bestFitMaxSize = 40;

    // The avatar panel: a row of pictures to choose from, each with a frame when chosen.
    const float cell = 170.0f, gap = 26.0f;
    // Six cells of 170 and five gaps of 26 make 1150, and the card adds 140 for its margins.
    const float rowWidth = kAvatarCount * cell + (kAvatarCount - 1) * gap;
    auto& card = modal(s, canvas, "AvaPannel", "Choose your avatar", {rowWidth + 140, 560});
    auto& profile = chip.object().addComponent<ZV_AvatarSystem>();
    profile.AvaPannel = &dialogueOf(card);
    // Grown wider than the screen, the pictures take two rows of three.
    const int half = (kAvatarCount + 1) / 2;
    // With six avatars, half is 3 and a row of the narrow card is 3 * 170 + 2 * 26 = 562 wide. The
    // card grows by one cell and one gap, 196, for the second row.
    const float halfWidth = float(half) * cell + float(half - 1) * gap;
    auto& arrange = card.addComponent<Arrangements>();
    // The width is copied into the test, which is run after this function has returned. In a room
    // 1920 wide the card of 1290 switches once the factor passes about 1.46.
    arrange.compact = [rowWidth](glm::vec2 room, float k) {
        return (rowWidth + 140.0f) * k > room.x - 32.0f;
    };
    arrange.add(card, centred({halfWidth + 140, 560 + cell + gap}));
    for (const char* top : {"Accent", "Heading"})
        if (auto* o = card.child(top)) {
            auto* rt = o->getComponent<engine::RectTransform>();
            // Only the width changes; height, offset and pivot are taken from the part as modal
            // placed it. The first letter tells the accent bar, 64 narrower than the card, from
            // the heading, 80 narrower.
            UiPlace p = UiPlace::at({0.5f, 1.0f},
                                    {halfWidth + 140 - (top[0] == 'A' ? 64.0f : 80.0f), rt->sizeDelta.y},
                                    rt->anchoredPosition);
            p.pivot = rt->pivot;
            arrange.add(*o, p);
        }
    for (int i = 0; i < kAvatarCount; ++i) {
        const auto sprite = riderPortrait(kAvatars[i].jacket, kAvatars[i].helmet);
        // Centres the row on the card: the first picture is at -575 + 85 = -490, the next ones
        // follow 196 apart and the last is at 490.
        const float x = -rowWidth * 0.5f + cell * 0.5f + float(i) * (cell + gap);
        // The column is the remainder by half and the row depends on which half the index falls
        // in. Avatar 0 goes to (-196, 108) and avatar 4 to (0, -88).
        const glm::vec2 narrowAt{-halfWidth * 0.5f + cell * 0.5f + float(i % half) * (cell + gap),
                                 10.0f + (i < half ? 1.0f : -1.0f) * (cell + gap) * 0.5f};
        // Larger than the picture by 20 and created before it, so it lies underneath and shows as
        // a border of 10.
        auto& frame = panel(s, card, "AvatarFrame" + std::to_string(i + 1),
                            centred({cell + 20, cell + 20}, {x, 10}), palette::primary, 30);
        frame.raycastTarget = false;
        arrange.add(frame.object(), centred({cell + 20, cell + 20}, narrowAt));
        auto& b = engine::createButton(s, card, "Avatar" + std::to_string(i + 1) + "Button",
                                       centred({cell, cell}, {x, 10}), "", glm::vec4(1.0f));
        arrange.add(b.object(), centred({cell, cell}, narrowAt));
        b.object().getComponent<engine::Image>()->sprite = sprite;
        // SetAvatar counts from 1, while box and AvaImages are filled from index 0.
        onClick(b, profile, "SetAvatar", i + 1);
        frame.object().setActive(false);
        profile.box.emplace_back(&frame.object());
        // The chip's picture of this avatar, over the placeholder, shown while it is the choice.
        auto& pic = engine::createImage(s, avatars, "Avatar" + std::to_string(i + 1), UiPlace::fill(),
                                        glm::vec4(1.0f), sprite);
        pic.raycastTarget = false;
        pic.object().setActive(false);
        // Added in the same order as the frames in box, so one index means the same avatar in both
        // lists.
        profile.AvaImages.emplace_back(&pic.object());
    }
    auto& done =
        button(s, card, "AvatarDoneButton", bottomPivot(UiPlace::at({0.5f, 0.0f}, {360, 100}, {0, 40})),
               "Done", palette::primary, 46);
    onClick(done, profile, "ClosePanel");
    onClick(done, menuScreen, "playBtnSound");
    // Opened by name: the string must match the modal above, spelling included.
    onClick(chip, menuScreen, "DialogueOpen", std::string("AvaPannel"));
    out.avatarPanel = &dialogueOf(card);

    // The name dialog, offered once on the first run.
    auto& nameCard = modal(s, canvas, "EnterYourNamePannel", "What's your name?", {980, 560});
    label(s, nameCard, "EnterNameHint", centred({860, 60}, {0, 90}),
          "Three letters or more: customers call you by it.", 34, TextAnchor::MiddleCenter,
          palette::quietText);
    auto& field =
        engine::createTextField(s, nameCard, "EnterName", centred({700, 100}, {0, -10}), "Your name", 16);
    field.object().getComponent<engine::Image>()->sprite = roundedSprite({700, 100}, 20);
    if (field.textComponent) {
        field.textComponent->fontSize = 46;
        field.textComponent->fontStyle = engine::FontStyle::Bold;
    }
    // The placeholder is held as a more general type, so its size is set only if it really is a
    // text.
    if (auto* ph = field.placeholder.get())
        if (auto* t = dynamic_cast<engine::Text*>(ph)) t->fontSize = 42;
    auto& save =
        button(s, nameCard, "NameSaveButton", bottomPivot(UiPlace::at({0.5f, 0.0f}, {320, 100}, {170, 44})),
               "Save", palette::primary, 46);
    auto& later =
        button(s, nameCard, "NameLaterButton", bottomPivot(UiPlace::at({0.5f, 0.0f}, {320, 100}, {-170, 44})),
               "Later", palette::secondary, 46);
    // The component lives on an object of its own under the canvas, outside the dialogue it
    // controls, so switching the dialogue off does not switch the component off with it.
    auto& entry = s.create("NameEntry", &canvas).addComponent<JN_EnterYourName>();
    entry.EnterYourNamePannel = &dialogueOf(nameCard);
    entry.EnterName = &field;
    entry.ShowName = &name;
    entry.saveButton = &save;
    entry.offerOnStart = true;
    onClick(save, entry, "Save");
    {
        engine::Ref<JN_EnterYourName> e(&entry);
        // Passes each change of the text on to the entry component, so it has the current name
        // before Save is pressed.
        field.onValueChanged.subscribe([e](std::string t) {
            if (e) e->TextInput(t);
        });
    }
    // "Later" closes the dialogue without going through the entry component, so nothing is saved
    // by this button.
    onClick(later, menuScreen, "DialogueClose", std::string("EnterYourNamePannel"));
}

// Builds the wheel on the left of the card and its controls on the right. It is not given the menu
// screen, so its Close button has to switch the dialogue off directly.
void buildWheel(engine::Scene& s, engine::SceneObject& canvas, MenuRewardPanels& out) {
    auto& card = modal(s, canvas, "SpinWheelPanel", "Lucky Wheel", {1400, 760});
    auto& wheelObject = engine::createPanel(s, card, "PrizeWheel", centred({580, 580}, {-360, -45}));
    auto& wheel = wheelObject.addComponent<engine::SpinWheel>();
    // Four colours repeated in the same order around eight pieces keep neighbours different, also
    // where the last piece meets the first. Another number of pieces needs that checked again.
    const glm::vec4 a{0.86f, 0.28f, 0.24f, 1.0f}, b{0.16f, 0.45f, 0.85f, 1.0f}, c{0.18f, 0.66f, 0.46f, 1.0f},
        d{0.60f, 0.30f, 0.80f, 1.0f};
    wheel.pieces = {{"50", 50, 24, a}, {"100", 100, 20, b}, {"25", 25, 24, c},   {"200", 200, 12, d},
                    {"75", 75, 22, a}, {"500", 500, 4, b},  {"150", 150, 14, c}, {"1000", 1000, 1, d}};
    wheel.labelSize = 44;
    // A different sequence of wins on every run; tests set the calendar clock and get the same.
    wheel.seed = std::uint64_t(engine::CalendarClock::of(s.engine()).now().time_since_epoch().count());

    auto& wheels = card.addComponent<DemoWHEELS>();
    wheels.prizeWheel = &wheel;
    // The centre line shared by all the controls on the right; the narrow arrangement below shifts
    // by the same 370 to bring them to the middle.
    const float rx = 370.0f;
    auto& won = panel(s, card, "RewardPanel", centred({560, 250}, {rx, 110}), {0.0f, 0.0f, 0.0f, 0.35f}, 28);
    won.raycastTarget = false;
    label(s, won.object(), "RewardCaption", topPivot(UiPlace::at({0.5f, 1.0f}, {520, 60}, {0, -20})),
          "You won", 40, TextAnchor::MiddleCenter, palette::quietText, true);
    auto& icon = panel(s, won.object(), "RewardIcon", UiPlace::at({0.5f, 0.0f}, {84, 84}, {-150, 40}),
                       palette::primary, 42);
    icon.raycastTarget = false;
    label(s, icon.object(), "RewardIconSign", UiPlace::fill(), "$", 52, TextAnchor::MiddleCenter,
          palette::darkText, true);
    auto& amount = label(s, won.object(), "RewardText", UiPlace::at({0.5f, 0.0f}, {300, 110}, {50, 28}), "0",
                         88, TextAnchor::MiddleLeft, palette::cash, true);
    amount.wrap = false;
    amount.bestFit = true;
    amount.bestFitMinSize = 40;
    amount.bestFitMaxSize = 88;
    auto& particles = engine::createPanel(s, card, "CoinsParticles", centred({560, 250}, {rx, 110}));
    // Spreads the coins from -230 to 230 in steps of 115, with every second one 22 lower.
    for (int i = 0; i < 5; ++i) {
        auto& coin = panel(s, particles, "Coin" + std::to_string(i + 1),
                           centred({34, 34}, {-230.0f + float(i) * 115.0f, 150.0f - float(i % 2) * 22.0f}),
                           palette::primary, 17);
        coin.raycastTarget = false;
    }
    // The coins and the prize panel start hidden; DemoWHEELS receives both through its fields
    // below.
    particles.setActive(false);
    won.object().setActive(false);

    auto& spin =
        button(s, card, "SpinButton", centred({440, 120}, {rx, -90}), "FREE SPIN", palette::primary, 54);
    auto& hint = label(s, card, "SpinHint", centred({600, 76}, {rx, -185}),
                       "One free spin. Then watch a video to spin again.", 30, TextAnchor::MiddleCenter,
                       palette::quietText);
    hint.wrap = true;
    hint.bestFit = true;
    hint.bestFitMinSize = 24;
    hint.bestFitMaxSize = 30;
    auto& close =
        button(s, card, "WheelCloseButton", centred({440, 100}, {rx, -290}), "Close", palette::secondary, 46);
    // Claim has the same place and size as Close, so the two must not be active together.
    // DemoWHEELS gets both, as claimButton and noThanksBtn.
    auto& claim =
        button(s, card, "WheelClaimButton", centred({440, 100}, {rx, -290}), "Claim", palette::video, 46);
    wheels.uiSpinButton = &spin;
    // The caption is found as the button's child named "Text"; if there is none, the field is left
    // as it was.
    if (auto* t = spin.object().child("Text")) wheels.uiSpinButtonText = t->getComponent<engine::Text>();
    wheels.claimButton = &claim.object();
    wheels.noThanksBtn = &close.object();
    wheels.rewardText = &amount;
    wheels.RewardIcon = &icon.object();
    wheels.RewardPanel = &won.object();
    wheels.coinsParticles = &particles;
    onClick(claim, wheels, "claimBtn");
    // Grown wider than the screen, the controls go under the wheel.
    {
        constexpr glm::vec2 narrow{760.0f, 1560.0f};
        // Moves the right-hand controls to the centre and down as one block. The prize panel goes
        // from (370, 110) to (0, -310) and Close from (370, -290) to (0, -710), within the narrow
        // card's lower half of 780, while the wheel takes the space from 0 to 580 above.
        constexpr glm::vec2 shift{-370.0f, -420.0f};
        auto& arrange = card.addComponent<Arrangements>();
        // The 1400 repeats the card's width given to modal, so both must change together.
        arrange.compact = [](glm::vec2 room, float k) { return 1400.0f * k > room.x - 32.0f; };
        arrange.add(card, centred(narrow));
        for (const char* top : {"Accent", "Heading"})
            if (auto* o = card.child(top)) {
                auto* rt = o->getComponent<engine::RectTransform>();
                UiPlace p =
                    UiPlace::at({0.5f, 1.0f}, {narrow.x - (top[0] == 'A' ? 64.0f : 80.0f), rt->sizeDelta.y},
                                rt->anchoredPosition);
                p.pivot = rt->pivot;
                arrange.add(*o, p);
            }
        arrange.add(wheelObject, centred({580, 580}, {0, 290}));
        for (engine::SceneObject* o :
             {&won.object(), &particles, &spin.object(), &hint.object(), &close.object(), &claim.object()}) {
            // The size and offset are read from the wide layout as just built, so a control moved
            // there moves here too without a second set of numbers.
            auto* rt = o->getComponent<engine::RectTransform>();
            arrange.add(*o, centred(rt->sizeDelta, rt->anchoredPosition + shift));
        }
    }

    // After the free spin the same control spins again once a rewarded video has been watched to
    // the end; this runs before the wheel's own free-spin handler, which then does nothing.
    engine::Ref<DemoWHEELS> w(&wheels);
    engine::Ref<engine::Text> hintRef(&hint);
    spin.onClick.subscribe([w, hintRef] {
        // Until oneTime is set the free spin is still to come, and the press is left to the
        // wheel's own handler.
        if (!w || !w->oneTime) return;
        // A press while the wheel is turning is dropped, so no video is asked for during a spin.
        if (w->prizeWheel && w->prizeWheel->isSpinning()) return;
        // The answer may come after the menu has gone, so both references are tested again inside.
        // Only Earned leads to a spin; every other outcome puts its message in the hint and leaves
        // the wheel still.
        requestRewardedVideo(*w, [w, hintRef](RewardedOutcome outcome) {
            if (!w) return;
            if (outcome == RewardedOutcome::Earned) {
                w->SpinReward();
            } else if (hintRef) {
                hintRef->setText(rewardedOutcomeMessage(outcome));
            }
        });
    });
    // The object that covers the screen behind the card is the one to switch off, not the card,
    // and it is also what the caller receives.
    auto& closeDim = dialogueOf(card);
    engine::Ref<engine::SceneObject> dim(&closeDim);
    close.onClick.subscribe([dim] {
        if (dim) dim->setActive(false);
    });
    out.wheelPanel = &closeDim;
}

// Puts the reward list and its interface on one host object under the canvas, outside the window,
// so the countdown on the menu button does not depend on the window being open. The widgets are
// then handed to the interface field by field.
void buildCalendar(engine::Scene& s, engine::SceneObject& canvas, ZV_GameMenu& menuScreen,
                   engine::SceneObject& row) {
    auto& host = s.create("DailyRewards", &canvas);
    auto& rewards = host.addComponent<DailyRewards>();
    // A plain disc that takes its colour from the image showing it, unlike the bike picture, which
    // brings its own colours.
    const engine::TexturePtr coin = roundedSprite({128, 128}, 64);
    const engine::TexturePtr bike = bikePortrait({0.20f, 0.70f, 0.35f});
    // One entry for each day in order; there must be seven, as the loop below makes seven tiles
    // and the layout is measured for them.
    rewards.rewards = {{"Cash", 100, coin},        {"Cash", 150, coin}, {"Cash", 200, coin},
                       {"Cash", 300, coin},        {"Cash", 400, coin}, {"Cash", 600, coin},
                       {"Cash + Bike", 1000, bike}};

    const float tileW = 186.0f, tileH = 250.0f, gap = 18.0f;
    // Seven tiles of 186 and six gaps of 18 make 1410, so the card is 1530 wide.
    const float rowW = 7 * tileW + 6 * gap;
    auto& ui = host.addComponent<DailyRewardsInterface>();
    // The menu's calendar button, with the countdown under its caption.
    auto& open =
        button(s, row, "DailyRewardButton", UiPlace::at({0, 0}, {440, 140}), "", palette::secondary, 44);
    auto& caption = label(s, open.object(), "DailyRewardCaption",
                          topPivot(UiPlace::at({0.5f, 1.0f}, {410, 60}, {0, -12})), "Daily Reward", 44,
                          TextAnchor::MiddleCenter, palette::text, true);
    caption.wrap = false;
    auto& dueBtn = label(s, open.object(), "TimeDueButtonText",
                         bottomPivot(UiPlace::at({0.5f, 0.0f}, {410, 56}, {0, 12})), "", 28,
                         TextAnchor::MiddleCenter, palette::primary, true);
    dueBtn.wrap = true;
    dueBtn.bestFit = true;
    dueBtn.bestFitMinSize = 22;
    dueBtn.bestFitMaxSize = 28;
    onClick(open, menuScreen, "DialogueOpen", std::string("DailyRewardsWindow"));
    ui.textTimeDueBtn = &dueBtn;
    ui.DailyRewardMainMenuBtn = &open;
    auto& card = modal(s, canvas, "DailyRewardsWindow", "Daily Rewards", {rowW + 120, 740});
    ui.canvas = &dialogueOf(card);
    auto& group = engine::createPanel(s, card, "DailyRewardsGroup", centred({rowW, tileH}, {0, 70}));
    ui.dailyRewardsGroup = &group;
    // Grown wider than the screen, the week takes two rows: four days, then three.
    const float narrowW = 4 * tileW + 3 * gap, rowsH = 2 * tileH + gap;
    auto& arrange = card.addComponent<Arrangements>();
    arrange.compact = [rowW](glm::vec2 room, float k) { return (rowW + 120.0f) * k > room.x - 32.0f; };
    // The debug row (when shown) goes above the buttons, with room made for it.
    constexpr float kDebugRow = 130.0f;
    // The height grows by the second row, 268, and by the debug row's 130, giving 1138. The debug
    // space is reserved whether or not that row is shown, so the layout does not depend on the
    // setting.
    arrange.add(card, centred({narrowW + 120, 740 + rowsH - tileH + kDebugRow}));
    // Raised by half of the debug row, because the card grows evenly about its centre and the
    // extra room is wanted at the bottom.
    arrange.add(group, centred({narrowW, rowsH}, {0, 70 + kDebugRow * 0.5f}));
    for (const char* top : {"Accent", "Heading"})
        if (auto* o = card.child(top)) {
            auto* rt = o->getComponent<engine::RectTransform>();
            UiPlace p =
                UiPlace::at({0.5f, 1.0f}, {narrowW + 120 - (top[0] == 'A' ? 64.0f : 80.0f), rt->sizeDelta.y},
                            rt->anchoredPosition);
            p.pivot = rt->pivot;
            arrange.add(*o, p);
        }
    for (int i = 0; i < 7; ++i) {
        // Puts day 1 at -612 and day 7 at 612, one step being 204.
        const float x = -rowW * 0.5f + tileW * 0.5f + float(i) * (tileW + gap);
        auto& tile = panel(s, group, "Day" + std::to_string(i + 1), centred({tileW, tileH}, {x, 0}),
                           palette::secondary, 22);
        // Days 1 to 4 fill the upper row and 5 to 7 the lower.
        const int inRow = i < 4 ? i : i - 4, count = i < 4 ? 4 : 3;
        const float across = float(count) * tileW + float(count - 1) * gap;
        // Each row is centred by its own width, 798 or 594. Day 6, at index 5, is second in the
        // lower row: -297 + 93 + 204 = 0, so it sits in the middle, at y -134.
        arrange.add(tile.object(),
                    centred({tileW, tileH}, {-across * 0.5f + tileW * 0.5f + float(inRow) * (tileW + gap),
                                             i < 4 ? (tileH + gap) * 0.5f : -(tileH + gap) * 0.5f}));
        tile.raycastTarget = false;
        // The highlight is a larger yellow panel with a smaller one in the tile's colour on top,
        // which leaves a frame 8 wide. Both cover the tile's face, so they have to be created
        // before the texts and the picture.
        auto& available =
            panel(s, tile.object(), "Available", centred({tileW + 12, tileH + 12}), palette::primary, 26);
        available.raycastTarget = false;
        auto& inner =
            panel(s, available.object(), "Inner", centred({tileW - 4, tileH - 4}), palette::secondary, 20);
        inner.raycastTarget = false;
        auto& t = tile.object().addComponent<DailyRewardUI>();
        t.textDay = &label(s, tile.object(), "DayText",
                           topPivot(UiPlace::at({0.5f, 1.0f}, {tileW - 16, 50}, {0, -10})), "", 36,
                           TextAnchor::MiddleCenter, palette::text, true);
        auto& img =
            engine::createImage(s, tile.object(), "RewardImage", centred({96, 96}, {0, 10}), glm::vec4(1.0f));
        img.raycastTarget = false;
        // The tint multiplies the picture: white leaves the bike of day 7 as drawn, while the
        // coins take the yellow.
        img.color = i == 6 ? glm::vec4(1.0f) : palette::primary;
        t.imageReward = &img;
        auto& amount = label(s, tile.object(), "RewardText",
                             bottomPivot(UiPlace::at({0.5f, 0.0f}, {tileW - 16, 64}, {0, 8})), "", 30,
                             TextAnchor::MiddleCenter, palette::text, true);
        // "1000 Cash + Bike" takes two lines at a space.
        amount.bestFit = true;
        amount.bestFitMinSize = 22;
        amount.bestFitMaxSize = 30;
        amount.wrap = true;
        t.textReward = &amount;
        // Created after the day, the picture and the amount so that its dark layer dims all three.
        auto& claimed = panel(s, tile.object(), "Claimed", UiPlace::fill(), {0.0f, 0.0f, 0.0f, 0.55f}, 22);
        claimed.sprite = roundedSprite({tileW, tileH}, 22);
        claimed.raycastTarget = false;
        label(s, claimed.object(), "ClaimedText", centred({tileW, 60}), "Claimed", 34,
              TextAnchor::MiddleCenter, palette::cash, true);
        // In spite of their names, these fields hold objects to switch on and off, not colours.
        t.colorClaim = &claimed.object();
        t.colorUnclaimed = &available.object();
        claimed.object().setActive(false);
        available.object().setActive(false);
        // The tiles are added in day order, so a tile's index matches its entry in the rewards
        // list.
        ui.DailyRewardTiles.emplace_back(&tile.object());
    }
    auto& due = label(s, card, "TimeDueText", centred({rowW, 60}, {0, -110}), "", 40,
                      TextAnchor::MiddleCenter, palette::quietText, true);
    // Taller than the wide version, so the text may wrap. Its centre comes to -110 - 134 + 65 =
    // -179, which puts its top at -124, exactly the lower edge of the second row.
    arrange.add(due.object(), centred({narrowW, 110}, {0, -110 - (rowsH - tileH) * 0.5f + kDebugRow * 0.5f}));
    ui.textTimeDue = &due;
    auto& claim =
        button(s, card, "DailyClaimButton", bottomPivot(UiPlace::at({0.5f, 0.0f}, {400, 110}, {0, 60})),
               "Claim", palette::primary, 52);
    // Shares its place with Claim, so one of the two should be active at a time; the interface
    // holds both.
    auto& closeBtn =
        button(s, card, "DailyCloseButton", bottomPivot(UiPlace::at({0.5f, 0.0f}, {400, 110}, {0, 60})),
               "Close", palette::secondary, 48);
    auto& x = button(s, card, "DailyCloseWindowButton", UiPlace::at({0, 1}, {96, 96}, {26, -26}), "X",
                     palette::secondary, 46);
    ui.buttonClaim = &claim;
    ui.buttonClose = &closeBtn;
    ui.buttonCloseWindow = &x;
    // Only the click sound is attached here, for these three buttons; the interface has received
    // the buttons themselves through its fields.
    onClick(x, menuScreen, "playBtnSound");
    onClick(closeBtn, menuScreen, "playBtnSound");
    onClick(claim, menuScreen, "playBtnSound");

    // Debug: move the calendar clock on a day, or start over (setting debug.dailyRewards = 1).
    ui.isDebug = s.engine().settings().getInt("debug.dailyRewards", 0) == 1;
    auto& debug = engine::createPanel(s, card, "DailyDebugPanel", UiPlace::at({0, 0}, {460, 110}, {40, 50}));
    auto& advance = button(s, debug, "DailyAdvanceDayButton", UiPlace::at({0, 0}, {220, 90}), "+1 day",
                           palette::danger, 40);
    auto& reset = button(s, debug, "DailyResetButton", UiPlace::at({0, 0}, {200, 90}, {240, 0}), "Reset",
                         palette::danger, 40);
    ui.panelDebug = &debug;
    {
        // Stands at 190, which is 20 above the tops of the buttons at 60 + 110 = 170. Its 110 and
        // that gap are the 130 reserved in kDebugRow.
        UiPlace p = UiPlace::at({0.5f, 0.0f}, {460, 110}, {0, 190});
        p.pivot = {0.5f, 0.0f};
        arrange.add(debug, p);
    }
    ui.buttonAdvanceDay = &advance;
    ui.buttonReset = &reset;

    // The claimed reward, announced over the window.
    auto& rewardPanel = panel(s, card, "DailyRewardPanel", centred({760, 520}), palette::card, 30);
    auto& edge = panel(s, rewardPanel.object(), "Edge", UiPlace::fill(), palette::primary, 30);
    edge.raycastTarget = false;
    auto& face = panel(s, edge.object(), "Face", centred({748, 508}), palette::card, 26);
    face.raycastTarget = false;
    auto& rimg = engine::createImage(s, rewardPanel.object(), "DailyRewardImage",
                                     centred({150, 150}, {0, 110}), palette::primary);
    rimg.raycastTarget = false;
    auto& rtext = label(s, rewardPanel.object(), "DailyRewardText", centred({700, 80}, {0, -30}), "", 52,
                        TextAnchor::MiddleCenter, palette::text, true);
    rtext.bestFit = true;
    rtext.bestFitMinSize = 32;
    rtext.bestFitMaxSize = 52;
    auto& ok =
        button(s, rewardPanel.object(), "DailyRewardOkButton",
               bottomPivot(UiPlace::at({0.5f, 0.0f}, {320, 100}, {0, 40})), "Great!", palette::primary, 46);
    onClick(ok, menuScreen, "playBtnSound");
    ui.panelReward = &rewardPanel.object();
    ui.textReward = &rtext;
    ui.imageReward = &rimg;
    ui.buttonCloseReward = &ok;
    // Hidden until there is a claimed reward to announce.
    rewardPanel.object().setActive(false);
}

}  // namespace

// Returns the two dialogues the menu must keep track of. The caller has to build the header before
// this, or the profile chip falls back to its place on the controls panel.
MenuRewardPanels buildMenuRewards(engine::Scene& s, engine::SceneObject& canvas, ZV_GameMenu& menuScreen) {
    MenuRewardPanels out;
    // The menu's own controls come first, so every dialogue is drawn over them.
    auto& controls = engine::createPanel(s, canvas, "RewardControls", UiPlace::fill());
    // The calendar and the wheel in a row at the bottom; stacked at the left where the row, grown
    // with the text, would run into the menu's column.
    auto& row = group(s, controls, "RewardButtons", UiPlace::at({0, 0}, {760, 140}, {44, 40}));
    // The calendar button takes the first 440 of the row, so after a gap of 20 this one starts at
    // 460 and ends at the row's 760.
    auto& wheelButton = button(s, row, "WheelButton", UiPlace::at({0, 0}, {300, 140}, {460, 0}),
                               "Lucky Wheel", palette::video, 44);
    auto& arrange = canvas.addComponent<Arrangements>();
    // Adds up the left margin, the row, a gap of 40, the menu column and its right margin. At a
    // factor of 1.25 that is 1794, which fits a room of 1920; at 1.5 it is 2124, so the buttons
    // are stacked.
    arrange.compact = [](glm::vec2 room, float k) {
        return 44.0f + 760.0f * k + 40.0f + 560.0f * k + 60.0f > room.x;
    };
    arrange.add(row, UiPlace::at({0, 0}, {440, 300}, {44, 40}));
    // Stacked, the wheel button stands 20 above the calendar button, which is 140 high and keeps
    // its place at the bottom, so that one needs no second entry.
    arrange.add(wheelButton.object(), UiPlace::at({0, 0}, {300, 140}, {0, 160}));
    onClick(wheelButton, menuScreen, "DialogueOpen", std::string("SpinWheelPanel"));
    buildWheel(s, canvas, out);
    // The calendar lies under the name dialog: on a first run the name is asked first.
    buildCalendar(s, canvas, menuScreen, row);
    // Comes last and fills in avatarPanel, as buildWheel did wheelPanel; out is complete only
    // after both.
    buildProfile(s, canvas, controls, menuScreen, out);
    return out;
}

}  // namespace courier::content
