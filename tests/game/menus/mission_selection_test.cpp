// Mission selection: level buttons wired in the order their names count, which of them can be
// pressed, the two play modes and the hand-over to the play scene.
#include <vector>

#include "engine/ui/button.h"
#include "game/menus/zv_mission_selection_data.h"
#include "game/progress/stored_keys.h"
#include "menus_fixture.h"

namespace courier::test {
namespace {

using engine::log::Level;

// Builds a mission selection screen by hand for each test, drives it through playMode, PlayLevel,
// BackBtn or clicks on its level buttons, and reads the outcome from the stored data, the active
// flags of named objects and the active scene. The screen settles which buttons can be pressed
// when it starts, so a test that depends on unlocked missions stores their count before calling
// build. A hand-over takes effect only after the screen's delay, so tests step time to either side
// of it.
class MissionSelectionTest : public MenusTest {
  protected:
    // Level buttons with these names under the panel, each with a lock icon as its first child;
    // buttons named in `inactive` are switched off before the screen starts.
    ZV_MissionSelectionData& build(const std::vector<std::string>& names, bool locked = true,
                                   int playable = 10, const std::vector<std::string>& inactive = {}) {
        // Objects are looked up by name, so an earlier screen with the same names has to go before
        // a second build in the same test. References returned by that earlier build must not be
        // used afterwards.
        for (auto* root : engine.activeScene().roots()) engine.destroy(*root);
        stepFrames(1);
        engine.build([&](engine::Scene& s) {
            screen = &s.create("Screen").addComponent<ZV_MissionSelectionData>();
            screen->Locked = locked;
            screen->PlayableLevels_1 = playable;
            // Tests bracket this delay: after 1.9 s the old scene must still be active, after 2.1
            // s the next one.
            screen->LoadToNextScene = 2.0f;
            screen->LoadingScreen = &s.create("LoadingScreen");
            screen->ModeSelection = &s.create("ModeSelection");
            auto& levels = s.create("LevelSelection");
            screen->LevelSelection = &levels;
            auto& panel = s.create("LevelsPanel_1", &levels);
            screen->LevelsPanel_1 = &panel;
            auto& row = s.create("Row", &panel);  // buttons may sit deeper than the panel's children
            for (const std::string& n : names) {
                auto& b = s.create(n, &row);
                b.addComponent<engine::Button>();
                s.create("Lock", &b);
                // A second child beside the lock, so that taking the wrong child for the lock icon
                // would show up in the lock checks.
                s.create("Label", &b);
                for (const std::string& off : inactive)
                    if (off == n) b.setActive(false);
            }
        });
        // The screen wires its buttons as it starts, so levelButtons() and the lock icons mean
        // something only after this frame.
        stepFrames(1);
        return *screen;
    }
    // The second argument lets the search find inactive objects too, which the list's buttons need
    // while their panel is hidden. The result is null when the object or its button is missing,
    // and the tests use it unchecked.
    engine::Button* button(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        return o ? o->getComponent<engine::Button>() : nullptr;
    }
    // Reads the icon's own flag, not its visibility in the hierarchy: the whole list is hidden
    // while the mode choice is up, and every lock would then count as hidden.
    bool lockShown(const std::string& name) {
        return engine.findAnywhere(name, true)->child("Lock")->activeSelf();
    }
    bool shown(const std::string& name) { return engine.findAnywhere(name, true)->activeSelf(); }

