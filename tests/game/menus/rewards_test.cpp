// The main menu's reasons to come back, on small hand-built screens: the prize wheel widget and its
// weighted draw, the wheel's payments, the daily calendar's rules over a set clock (and across a
// restart), and the player's name and avatar.
#include <chrono>
#include <map>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/calendar_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_factory.h"
#include "engine/widgets/spin_wheel.h"
#include "game/menus/daily_reward_ui.h"
#include "game/menus/daily_rewards.h"
#include "game/menus/daily_rewards_interface.h"
#include "game/menus/demo_wheels.h"
#include "game/menus/zv_game_menu.h"
#include "game/progress/jn_enter_your_name.h"
#include "game/progress/zv_avatar_system.h"
#include "game/progress/zv_mange_music.h"
#include "menus_fixture.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

using namespace std::chrono;
using engine::log::Level;
using TimePoint = engine::CalendarClock::TimePoint;

// 2024-03-30 12:00 UTC, a day before a daylight-saving change in much of Europe.
const TimePoint T0 = sys_days(year(2024) / 3 / 30) + hours(12);

// Fixture for the reward and profile tests: it prepares the UI and pins the calendar clock at T0
// with an offset of +60 minutes, so local time reads 13:00 while T0 is 12:00 UTC. Its helpers look
// objects up by name, so names must be unique among the objects a test builds.
class RewardsTest : public MenusTest {
  protected:
    RewardsTest() {
        ensureUi(engine);
        clock().set(T0);
        clock().setUtcOffsetMinutes(60);
    }
    engine::CalendarClock& clock() { return engine::CalendarClock::of(engine); }
    // Visible means active together with its parents. A missing object also reads as not shown, so
    // a misspelt name would let an EXPECT_FALSE pass.
    bool shown(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        return o && o->activeInHierarchy();
    }
    // A missing object or Text component yields a marker string, so a wrong name appears in the
    // failure message instead of crashing the test.
    std::string text(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no " + name + ">";
    }
};

// ---- the wheel ----------------------------------------------------------------------------------

engine::SpinWheel& addWheel(engine::Scene& s, std::vector<engine::SpinWheel::Piece> pieces) {
    auto& canvas = engine::createCanvas(s, "Canvas").object();
    auto& o = engine::createPanel(s, canvas, "Wheel", engine::UiPlace::at({0.5f, 0.5f}, {600, 600}));
    auto& w = o.addComponent<engine::SpinWheel>();
    w.pieces = std::move(pieces);
    // The tests' waits are built around these three seconds: 1.5 s lands in the middle of a spin,
    // 3.2 s or 3.5 s after its end. Change them together.
    w.spinSeconds = 3.0f;
    return w;
}

