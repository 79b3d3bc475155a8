// "ZV_MissionSelectionData": first a choice of two play modes as two large cards; the mission
// list is a grid of twelve cells (number, name, time limit, fare) with a lock over the closed ones.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/city/city_builder.h"
#include "content/missions/mission_file.h"
#include "content/scenes/persistent_managers.h"
#include "content/scenes/scene_builders.h"
#include "content/ui/menu_style.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "game/controls/display_settings.h"
#include "game/menus/zv_mission_selection_data.h"
#include "game/progress/jn_hidden_data.h"

namespace courier::content {

namespace {

using engine::TextAnchor;
using engine::UiPlace;
using namespace menu;

// Shared by levelCell and ScreenLayout. With the gap, cells repeat every 272 across and 250 down.
constexpr glm::vec2 kCell{250.0f, 228.0f};
constexpr float kGap = 22.0f;

// One mode card: the whole card is the button.
engine::Button& modeCard(engine::Scene& s, engine::SceneObject& parent, const char* name, glm::vec2 at,
                         const char* title, const std::string& text, const std::string& footer,
                         const glm::vec4& accent) {
    auto& b = button(s, parent, name, centred({560, 520}, at), "", palette::card);
    auto& stripe = panel(s, b.object(), "Stripe", UiPlace::at({0.5f, 1.0f}, {480, 10}, {0, -26}), accent, 5);
    // Decorations do not take the pointer, so a click on them still reaches the card's button.
    stripe.raycastTarget = false;
    label(s, b.object(), "Heading", UiPlace::at({0.5f, 1.0f}, {500, 100}, {0, -60}), title, 70,
          TextAnchor::MiddleCenter, accent, true);
    auto& body = label(s, b.object(), "Body", centred({480, 190}, {0, -15}), text, 38,
                       TextAnchor::MiddleCenter, palette::text);
    body.wrap = true;
    auto& pill = panel(s, b.object(), "Footer", UiPlace::at({0.5f, 0.0f}, {420, 80}, {0, 40}), accent, 40);
    pill.raycastTarget = false;
    label(s, pill.object(), "FooterText", UiPlace::fill(), footer, 38, TextAnchor::MiddleCenter,
          palette::darkText, true);
    // The card's own label child is empty; the content above says it all.
    return b;
}

// A cell: its face and texts first, then the button over them whose first child is the lock: a
// light shade over a closed mission, with the padlock in the corner beside the number, so the
// name still reads.
void levelCell(engine::Scene& s, engine::SceneObject& grid, const MissionEntry& m, int i, int columns,
               int rows) {
    // The index fills rows from the left. For i = 7 in six columns and two rows this is column 1,
    // row 1, centred at (-408, -125) from the middle of the grid; y grows upwards, so row 0 is the
    // highest.
    const int col = i % columns, row = i / columns;
    const float x = (float(col) - float(columns - 1) * 0.5f) * (kCell.x + kGap);
    const float y = (float(rows - 1) * 0.5f - float(row)) * (kCell.y + kGap);
    // buildMissionSelection finds the cell again by this name, and the button below by the bare
    // number, so both must stay one-based and in step with the loops there.
    auto& cell = engine::createPanel(s, grid, "Cell" + std::to_string(i + 1), centred(kCell, {x, y}));
    const GamePalette& colours = currentPalette(s.engine());
    auto& face = panel(s, cell, "Face", UiPlace::fill(),
                       m.timed ? glm::vec4(0.32f, 0.22f, 0.46f, 1.0f) : colours.unlocked, 26);
    face.sprite = roundedSprite(kCell, 26);
    face.raycastTarget = false;
    label(s, cell, "Number", UiPlace::at({0.5f, 1.0f}, {kCell.x, 76}, {0, -4}), std::to_string(i + 1), 62,
          TextAnchor::MiddleCenter, palette::primary, true);
    auto& title = label(s, cell, "Name", UiPlace::at({0.5f, 1.0f}, {kCell.x - 20, 64}, {0, -78}),
                        std::string(m.name), 32, TextAnchor::MiddleCenter, palette::text, true);
    title.bestFit = true;
    title.bestFitMinSize = 24;
    title.bestFitMaxSize = 32;
    // Seconds are padded to two digits: 3 minutes 5 seconds reads "3:05 min".
    const std::string clock = m.timed ? fmt::format("{}:{:02} min", m.minutes, m.seconds) : "No time limit";
    label(s, cell, "Clock", UiPlace::at({0.5f, 0.0f}, {kCell.x - 20, 36}, {0, 50}), clock, 28,
          TextAnchor::MiddleCenter, palette::quietText);
    label(s, cell, "Fare", UiPlace::at({0.5f, 0.0f}, {kCell.x - 20, 36}, {0, 14}),
          fmt::format("$ {}", m.coinReward + m.timerReward), 28, TextAnchor::MiddleCenter, palette::cash,
          true);

    auto& b = engine::createButton(s, cell, std::to_string(i + 1), UiPlace::fill(), "", {0, 0, 0, 0});
    // The button's own colour is fully transparent, so its state tints go to the face underneath;
    // without this a disabled cell would not look any different.
    b.targetGraphic = &face;
    b.colors.disabled = {0.62f, 0.62f, 0.68f, 1.0f};
    glm::vec4 shade = colours.locked;
    shade.a = 0.45f;
    auto& lock = panel(s, b.object(), "Lock", UiPlace::fill(), shade, 26);
    lock.sprite = roundedSprite(kCell, 26);
    lock.raycastTarget = false;
    auto& icon =
        engine::createImage(s, lock.object(), "Padlock", UiPlace::at({1.0f, 1.0f}, {60, 60}, {-14, -16}),
                            palette::quietText, padlockSprite());
    icon.raycastTarget = false;
}

// Places the screen's pages for the room the canvas has and the player's text size: below the
// header's row as it has grown, clear of the rectangle banner's corner, the modes side by side
// where they fit, else one above the other, and as many grid columns as fit, up to six. Pages
// taller than the screen scroll.
class ScreenLayout : public engine::Behaviour {
  public:
    // Filled in by buildMissionSelection after the component is added. In cards the first entry is
    // the left or upper one; in cells the position in the list decides the place in the grid.
    engine::Ref<engine::RectTransform> modesFrame, modes, openCount, gridFrame, grid;
    std::vector<engine::Ref<engine::RectTransform>> cards, cells;