    ZV_MissionSelectionData* screen = nullptr;
};

TEST_F(MissionSelectionTest, ButtonsAreOrderedByTheNumberTheirNamesSpellAndWiredByPosition) {
    // This order is neither numeric nor alphabetical; sorting the names as text would give 1, 10,
    // 2.
    auto& s = build({"10", "2", "1"}, false);
    ASSERT_EQ(s.levelButtons().size(), 3u);
    EXPECT_EQ(s.levelButtons()[0]->object().name(), "1");
    EXPECT_EQ(s.levelButtons()[1]->object().name(), "2");
    EXPECT_EQ(s.levelButtons()[2]->object().name(), "10");
    // The button named 10 is the third: mission index 2.
    s.playMode(1);
    // The index comes from the position in the sorted list, not from the name, which would have
    // given 9.
    ASSERT_TRUE(button("10")->click());
    EXPECT_EQ(data().CurrentMission, 2);
    EXPECT_TRUE(shown("LoadingScreen"));
    stepSeconds(1.9);
    EXPECT_EQ(scene(), "");
    stepSeconds(0.2);
    EXPECT_EQ(scene(), "ZV_PlayGame");
}

// With locking on, the pressable count is the smaller of the unlocked count and the playable
// bound: 12 unlocked against a bound of 10 gives 10. With locking off, only the bound and the list
// length matter: a bound of 20 over 12 buttons gives 12.
TEST_F(MissionSelectionTest, WhichButtonsCanBePressed) {
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i) names.push_back(std::to_string(i));
    struct Case {
        const char* what;
        int unlocked;
        bool locked;
        int playable;
        int pressable;  // buttons 0 .. pressable-1
    };
    const Case cases[] = {
        {"a new player opens only the first", 1, true, 10, 1},
        {"three unlocked", 3, true, 10, 3},
        {"unlocks past the playable bound stop at it", 12, true, 10, 10},
        {"not locked: every button below the bound", 1, false, 10, 10},
        {"not locked, bound past the list", 1, false, 20, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This is a count, not an index: 3 opens positions 0, 1 and 2. It is stored before build
        // because the screen reads it while starting.
        data().Mission(c.unlocked);
        auto& s = build(names, c.locked, c.playable);
        for (int p = 0; p < 12; ++p) {
            const bool open = p < c.pressable;
            EXPECT_EQ(s.levelButtons()[size_t(p)]->interactable(), open) << p;
            EXPECT_EQ(lockShown(names[size_t(p)]), !open) << p;
        }
        // A closed button does nothing when pressed.
        if (c.pressable < 12) {
            // The first closed button is the one an off-by-one error would open. With all 12 open
            // there is no such position, hence the condition.
            EXPECT_FALSE(s.levelButtons()[size_t(c.pressable)]->click());
        }
        EXPECT_FALSE(s.leaving());
        EXPECT_TRUE(shown("ModeSelection"));
        EXPECT_FALSE(shown("LevelSelection"));
    }
}

TEST_F(MissionSelectionTest, InactiveAndWronglyNamedButtonsAreLeftUnwired) {
    // Everything is unlocked, so a button that does nothing below does so for want of wiring, not
    // because of a lock.
    data().Mission(12);
    auto& s = build({"1", "Start", "2", "3"}, true, 10, {"2"});
    ASSERT_EQ(s.levelButtons().size(), 2u);
    EXPECT_EQ(s.levelButtons()[1]->object().name(), "3");
    EXPECT_EQ(logs.count(Level::Warning, "level button 'Start' is not named by a whole number"), 1);
    s.playMode(1);
    // Wiring happens once, at the start. Switched on later, the button accepts the press, but no
    // mission is attached to it.
    engine.findAnywhere("2", true)->setActive(true);
    ASSERT_TRUE(button("2")->click());
    EXPECT_FALSE(s.leaving());
    ASSERT_TRUE(button("3")->click());
    // With "Start" and the inactive "2" left out, "3" moves up to the second position, index 1.
    EXPECT_EQ(data().CurrentMission, 1);
}

TEST_F(MissionSelectionTest, ModeOneOpensTheListModeTwoStartsTheLastMissionWhateverIsUnlocked) {
    auto& s = build({"1", "2"});
    s.playMode(1);
    EXPECT_FALSE(shown("ModeSelection"));
    EXPECT_TRUE(shown("LevelSelection"));
    EXPECT_EQ(data().getInt(StoredKeys::playMode), 1);
    EXPECT_EQ(data().getInt(StoredKeys::Mode), 1);
    EXPECT_FALSE(s.leaving());

    // A game of fewer missions than the direct start's has it locked.
    auto& few = build({"1", "2"}, true, ZV_MissionSelectionData::kDirectStartMission);
    // The bound equals the mission's index, 11, so only indices 0 to 10 are playable; the bound of
    // 12 used below is the smallest that lets it in.
    EXPECT_FALSE(few.directStartOpen());
    few.playMode(2);
    EXPECT_FALSE(few.leaving());
    EXPECT_TRUE(shown("ModeSelection"));
    // A refused mode must not be stored either; the value written by the first playMode(1) is
    // still there.
    EXPECT_NE(data().getInt(StoredKeys::Mode), 2);

    // A single unlocked mission shows that the direct start looks at the playable bound and not at
    // the player's progress.
    data().Mission(1);
    auto& direct = build({"1", "2"}, true, 12);
    direct.playMode(2);
    EXPECT_EQ(data().CurrentMission, ZV_MissionSelectionData::kDirectStartMission);
    // The constant is pinned to its number as well, since the line above would pass with any
    // value.
    EXPECT_EQ(data().CurrentMission, 11);
    EXPECT_EQ(data().getInt(StoredKeys::playMode), 2);
    EXPECT_EQ(data().getInt(StoredKeys::Mode), 2);
    EXPECT_TRUE(shown("LoadingScreen"));
    EXPECT_FALSE(shown("ModeSelection"));
    // Only one hand-over: a level press now changes nothing.
    direct.PlayLevel(0);
    EXPECT_EQ(data().CurrentMission, 11);
    stepSeconds(2.1);
    EXPECT_EQ(scene(), "ZV_PlayGame");
}

TEST_F(MissionSelectionTest, TheRectangleBannerShowsWithTheScreenAndHidesAsItLeaves) {
    // The manager is added before the screen, so its first loads are in when the screen starts and
    // asks for the banner. It outlives the clearing of scene roots in build.
    addAds();
    auto& s = build({"1"});
    EXPECT_TRUE(ads->rectBanner()->isVisible());
    s.BackBtn();
    // Leaving has begun but the delay has not run out, so the banner must stay up until the scene
    // really changes.
    stepSeconds(1.9);
    EXPECT_TRUE(ads->rectBanner()->isVisible());
    stepSeconds(0.2);
    EXPECT_FALSE(ads->rectBanner()->isVisible());
    EXPECT_EQ(scene(), "ZV_SelectBike");
}

}  // namespace
}  // namespace courier::test