TEST_F(RewardsTest, TheWheelWinsByWeightFromItsSeedAndReportsEachSpinOnce) {
    engine::SpinWheel* wheel = nullptr;
    engine.build([&](engine::Scene& s) {
        // A piece is label, amount, weight. The weights add up to 10, so the expected shares are
        // 0.1, 0.2, 0, 0.4 and 0.3. The amounts all differ, so an amount identifies its piece.
        wheel = &addWheel(s, {{"10", 10, 1}, {"20", 20, 2}, {"none", 0, 0}, {"40", 40, 4}, {"30", 30, 3}});
    });
    wheel->seed = 42;
    std::map<int, int> wins;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) ++wins[wheel->drawWinner()];
    const double weights[] = {1, 2, 0, 4, 3};
    // With 20000 draws the standard deviation of a share is at most about 0.0035 (for the piece at
    // 0.4), so a tolerance of 0.02 leaves ample room for chance while still catching a wrong
    // weight.
    for (int p = 0; p < 5; ++p)
        EXPECT_NEAR(double(wins[p]) / draws, weights[p] / 10.0, 0.02) << "piece " << p;
    // The tolerance above would accept up to 400 wins here; a weight of zero has to mean no win at
    // all.
    EXPECT_EQ(wins[2], 0);

    // The same seed, the same wins.
    engine::SpinWheel* other = nullptr;
    engine.build([&](engine::Scene& s) { other = &addWheel(s, wheel->pieces); });
    other->seed = 42;
    engine::SpinWheel* again = nullptr;
    engine.build([&](engine::Scene& s) { again = &addWheel(s, wheel->pieces); });
    again->seed = 42;
    // The draws of the two wheels are interleaved, so this also requires each wheel to keep its
    // own random sequence; a shared one would make them drift apart.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(other->drawWinner(), again->drawWinner());

    // Spins: the callback runs once per spin, after the ease-out, with the piece under the pointer.
    std::vector<int> ended;
    // The callback writes to a local vector by reference, so the wheel must not finish a spin
    // after this test body has ended; each round below waits its spin out.
    other->setOnSpinEnd([&](const engine::SpinWheel::Piece& p) { ended.push_back(p.amount); });
    for (int spin = 0; spin < 12; ++spin) {
        SCOPED_TRACE(spin);
        ASSERT_TRUE(other->spin());
        EXPECT_FALSE(other->spin());  // one at a time
        // Half of the three seconds: the wheel still turns and nothing has been reported for this
        // round yet.
        stepSeconds(1.5);
        EXPECT_TRUE(other->isSpinning());
        EXPECT_EQ(ended.size(), size_t(spin));
        // Now 3.5 s in all, past the end of the spin, so exactly one more report is due.
        stepSeconds(2.0);
        EXPECT_FALSE(other->isSpinning());
        ASSERT_EQ(ended.size(), size_t(spin + 1));
        EXPECT_EQ(ended.back(), other->winningAmount());
        EXPECT_EQ(other->pieceAtPointer(), other->winningIndex());
        // An idle second after the stop shows that the report isn't repeated while the wheel
        // rests.
        stepSeconds(1.0);
        EXPECT_EQ(ended.size(), size_t(spin + 1));
    }
    // One refused start in each of the 12 rounds. The exact count also means that the accepted
    // spins add no warning of their own.
    EXPECT_EQ(logs.count(Level::Warning, "SpinWheel"), 12);  // the refused second starts
}

TEST_F(RewardsTest, TheWheelPaysEachWinOnce) {
    engine::SpinWheel* wheel = nullptr;
    DemoWHEELS* w = nullptr;
    engine::Button* spin = nullptr;
    engine.build([&](engine::Scene& s) {
        // A single piece makes the win certain, so this test needs no seed and can check exact
        // sums.
        wheel = &addWheel(s, {{"100", 100, 1}});
        // addWheel has just created this canvas, so it must run first; the lookup result is
        // dereferenced without a check.
        auto& canvas = *engine.findAnywhere("Canvas");
        spin = &engine::createButton(s, canvas, "Spin", engine::UiPlace::at({0, 0}, {200, 100}, {20, 20}),
                                     "Spin");
        auto& panel = s.create("RewardPanel", &canvas);
        panel.setActive(false);
        w = &s.create("Wheels").addComponent<DemoWHEELS>();
        w->prizeWheel = wheel;
        w->uiSpinButton = spin;
        // The label is the button's child named "Text", which is why text("Text") reads the spin
        // button's caption below.
        w->uiSpinButtonText = spin->object().child("Text")->getComponent<engine::Text>();
        w->rewardText = &engine::createText(s, canvas, "Won", engine::UiPlace::at({1, 0}, {200, 80}), "");
        w->RewardPanel = &panel;
    });
    stepFrames(1);
    ASSERT_TRUE(pressButton(engine, "Spin"));
    EXPECT_EQ(text("Text"), "Spinning");
    EXPECT_FALSE(spin->interactable());
    // Slightly longer than the three-second spin, so the win has been paid by the time the sums
    // are read.
    stepSeconds(3.2);
    EXPECT_EQ(data().Coins(), 100);
    EXPECT_EQ(data().getInt("CashEarned"), 100);
    EXPECT_EQ(text("Won"), "100");
    EXPECT_TRUE(shown("RewardPanel"));
    EXPECT_EQ(text("Text"), "Spin Again");

    // The spin control does nothing now; SpinReward spins and pays only the new win.
    ASSERT_TRUE(pressButton(engine, "Spin"));
    EXPECT_FALSE(wheel->isSpinning());
    // A different amount separates paying the new win from paying the total again: 100 + 50 gives
    // 150, while adding the running total of 150 would give 250.
    wheel->pieces = {{"50", 50, 1}};
    w->SpinReward();
    stepSeconds(3.2);
    EXPECT_EQ(data().Coins(), 150);
    EXPECT_EQ(data().getInt("CashEarned"), 150);
    // ammount() is the running total, 100 + 50, and is what the "Won" text shows; DoubleReward
    // holds the latest win alone.
    EXPECT_EQ(w->ammount(), 150);
    EXPECT_EQ(w->DoubleReward, 50);
    EXPECT_EQ(text("Won"), "150");
    // Claim again: nothing is owed.
    w->claimBtn();
    EXPECT_EQ(data().Coins(), 150);
    EXPECT_EQ(data().getInt("CashEarned"), 150);
    // rewardDone pays its win the same way, without the panel.
    wheel->pieces = {{"25", 25, 1}};
    // This call starts a spin itself, so its win arrives only after the wait: 150 + 25 = 175.
    w->rewardDone();
    stepSeconds(3.2);
    EXPECT_EQ(data().Coins(), 175);
    EXPECT_EQ(data().getInt("CashEarned"), 175);
    EXPECT_EQ(text("Won"), "175");
}