    void onStart() override { apply(); }
    void onFrame() override { apply(); }

  private:
    // Runs each frame but does its work only when the canvas size or text scale has changed. While
    // a reference is missing it returns before storing the size, so the next frame tries again.
    void apply() {
        const engine::Canvas* canvas = object().getComponent<engine::Canvas>();
        if (!canvas || !modesFrame || !gridFrame || !grid || !modes || !openCount) return;
        const engine::UiNodeLayout l = canvas->rootLayout();
        const glm::vec2 room = l.size;
        // Text scales below 1 are laid out as 1, so the spacing never shrinks under its normal
        // size.
        const float k = std::max(1.0f, l.textScale);
        if (room == room_ && k == k_) return;
        room_ = room;
        k_ = k;
        // At normal text size just the banner's height and 12 are kept free. Any larger scale also
        // clears the grown header: at 1.5 that adds 88 * 1.5 + 12 = 144.
        const float below = kBannerZone.y + 12.0f + (k > 1.0f ? 88.0f * k + 12.0f : 0.0f);
        const float left = kRectZone.x + 20.0f, right = 40.0f;
        modesFrame->stretch(left, 40.0f, right, below);
        // Two cards 560 wide, centred at -300 and 300, span 1160. At a text scale of 1.25 they
        // need 1450 between the margins, or they are stacked.
        const bool sideBySide = 1160.0f * k <= room.x - left - right;
        modes->sizeDelta = sideBySide ? glm::vec2(1180, 560) : glm::vec2(600, 1100);
        for (size_t i = 0; i < cards.size(); ++i)
            if (engine::RectTransform* c = cards[i].get())
                c->anchoredPosition = sideBySide ? glm::vec2(i == 0 ? -300.0f : 300.0f, 0.0f)
                                                 : glm::vec2(0.0f, i == 0 ? 280.0f : -280.0f);
        openCount->anchoredPosition.y = -below;
        // The lower margin leaves room for the "Change mode" button, 96 high and 40 from the edge,
        // and the upper one for the line with the open count. Both grow with the text scale.
        gridFrame->stretch(left, 40.0f + 96.0f * k + 20.0f, right, below + 60.0f * k + 16.0f);
        // Dividing by the scale turns the free width into the unscaled units that the cell size is
        // given in.
        const float across = (room.x - left - right) / k;
        const int count = int(cells.size());
        // n cells need n * 272 - 22, as the last one has no gap after it, hence the gap added
        // before dividing. A width of 1200 gives 1222 / 272, so four columns; a very narrow or
        // negative width still gives one.
        const int columns = std::clamp(int((across + kGap) / (kCell.x + kGap)), 1, 6);
        // Rounds up, so 12 cells in five columns take three rows. The minimum of one keeps the
        // height positive when there are no missions.
        const int rows = std::max(1, (count + columns - 1) / columns);
        grid->sizeDelta = {float(columns) * kCell.x + float(columns - 1) * kGap,
                           float(rows) * kCell.y + float(rows - 1) * kGap};
        // Same placing as in levelCell, but for the current column count; change the two together.
        // A short last row starts at the left and is not centred.
        for (int i = 0; i < count; ++i)
            if (engine::RectTransform* c = cells[size_t(i)].get())
                c->anchoredPosition = {(float(i % columns) - float(columns - 1) * 0.5f) * (kCell.x + kGap),
                                       (float(rows - 1) * 0.5f - float(i / columns)) * (kCell.y + kGap)};
    }
    // No real canvas has this size, so the first complete pass always lays the page out.
    glm::vec2 room_{-1.0f};
    float k_ = -1.0f;
};

}  // namespace

// Builds both pages, then hands their objects to the layout and the screen component. Sizes and
// places given to the pages here are starting values, which ScreenLayout overwrites on its first
// complete pass.
void buildMissionSelection(engine::Scene& s) {
    addPersistentManagers(s);
    // The ride's city tiles, made in this switch rather than in the longer one to the ride.
    prepareCityTiles(s.engine());
    auto& canvas = engine::createCanvas(s, "Canvas").object();
    backdrop(s, canvas);
    auto& screen = s.create("Screen").addComponent<ZV_MissionSelectionData>();
    screen.PreviousScene = Scenes::ZV_SelectBike;
    screen.NextScene = Scenes::ZV_PlayGame;
    // Set before the end of the function, where loadingPanel is given the same time.
    screen.LoadToNextScene = float(kMissionSelectionLoadTime);
    screen.Locked = true;
    const std::vector<MissionEntry>& missions = missionsOf(s.engine()).entries;
    const int count = int(missions.size());
    screen.PlayableLevels_1 = count;

    Header h = header(s, canvas, "Choose a Mission", "BackButton");
    onClick(*h.back, screen, "BackBtn");

    // A stored level past this game's last mission opens them all.
    const int open = std::clamp(JN_HiddenData::instance.Mission(), 1, std::max(count, 1));
    // Laid out again whenever the window or the text size changes (see ScreenLayout).
    auto& layout = canvas.addComponent<ScreenLayout>();
    auto& modesFrame = scrollFrame(s, canvas, "ModeSelection", UiPlace::fill());
    auto& modes = group(s, scrollViewport(modesFrame), "ModeCards", centred({1180, 560}));
    scrollContent(modesFrame, modes);
    const glm::vec2 first{-300, 0}, second{300, 0};
    auto& career = modeCard(s, modes, "Mode1Button", first, "Missions",
                            "Deliveries in order. Each one you finish opens the next.",
                            fmt::format("{} of {} open", open, count), palette::primary);
    // A zero-based index into the missions, so the game needs at least kRush + 1 of them. Each
    // read of missions[kRush] below is guarded by rushOpen.
    constexpr int kRush = ZV_MissionSelectionData::kDirectStartMission;
    const bool rushOpen = count > kRush;
    const std::string rushText =
        rushOpen ? "Straight into the city's toughest job: " + missions[kRush].name + "."
                 : fmt::format("Needs a game of {} missions; this one has {}.", kRush + 1, count);
    auto& quick =
        modeCard(s, modes, "Mode2Button", second, "Rush Order", rushText,
                 rushOpen ? fmt::format("{}:{:02} min", missions[kRush].minutes, missions[kRush].seconds)
                          : std::string("Locked"),
                 palette::video);
    onClick(career, screen, "playMode", 1);
    if (rushOpen) {
        // Rush Order starts a ride directly, so it asks for the interstitial here. The Missions
        // card does not, since there the cells ask for it.
        onClick(quick, screen, "playMode", 2);
        onClick(quick, screen, "Showinterstital");
    } else {
        // The closed card gets no click handlers either, and its lock shade is laid over the
        // finished card.
        quick.setInteractable(false);
        auto& lock = panel(s, quick.object(), "Lock", UiPlace::fill(), {0.02f, 0.03f, 0.07f, 0.55f}, 40);
        lock.raycastTarget = false;
        // Beside "Locked" on the footer, clear of the card's text.
        UiPlace beside = UiPlace::at({0.5f, 0.0f}, {56, 56}, {-150, 52});
        // Anchoring the icon by its bottom edge makes it stand from 52 to 108 above the card's
        // lower edge.
        beside.pivot = {0.5f, 0.0f};
        auto& icon =
            engine::createImage(s, lock.object(), "Padlock", beside, palette::quietText, padlockSprite());
        icon.raycastTarget = false;
    }

    auto& levels = engine::createPanel(s, canvas, "LevelSelection", UiPlace::fill());
    UiPlace countPlace = UiPlace::at({0.5f, 1.0f}, {900, 60}, {100, -112});
    // Hung by its top edge, so ScreenLayout can set y to minus the space taken above. Only y is
    // replaced there; the 100 to the right stays.
    countPlace.pivot = {0.5f, 1.0f};
    auto& openCount =
        label(s, levels, "OpenCount", countPlace, fmt::format("Missions open: {} of {}", open, count), 40,
              TextAnchor::MiddleCenter, palette::quietText);
    auto& gridFrame = scrollFrame(s, levels, "LevelsFrame", UiPlace::fill());
    // Starts from the widest grid: twelve missions make two rows, 1610 by 478.
    const int columns = 6, rows = std::max(1, (count + columns - 1) / columns);
    const glm::vec2 gridSize{float(columns) * kCell.x + float(columns - 1) * kGap,
                             float(rows) * kCell.y + float(rows - 1) * kGap};
    auto& grid = group(s, scrollViewport(gridFrame), "LevelsPanel_1", centred(gridSize));
    scrollContent(gridFrame, grid);
    for (int i = 0; i < count; ++i) levelCell(s, grid, missions[size_t(i)], i, columns, rows);
    auto rect = [](engine::SceneObject& o) { return o.getComponent<engine::RectTransform>(); };
    layout.modesFrame = rect(modesFrame);
    layout.modes = rect(modes);
    // Order matters: ScreenLayout puts the first card on the left, or on top when stacked.
    layout.cards = {rect(career.object()), rect(quick.object())};
    layout.openCount = rect(openCount.object());
    layout.gridFrame = rect(gridFrame);
    layout.grid = rect(grid);
    for (int i = 0; i < count; ++i)
        if (engine::SceneObject* cell = grid.child("Cell" + std::to_string(i + 1)))
            layout.cells.emplace_back(rect(*cell));
    // Every open mission shows an interstitial as it loads; closed cells do not click.
    for (int i = 0; i < count; ++i)
        if (auto* o = grid.findDeep(std::to_string(i + 1)))
            if (auto* b = o->getComponent<engine::Button>()) onClick(*b, screen, "Showinterstital");
    auto& change = button(s, levels, "ChangeModeButton", UiPlace::at({1.0f, 0.0f}, {380, 96}, {-60, 40}),
                          "Change mode", palette::secondary, 42);
    // The handler outlives this function, so it holds references by value and checks them before
    // use, in case a page has gone by the time of the click.
    engine::Ref<engine::SceneObject> modesRef(&modesFrame), levelsRef(&levels);
    onClick(change, screen, "PlayButtonSound");
    // The button belongs to the list page and disappears along with it.
    change.onClick.subscribe([modesRef, levelsRef] {
        if (levelsRef) levelsRef->setActive(false);
        if (modesRef) modesRef->setActive(true);
    });

    screen.LevelsPanel_1 = &grid;
    screen.ModeSelection = &modesFrame;
    screen.LevelSelection = &levels;
    // Created last on the canvas so that it covers both pages and the header.
    screen.LoadingScreen =
        &loadingPanel(s, canvas, "Tip: a red clock means fifteen seconds are left.", screen.LoadToNextScene);
}

}  // namespace courier::content