// ---- the calendar ---------------------------------------------------------------------------------

struct Calendar {
    // Both pointers refer to components of the loaded "Calendar" scene and are set again by each
    // build, so read them through cal after a restart instead of keeping copies.
    DailyRewards* rewards = nullptr;
    DailyRewardsInterface* ui = nullptr;
};

// Registers the calendar as a catalogue scene, so that loading it again stands in for restarting
// the application: the components are built anew, while the stored data and the clock carry over.
class CalendarTest : public RewardsTest {
  protected:
    CalendarTest() {
        engine.catalogue().add("Calendar", [this](engine::Scene& s) { build(s); });
    }
    void build(engine::Scene& s) {
        auto& canvas = engine::createCanvas(s, "Canvas").object();
        auto& host = s.create("DailyRewards", &canvas);
        cal.rewards = &host.addComponent<DailyRewards>();
        // Day d pays d * 100, so the amount paid tells which day was claimed: day 4 gives 400.
        for (int d = 1; d <= 7; ++d) cal.rewards->rewards.push_back({"Cash", d * 100, nullptr});
        cal.ui = &host.addComponent<DailyRewardsInterface>();
        auto& window = s.create("Window", &canvas);
        // Built hidden, so a visible window in a test means that the calendar's interface opened
        // it.
        window.setActive(false);
        cal.ui->canvas = &window;
        auto place = [](float x) { return engine::UiPlace::at({0, 0}, {150, 80}, {x, 20}); };
        cal.ui->buttonClaim = &engine::createButton(s, window, "Claim", place(20), "Claim");
        cal.ui->buttonClose = &engine::createButton(s, window, "Close", place(200), "Close");
        cal.ui->textTimeDue = &engine::createText(s, window, "Due", place(400), "");
        // This countdown and the "Open" button sit on the canvas, outside the window, so they
        // don't disappear when the window closes.
        cal.ui->textTimeDueBtn = &engine::createText(s, canvas, "DueBtn", place(600), "");
        cal.ui->DailyRewardMainMenuBtn = &engine::createButton(s, canvas, "Open", place(800), "Open");
        auto& panel = s.create("RewardPanel", &canvas);
        panel.setActive(false);
        cal.ui->panelReward = &panel;
        cal.ui->textReward = &engine::createText(s, panel, "RewardText", place(1000), "");
        // Tiles are added in day order, and states() relies on it: its first letter is day 1.
        for (int d = 1; d <= 7; ++d) {
            auto& tile = s.create("Day" + std::to_string(d), &window);
            auto& t = tile.addComponent<DailyRewardUI>();
            t.colorClaim = &s.create("Claimed", &tile);
            t.colorUnclaimed = &s.create("Available", &tile);
            cal.ui->DailyRewardTiles.emplace_back(&tile);
        }
    }
    // A start of the application's menu: the calendar reads the store afresh.
    void restart() {
        // The load runs build() again. The frame after it gives the new components their start
        // before a test reads them.
        ASSERT_TRUE(engine.loadSceneNow("Calendar"));
        stepFrames(1);
    }
    // One letter per tile: A for available, C for claimed, U for any other state. With day 1
    // claimed and day 2 waiting, the result is "CAUUUUU".
    std::string states() {
        std::string out;
        for (auto& t : cal.ui->tiles())
            out += "ACU"[t->state == DailyRewardState::UNCLAIMED_AVAILABLE ? 0
                         : t->state == DailyRewardState::CLAIMED           ? 1
                                                                           : 2];
        return out;
    }
    // Writes the two keys that a real claim leaves behind, so a test can place a claim at any
    // instant. The offset only changes how the instant is written, not which instant it is.
    void storeClaim(int day, TimePoint at, int offsetMinutes = 60) {
        data().setInt("LastReward", day);
        data().setString("LastRewardTime", engine::formatRoundTrip(at, offsetMinutes));
    }
    Calendar cal;
};

TEST_F(CalendarTest, EveryRuleOfTheCalendarAndARestartAfterEach) {
    struct Case {
        const char* what;
        int lastDay;  // 0: no claim stored
        // Age of the stored claim at T0. A negative age puts the claim in the future, as after the
        // clock was set back.
        seconds since;
        int completed;
        // The day on offer, or 0 when there is nothing to claim.
        int available;
        const char* tiles;
        const char* due;  // the countdown, when nothing is available
    };
    const auto h = [](int hh, int mm = 0) { return hours(hh) + minutes(mm); };
    // The ages sit on both sides of the limits: under 24 hours the player waits, from 24 up to 48
    // the next day opens, and from 48 on the chain returns to day 1. A claim 5 hours in the future
    // would mean a 29-hour wait, but the countdown stays at 24. After day 7 the calendar is
    // complete, whatever the 24 hours would open.
    const Case cases[] = {
        {"first claim", 0, {}, 0, 1, "AUUUUUU", nullptr},
        {"23:59 after day 1", 1, h(23, 59), 0, 0, "CUUUUUU", "Come back in 00:00:59 for your next reward"},
        {"24:00 after day 1", 1, h(24), 0, 2, "CAUUUUU", nullptr},
        {"47:59 after day 3", 3, h(47, 59), 0, 4, "CCCAUUU", nullptr},
        {"48:00 after day 3: the chain starts again", 3, h(48), 0, 1, "AUUUUUU", nullptr},
        {"30 h after day 6: the last day", 6, h(30), 0, 7, "CCCCCCA", nullptr},
        {"day 7 claimed a day ago: complete", 7, h(25), 1, 0, "CCCCCCC", nullptr},
        {"the clock set back 5 h", 2, -h(5), 0, 0, "CCUUUUU", "Come back in 24:00:00 for your next reward"},
        {"the clock set forward a year", 2, h(24 * 365), 0, 1, "AUUUUUU", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store, and a claim in one case would otherwise set the starting
        // point of the next. Coins are left to add up, hence the balance taken before each claim.
        for (auto k : {"LastReward", "LastRewardTime", "DebugTime", "DailyRewardsCompleted", "UnlockedBike6"})
            data().deleteKey(k);
        // Day 0 writes nothing, which leaves both keys absent as for a new player.
        if (c.lastDay > 0) storeClaim(c.lastDay, T0 - c.since);
        const int coins = data().Coins();
        // The second pass loads the same store again, so it fails if merely opening the calendar
        // changes the stored progress.
        for (int run = 0; run < 2; ++run) {  // the same after a restart
            SCOPED_TRACE(run == 0 ? "start" : "restart");
            restart();
            EXPECT_EQ(cal.rewards->availableReward, c.available);
            EXPECT_EQ(cal.rewards->isCompleted, c.completed == 1);
            EXPECT_EQ(states(), c.tiles);
            EXPECT_EQ(shown("Window"), c.available > 0);  // pops up when a reward waits
            EXPECT_EQ(shown("Claim"), c.available > 0);
            if (c.due) {
                EXPECT_EQ(text("DueBtn"), c.due);
            }
            if (c.available > 0) {
                EXPECT_EQ(text("Due"), "You can claim your reward!");
            }
            if (c.completed) {
                EXPECT_EQ(text("Due"), "All daily rewards claimed!");
                EXPECT_EQ(text("DueBtn"), "Completed");
                EXPECT_FALSE(engine.findAnywhere("Open")->getComponent<engine::Button>()->interactable());
            }
        }
        // Waiting and completed cases end here, as they have no reward to claim.
        if (c.available == 0) continue;
        // Claim it: paid, stored with the time, and waiting a full day after a restart.
        ASSERT_TRUE(pressButton(engine, "Claim"));
        EXPECT_EQ(data().Coins(), coins + c.available * 100);
        EXPECT_EQ(text("RewardText"), "You got " + std::to_string(c.available * 100) + " Cash!");
        EXPECT_EQ(data().getInt("LastReward"), c.available);
        const std::string stored = data().getString("LastRewardTime");
        // The first 20 characters run up to the decimal point and the seven fraction digits
        // follow, so the offset starts at position 27. T0 is 12:00 UTC, written here as 13:00 with
        // +01:00.
        EXPECT_EQ(stored.substr(0, 20), "2024-03-30T13:00:00.");  // local time with its offset
        EXPECT_EQ(stored.substr(27), "+01:00");
        const auto at = engine::parseRoundTrip(stored, 0);
        ASSERT_TRUE(at);
        // The fraction of a second isn't fixed by the test, so the stored instant is compared with
        // T0 to within a second.
        EXPECT_LT(abs(*at - T0), seconds(1));
        // The restart comes a second after the claim. Setting the clock back to T0 afterwards lets
        // the next case measure its ages from the same instant.
        clock().advance(seconds(1));
        restart();
        clock().set(T0);
        EXPECT_EQ(cal.rewards->availableReward, 0);
        // Reached only by the case that starts from day 6: claiming the last day completes the
        // calendar, counts one completion and stores the bike as purchased.
        if (c.available == 7) {
            EXPECT_TRUE(cal.rewards->isCompleted);
            EXPECT_EQ(data().getInt("DailyRewardsCompleted"), 1);
            EXPECT_EQ(data().getString("UnlockedBike6"), "Purchased");
        } else {
            EXPECT_EQ(text("DueBtn"), "Come back in 23:59:59 for your next reward");
            EXPECT_EQ(data().getString("UnlockedBike6"), "");
        }
    }
}

TEST_F(CalendarTest, ClaimsCompareInstantsAcrossOffsetChangesAndAnUnreadableTimeCountsAsNone) {
    // Day 1 claimed at 13:00 local (+01:00); the clocks go forward to +02:00 overnight.
    storeClaim(1, T0 - hours(24) + minutes(1));
    // By instants the claim is 23:59 old and the player still waits. Subtracting local readings,
    // 13:01 from 14:00 the next day, would give 24:59 and open day 2 too early.
    clock().setUtcOffsetMinutes(120);
    restart();
    EXPECT_EQ(cal.rewards->availableReward, 0);
    EXPECT_EQ(text("DueBtn"), "Come back in 00:00:59 for your next reward");
    // Exactly 24 hours before T0, written as 07:00 with -05:00; the limit itself already opens day
    // 2.
    storeClaim(1, T0 - hours(24), -300);  // written in another zone: the same instant rule
    restart();
    EXPECT_EQ(cal.rewards->availableReward, 2);

    data().setString("LastRewardTime", "yesterday, around noon");
    // The stored day is perfectly readable, yet it counts for nothing without a usable time: day 1
    // is offered, not day 4.
    data().setInt("LastReward", 3);
    restart();
    EXPECT_EQ(cal.rewards->availableReward, 1);
    EXPECT_EQ(
        logs.count(Level::Warning, "[DailyRewards] LastRewardTime 'yesterday, around noon' cannot be read"),
        1);
    // Claiming replaces the unreadable text with a valid time and the old day 3 with 1, so the
    // store recovers by itself.
    ASSERT_TRUE(pressButton(engine, "Claim"));
    EXPECT_TRUE(engine::parseRoundTrip(data().getString("LastRewardTime"), 0));
    EXPECT_EQ(data().getInt("LastReward"), 1);
}

TEST_F(CalendarTest, TheDebugOffsetMovesTheClockOnAndIsKeptWithTheClaim) {
    restart();
    ASSERT_TRUE(pressButton(engine, "Claim"));
    EXPECT_EQ(cal.rewards->availableReward, 0);
    // Only the calendar's debug offset moves, by 24 hours, while the engine clock stays put. The
    // new day opens at once, without a restart.
    cal.ui->DebugAdvanceDay();
    EXPECT_EQ(cal.rewards->availableReward, 2);
    EXPECT_EQ(logs.count(Level::Info, "[DailyRewardsInterface] Debug: Advanced 1 day. DebugTime = 24:00:00"),
              1);
    ASSERT_TRUE(pressButton(engine, "Claim"));
    // The offset is stored as a whole number of hours and comes back as a duration after the
    // restart.
    EXPECT_EQ(data().getInt("DebugTime"), 24);
    EXPECT_EQ(data().getInt("LastReward"), 2);
    restart();
    EXPECT_EQ(cal.rewards->debugTime, hours(24));
    // Claim and current time must be measured with the same offset. If only the current time
    // included it, the claim would look 24 hours old and day 3 would open immediately.
    EXPECT_EQ(cal.rewards->availableReward, 0);
    // Resetting removes the stored claim and offers day 1 in the running scene, with no reload.
    cal.ui->DebugReset();
    EXPECT_EQ(cal.rewards->availableReward, 1);
    EXPECT_FALSE(data().hasKey("LastRewardTime"));
}

TEST(RoundTripText, ReadsWhatItWritesAndRefusesTheRest) {
    // 1.234567 s after T0. At -330 minutes, 12:00:01 UTC is written as 06:30:01, and the seventh
    // fraction digit is 0 because the value has only microseconds.
    const TimePoint t = T0 + microseconds(1234567);
    EXPECT_EQ(engine::formatRoundTrip(t, -330), "2024-03-30T06:30:01.2345670-05:30");
    EXPECT_EQ(engine::parseRoundTrip(engine::formatRoundTrip(t, -330), 0), t);
    // The second argument is a fallback offset: the Z in the text overrides the 60 here, while the
    // next text has no offset, so 13:00 minus 60 minutes gives 12:00 UTC.
    EXPECT_EQ(engine::parseRoundTrip("2024-03-30T12:00:00Z", 60), T0);
    EXPECT_EQ(engine::parseRoundTrip("2024-03-30T13:00:00", 60), T0);
    // Refused are an empty text, a day that doesn't exist, a space in place of the T, hour 24,
    // eight fraction digits, an offset of 15 hours and an offset without minutes.
    for (const char* bad :
         {"", "2024-02-30T12:00:00Z", "2024-03-30 12:00:00", "2024-03-30T24:00:00Z",
          "2024-03-30T12:00:00.12345678Z", "2024-03-30T12:00:00+15:00", "2024-03-30T12:00:00+01"})
        EXPECT_FALSE(engine::parseRoundTrip(bad, 0)) << bad;
}

// ---- the profile ------------------------------------------------------------------------------------

class ProfileTest : public RewardsTest {
  protected:
    // Registers a profile scene with a hidden name panel and three avatars, each with its frame.
    // The member pointers are filled on each load, so they are null before the first restart() and
    // change with every later one.
    ProfileTest() {
        engine.catalogue().add("Profile", [this](engine::Scene& s) {
            auto& canvas = engine::createCanvas(s, "Canvas").object();
            auto& panel = s.create("NamePanel", &canvas);
            panel.setActive(false);
            name = &s.create("Name", &canvas).addComponent<JN_EnterYourName>();
            name->EnterYourNamePannel = &panel;
            // The last argument limits the text to 16 characters, which the name test relies on.
            field = &engine::createTextField(s, panel, "Field", engine::UiPlace::at({0.5f, 0.5f}, {500, 90}),
                                             "", 16);
            name->EnterName = field;
            name->ShowName =
                &engine::createText(s, canvas, "Shown", engine::UiPlace::at({0, 1}, {300, 60}), "");
            name->saveButton =
                &engine::createButton(s, panel, "Save", engine::UiPlace::at({0.5f, 0}, {200, 90}), "Save");
            name->offerOnStart = true;
            auto& ava = s.create("Avatars", &canvas);
            avatars = &ava.addComponent<ZV_AvatarSystem>();
            // Objects are named from 1, matching the numbers SetAvatar takes; 0 stands for no
            // avatar. All of them are built active, so whatever hides one is the avatar component.
            for (int i = 0; i < 3; ++i) {
                avatars->AvaImages.emplace_back(&s.create("Avatar" + std::to_string(i + 1), &ava));
                avatars->box.emplace_back(&s.create("Frame" + std::to_string(i + 1), &ava));
            }
        });
    }
    void restart() {
        ASSERT_TRUE(engine.loadSceneNow("Profile"));
        stepFrames(1);
    }
    JN_EnterYourName* name = nullptr;
    engine::TextField* field = nullptr;
    ZV_AvatarSystem* avatars = nullptr;
};

TEST_F(ProfileTest, TheNameIsOfferedOnceAndKept) {
    restart();
    EXPECT_TRUE(shown("NamePanel"));
    // The mark is set when the panel is offered, before any name has been saved.
    EXPECT_EQ(data().getInt("EnterNameOnce"), 1);
    auto* save = engine.findAnywhere("Save")->getComponent<engine::Button>();
    struct Typed {
        const char* text;
        bool saves;
    };
    // The results fit a minimum of three UTF-16 units. The bicycle sign takes two, so alone it is
    // refused like "Al", and with an A before it makes three. Counting bytes would accept the sign
    // alone (four bytes); counting code points would refuse both.
    for (Typed t : {Typed{"Al", false}, Typed{"  ", false}, Typed{"\xF0\x9F\x9A\xB2", false},
                    Typed{"A\xF0\x9F\x9A\xB2", true}}) {
        field->setText(t.text);
        EXPECT_EQ(save->interactable(), t.saves) << t.text;
        EXPECT_EQ(text("Shown"), "");  // TextInput is bound by the scene, not here
    }
    field->setText("Al");
    // Called directly, past the disabled button, so Save() has to refuse the short name itself:
    // the panel stays open and no key is written.
    name->Save();
    EXPECT_TRUE(shown("NamePanel"));
    EXPECT_FALSE(data().hasKey("PlayerName"));
    field->setText("Ada Lovelace, the first courier");  // cut to the field's limit
    EXPECT_EQ(field->text(), "Ada Lovelace, th");
    name->Save();
    EXPECT_FALSE(shown("NamePanel"));
    EXPECT_EQ(data().getString("PlayerName"), "Ada Lovelace, th");
    EXPECT_EQ(text("Shown"), "Ada Lovelace, th");

    restart();
    EXPECT_FALSE(shown("NamePanel"));
    EXPECT_EQ(text("Shown"), "Ada Lovelace, th");
    EXPECT_EQ(field->text(), "Ada Lovelace, th");
    // Offered once, ever: a run that closed it without a name is not asked again.
    data().deleteKey("PlayerName");
    // Only the name was deleted. EnterNameOnce is still 1, and that alone keeps the panel closed.
    restart();
    EXPECT_FALSE(shown("NamePanel"));
}

TEST_F(ProfileTest, TheAvatarIsStoredAndShownAgainAfterARestart) {
    restart();
    EXPECT_EQ(data().getInt("SetImage"), 0);
    avatars->SetAvatar(2);
    EXPECT_EQ(data().getInt("SetImage"), 2);
    restart();
    // Exactly the second image and the second frame are visible, so restoring the choice also
    // hides the other pairs.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(shown("Avatar" + std::to_string(i)), i == 2) << i;
        EXPECT_EQ(shown("Frame" + std::to_string(i)), i == 2) << i;
    }
    avatars->SetAvatar(0);
    EXPECT_FALSE(shown("Avatar2") || shown("Frame2"));
    // With three avatars, 9 matches none. The stored number is left as it is and the images aren't
    // touched, so the first one keeps the active state it was built with.
    data().setInt("SetImage", 9);  // more than there are: ignored
    restart();
    EXPECT_EQ(data().getInt("SetImage"), 9);
    EXPECT_TRUE(shown("Avatar1"));  // as built
}

TEST_F(ProfileTest, TheNameAndAvatarScreensClickOnlyWhileAMainMenuExists) {
    restart();
    engine::AudioSource* click = nullptr;
    engine.build([&](engine::Scene& s) {
        auto& music = s.create("Music").addComponent<ZV_MangeMusic>();
        music.musicSource = click = &s.create("Click").addComponent<engine::AudioSource>();
        // One second of mono sound at 44100 samples per second.
        music.btnMusic =
            std::make_shared<engine::AudioClip>("click", 1, 44100, std::vector<float>(44100, 0.1f));
    });
    // Both calls have a working source and clip at hand, so the count of 0 comes from the absent
    // menu alone.
    avatars->SetAvatar(1);
    name->PlayAudio();
    EXPECT_EQ(click->oneShotCount(), 0u);

    engine::SceneObject* menu = nullptr;
    engine.build([&](engine::Scene& s) {
        menu = &s.create("Menu");
        menu->addComponent<ZV_GameMenu>();
    });
    avatars->SetAvatar(2);
    name->PlayAudio();
    // One click from choosing the avatar and one from PlayAudio().
    EXPECT_EQ(click->oneShotCount(), 2u);

    // The frame after destroy() lets the removal take effect. The count then stays at 2, so an
    // earlier menu must not be remembered once it is gone.
    engine.destroy(*menu);
    stepFrames(1);
    avatars->SetAvatar(1);
    EXPECT_EQ(click->oneShotCount(), 2u);
}

}  // namespace
}  // namespace courier::test
