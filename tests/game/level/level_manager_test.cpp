// The level manager: start with the chosen rider and bike, missions and the countdown, payout and
// unlocking, the two endings (only the first counts), pause, and leaving through the loading panel.
#include <set>

#include "engine/services/analytics.h"
#include "engine/storage/settings_store.h"
#include "game/contracts/level_services.h"
#include "level_fixture.h"

namespace courier::test {
namespace {

using engine::log::Level;

// Each case stores a choice, starts the level and checks which rider and bike are active. An index
// outside its list falls back to 0 with one warning per bad index, and the two choices are judged
// separately.
TEST_F(LevelTest, StartActivatesTheChosenRiderAndBikeAndFallsBackToTheFirstOnBadIndices) {
    struct Case {
        int storedPlayer, storedBike;
        int rider, bike;
        int warnings;
    };
    // With three riders and two bikes, the valid indices are 0 to 2 and 0 to 1. So {3, 1} replaces
    // only the rider, with one warning, while {-1, -4} replaces both, with two.
    const Case cases[] = {
        {1, 1, 1, 1, 0}, {2, 0, 2, 0, 0}, {3, 1, 0, 1, 1}, {-1, -4, 0, 0, 2}, {0, 2, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedPlayer << "," << c.storedBike);
        // The log carries over between cases, so it is cleared to make the warning count belong to
        // this case alone.
        logs.clear();
        data().finalPlayer(c.storedPlayer);
        data().finalBikes(c.storedBike);
        auto& m = startLevel();
        EXPECT_EQ(m.activePlayer(), c.rider);
        EXPECT_EQ(m.activeBike(), c.bike);
        // The fixture builds every rider and bike inactive, so this checks both that the chosen
        // one was switched on and that no other was.
        for (int i = 0; i < riders; ++i) EXPECT_EQ(active("Rider" + std::to_string(i)), i == c.rider);
        for (int i = 0; i < bikeCount; ++i) EXPECT_EQ(active("Bike" + std::to_string(i)), i == c.bike);
        EXPECT_EQ(logs.count(Level::Warning, "is not one of the"), c.warnings);
        // The stored choice is left alone: a scene with a longer list may still offer it.
        EXPECT_EQ(data().finalPlayer(), c.storedPlayer);
    }
}

TEST_F(LevelTest, StartRaisesTheStartEventAndRecordsTheLevelForAnalytics) {
    auto& analytics = engine::Analytics::of(engine);
    analytics.setCollectionEnabled(true);
    int started = 0;
    // The event is raised during the level's first frame, which startLevel() already runs.
    // Subscribing on its return would be too late, so the listener goes in while the scene is
    // being built.
    configure = [&](ZV_GameManger& m) { m.MissionStartEvent.subscribe([&] { ++started; }); };
    data().CurrentMission = 2;
    startLevel();
    EXPECT_EQ(started, 1);
    ASSERT_FALSE(analytics.written().empty());
    // The recorded name ends in the stored zero-based index, 2 here. The closing quote is part of
    // the search, so a longer number starting with 2 would not match.
    EXPECT_NE(analytics.written().back().find("\"MostLevelPLay2\""), std::string::npos);
}

// The scene has four missions, so 4 is the first index past the end. Unlike the rider and bike
// choice, the corrected value is written back to the stored data.
TEST_F(LevelTest, AStoredMissionOutsideTheSceneFallsBackToTheFirst) {
    for (int bad : {4, 99, -1}) {
        SCOPED_TRACE(bad);
        logs.clear();
        data().CurrentMission = bad;
        auto& m = startLevel();
        EXPECT_EQ(data().CurrentMission, 0);
        EXPECT_EQ(logs.count(Level::Warning, "ZV_GameManger: CurrentMission"), 1);
        m.EnableMissions();
        EXPECT_TRUE(active("Mission0"));
        // Mission 0 lasts 2 * 60 + 0 = 120 seconds, and the first tick, which runs inside
        // EnableMissions, has already taken one.
        EXPECT_EQ(m.MissionTime, 119.0f);
    }
}

// Calling EnableMissions again is how an order is changed: it must switch off the previous
// mission's object and cancel its countdown as well as start the new one. The log lines number
// missions from 1, while CurrentMission counts from 0.
TEST_F(LevelTest, EnableMissionsActivatesOnlyTheCurrentMissionAndStartsOrStopsTheCountdown) {
    auto& m = startLevel();
    data().CurrentMission = 0;
    m.EnableMissions();
    EXPECT_TRUE(active("Mission0"));
    EXPECT_FALSE(active("Mission1"));
    EXPECT_TRUE(active("Timer"));
    EXPECT_TRUE(m.isTimerEnabled);
    // The first tick runs at once: a two-minute mission shows 01:59 straight away.
    EXPECT_EQ(m.timeText(), "01:59");
    EXPECT_EQ(
        logs.count(Level::Info, "JN_GameManger: Timer enabled for mission 1. MissionTime: 120 seconds (2:0)"),
        1);

    // Accepting another order switches the mission and the countdown.
    data().CurrentMission = 1;
    m.EnableMissions();
    EXPECT_FALSE(active("Mission0"));
    EXPECT_TRUE(active("Mission1"));
    EXPECT_FALSE(active("Timer"));
    EXPECT_FALSE(m.isTimerEnabled);
    EXPECT_EQ(m.MissionTime, 0.0f);
    // Clearing the flag is not enough on its own; the scheduled tick has to be gone too.
    EXPECT_FALSE(m.hasPendingCall("GameTimer"));
    EXPECT_EQ(logs.count(Level::Info, "JN_GameManger: Timer disabled for mission 2 (not time-based)"), 1);
    // Longer than the 120 seconds of mission 0, so a countdown left over from it would have run
    // out and failed the level by now.
    stepSeconds(200);
    EXPECT_EQ(m.ending(), LevelEnding::None);
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

// The order leaves 119 on the clock. After 118.5 seconds 118 ticks have passed and 1 is left; the
// tick at 119 seconds reaches zero, raises the event and shows the banner. The panel replaces the
// banner a second later, and only then does time stop.
TEST_F(LevelTest, CountdownReachingZeroOpensTheFailurePanelExactlyOnce) {
    auto& m = startLevel();
    int lost = 0;
    m.MissionLoseEvent.subscribe([&] { ++lost; });
    m.EnableMissions();
    stepSeconds(118.5);
    EXPECT_EQ(m.timeText(), "00:01");
    EXPECT_EQ(lost, 0);
    stepSeconds(1);  // 119 s after the order: the tick that reaches zero
    EXPECT_EQ(m.timeText(), "00:00");
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(active("MissionLoseText"));
    EXPECT_FALSE(active("MissionLose"));
    stepSeconds(1);  // the banner's second
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_FALSE(active("MissionLoseText"));
    EXPECT_TRUE(active("MissionLose"));
    engine.setTimeScale(1.0f);  // even with time running on, nothing fails again
    stepSeconds(10);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(opened("MissionLose"), 1);
    EXPECT_EQ(opened("MissionLoseText"), 1);
    // The countdown went one tick past zero and ended there. Had it kept running, ten more seconds
    // would have taken it far lower.
    EXPECT_EQ(m.MissionTime, -1.0f);
}

// Covers two ways for a countdown to begin: from a mission's own length through EnableMissions, or
// already enabled in the scene with a given time, which the level's start picks up.
TEST_F(LevelTest, CountdownEdgeCases) {
    struct Case {
        int mission;
        float startTime;  // -1: as the mission gives it
        double after;
        const char* shown;
        bool failed;
        bool red;
    };
    const Case cases[] = {
        {2, -1, 0.0, "00:00", true, false},     // one second long: fails on the first tick
        {3, -1, 30.0, "00:-01", false, false},  // zero long: the first tick passes zero, never fails
        {0, 17, 0.0, "00:16", false, false},    // 16 left is not red yet
        {0, 17, 1.0, "00:15", false, true},     // 15 left turns red
        {0, 17, 14.5, "00:02", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission << " after " << c.after);
        data().CurrentMission = c.mission;
        if (c.startTime >= 0) {
            // The scene's own countdown from level start, as isTimerEnabled configures it.
            const float t = c.startTime;
            // t is captured by value because configure is called by the scene load below, after
            // the block that declares t has ended.
            configure = [t](ZV_GameManger& mm) {
                mm.isTimerEnabled = true;
                mm.MissionTime = t;
            };
        } else {
            // Drops any countdown set by another case, so the cases do not depend on their order.
            configure = nullptr;
        }
        // The engine is shared by the cases, so time is set running again whatever the last one
        // left behind.
        engine.setTimeScale(1.0f);
        engine.loadSceneNow("ZV_PlayGame");
        auto& m = *ZV_GameManger::instance;
        if (c.startTime < 0) {
            stepFrames(1);
            m.EnableMissions();
        } else {
            stepFrames(1);  // the start runs the first tick
        }
        // For the last case, 17 becomes 16 on the starting tick and 14 more ticks fit into 14.5
        // seconds, which leaves 00:02.
        stepSeconds(c.after);
        EXPECT_EQ(m.timeText(), c.shown);
        EXPECT_EQ(m.ending() == LevelEnding::Failure, c.failed);
        EXPECT_EQ(m.timerRed(), c.red);
    }
}

TEST_F(LevelTest, TimerPausedFreezesTheCountdown) {
    auto& m = startLevel();
    m.EnableMissions();
    m.TimerPaused = true;
    // More than the 119 seconds left, so a countdown that ignored the flag would have failed the
    // level. Once released it goes on from the held value and does not catch up on the time
    // missed.
    stepSeconds(130);
    EXPECT_EQ(m.timeText(), "01:59");
    EXPECT_EQ(m.ending(), LevelEnding::None);
    m.TimerPaused = false;
    stepSeconds(1);
    EXPECT_EQ(m.timeText(), "01:58");
}

// The unlocked value counts open missions, so the highest open index is one less. Finishing that
// mission opens one more, and finishing an older one leaves the count alone. The payout is the
// coin reward plus the timer reward, 100 + 50 for mission 0.
TEST_F(LevelTest, SuccessPaysUnlocksAndOpensThePanelWithTimeStopped) {
    struct Case {
        const char* what;
        int unlocked, current, canPlay;
        int unlockedAfter, paid;
        bool rewardShown;
    };
    // After the last mission the count goes from 4 to 5, one beyond the mission count, and a
    // repeat leaves it at 5. In the final row the scene allows one mission while two are already
    // open, so the count stays at 2.
    const Case cases[] = {
        {"highest unlocked", 1, 0, 4, 2, 150, true},
        {"an older mission", 3, 0, 4, 3, 150, true},
        {"untimed, highest", 2, 1, 4, 3, 80, true},
        {"the last mission", 4, 3, 4, 5, 0, false},
        {"the last, already past it", 5, 3, 4, 5, 0, false},
        {"highest, but the scene allows fewer", 2, 1, 1, 2, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data().Mission(c.unlocked);
        // Starting from 1000 tells a payout that is added from one that overwrites the balance.
        data().Coins(1000);
        data().CurrentMission = c.current;
        // Read while the scene is being built, so it has to be set before startLevel().
        missionCanPlay = c.canPlay;
        engine.setTimeScale(1.0f);
        auto& m = startLevel();
        int accomplished = 0;
        m.MissionAccomplishEvent.subscribe([&] { ++accomplished; });
        m.EnableMissions();
        m.MissionAccomplishd();  // no delivery controller: success at once
        EXPECT_EQ(data().Coins(), 1000 + c.paid);
        EXPECT_EQ(data().Mission(), c.unlockedAfter);
        EXPECT_EQ(accomplished, 1);
        EXPECT_TRUE(active("MissionAccomplishText"));
        EXPECT_EQ(active("RewardCoins"), c.rewardShown);
        EXPECT_EQ(active("DoubleYourReward"), c.rewardShown);
        EXPECT_FALSE(m.isTimerEnabled);  // the countdown ends with the delivery
        EXPECT_FALSE(m.hasPendingCall("GameTimer"));
        // Just past the banner's one second, after which the panel opens and time stops.
        stepSeconds(1.1);
        EXPECT_EQ(engine.timeScale(), 0.0f);
        EXPECT_FALSE(active("MissionAccomplishText"));
        EXPECT_TRUE(active("MissionAccomplish"));
    }
}

// The reward line depends on the amount, while the double offer depends on the mission being
// marked as rewarded, which mission 1 still is. The setup is changed before the level starts
// because the manager receives a copy of it.
TEST_F(LevelTest, ARewardedMissionWithNoCoinsHidesTheRewardButKeepsTheDoubleOffer) {
    missions[1].coinReward = 0;
    data().CurrentMission = 1;
    auto& m = startLevel();
    m.ShowMissionAccomplishUI();
    EXPECT_EQ(data().Coins(), 0);
    EXPECT_FALSE(active("RewardCoins"));
    EXPECT_TRUE(active("DoubleYourReward"));
}

// Success pays 100 + 50 = 150. Doubling adds the coin reward of 100 again but not the timer bonus,
// giving 250, and raises the mission's stored reward to 200 so that the figure matches what was
// paid.
TEST_F(LevelTest, DoublingTheRewardPaysTheCoinRewardOnceMore) {
    auto& m = startLevel();
    int cashEvents = 0;
    JN_HiddenData::allCashUpdate.subscribe([&] { ++cashEvents; });
    m.ShowMissionAccomplishUI();
    EXPECT_EQ(data().Coins(), 150);
    EXPECT_EQ(cashEvents, 2);  // coin reward and timer bonus are two writes
    WatchedVideos ads;
    Ads::provide(&ads);
    m.doubleTheReward();
    Ads::withdraw(&ads);
    EXPECT_EQ(ads.rewardedShown, 1);
    EXPECT_EQ(data().Coins(), 250);
    EXPECT_EQ(m.Missions[0].coinReward, 200);
    EXPECT_FALSE(active("DoubleYourReward"));
    // The event belongs to the class and outlives the test, while its listener holds a reference
    // to a local counter. It has to be cleared before that counter goes away.
    JN_HiddenData::allCashUpdate.clear();
}

TEST_F(LevelTest, PayoutAndDoublingStopAtTheCashBoundInsteadOfWrapping) {
    const int max = JN_HiddenData::kMaxCoins;
    // Written straight to the store, past the Coins setter, so the balance starts at the largest
    // int. Adding the 150 of mission 0 to it without a bound would overflow.
    engine.settings().setInt("coins", 2147483647);
    auto& m = startLevel();
    m.ShowMissionAccomplishUI();
    EXPECT_EQ(data().Coins(), max);
    // A reward so large that doubling it would wrap.
    data().Coins(max - 60);
    // Twice this is 4,000,000,000, more than an int can hold, so the sum has to be bounded before
    // it is stored. Both the mission's reward and the balance end at the maximum.
    m.Missions[0].coinReward = 2000000000;
    WatchedVideos ads;
    Ads::provide(&ads);
    m.doubleTheReward();
    Ads::withdraw(&ads);
    EXPECT_EQ(ads.rewardedShown, 1);
    EXPECT_EQ(m.Missions[0].coinReward, max);
    EXPECT_EQ(data().Coins(), max);
}

// ---- one ending per level ----------------------------------------------------------------------

// A delivery controller whose finish cutscene the test ends by hand.
struct FinishCutscene : MissionFinishRequests {
    ZV_GameManger* waiting = nullptr;
    // Only remembers the manager and returns, which leaves the success pending. The test finishes
    // the cutscene by calling ShowMissionAccomplishUI on waiting when it chooses.
    void PlayFinishCutsceneBeforeMissionComplete(ZV_GameManger& m) override { waiting = &m; }
};

// A delivery settles the ending as soon as MissionAccomplishd is called, even though its panel and
// payout wait for the cutscene. Later failures are ignored, and after a failure a delivery neither
// pays nor unlocks.
TEST_F(LevelTest, TheFirstEndingWins) {
    FinishCutscene cutscene;
    MissionFinish::provide(&cutscene);
    struct Case {
        const char* what;
        std::function<void(ZV_GameManger&)> play;
        LevelEnding ending;
        int paid;
    };
    const Case cases[] = {
        {"a hazard during the finish cutscene",
         [&, this](ZV_GameManger& m) {
             m.MissionAccomplishd();
             stepSeconds(2);
             m.LevelFail();
             cutscene.waiting->ShowMissionAccomplishUI();
         },
         LevelEnding::Success, 150},
        {"the countdown running out during the finish cutscene",
         [&, this](ZV_GameManger& m) {
             // Three seconds are left and ten go by, so the level would be lost here if the
             // countdown still ran during the cutscene.
             m.MissionTime = 3;
             m.MissionAccomplishd();
             stepSeconds(10);
             cutscene.waiting->ShowMissionAccomplishUI();
         },
         LevelEnding::Success, 150},
        {"a hazard just before the success panel",
         [&, this](ZV_GameManger& m) {
             m.MissionAccomplishd();
             cutscene.waiting->ShowMissionAccomplishUI();
             // Half a second falls within the banner's second: success is already shown, but its
             // panel is not open yet.
             stepSeconds(0.5);
             m.LevelFail();
         },
         LevelEnding::Success, 150},
        {"a delivery after a hazard",
         [&, this](ZV_GameManger& m) {
             m.LevelFail();
             stepSeconds(0.5);
             m.MissionAccomplishd();
             // Called on m and not on cutscene.waiting, which may still be null because the
             // delivery came after the failure.
             m.ShowMissionAccomplishUI();
         },
         LevelEnding::Failure, 0},
        {"a second success",
         [&](ZV_GameManger& m) {
             m.MissionAccomplishd();
             cutscene.waiting->ShowMissionAccomplishUI();
             m.ShowMissionAccomplishUI();
             m.MissionAccomplishd();
         },
         LevelEnding::Success, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data().Coins(0);
        data().Mission(1);
        // The previous case's manager went away with its scene, so the old pointer must not be
        // carried over.
        cutscene.waiting = nullptr;
        engine.setTimeScale(1.0f);
        auto& m = startLevel();
        int lost = 0, won = 0;
        m.MissionLoseEvent.subscribe([&] { ++lost; });
        m.MissionAccomplishEvent.subscribe([&] { ++won; });
        m.EnableMissions();
        c.play(m);
        // Long enough for the banner to give way to its panel, and for a wrongly accepted second
        // ending to show up in the counts below.
        stepSeconds(3);
        EXPECT_EQ(m.ending(), c.ending);
        const bool success = c.ending == LevelEnding::Success;
        EXPECT_EQ(won, success ? 1 : 0);
        EXPECT_EQ(lost, success ? 0 : 1);
        // These count openings, not whether a panel is open now, so a panel shown twice would be
        // caught as well.
        EXPECT_EQ(opened("MissionAccomplish"), success ? 1 : 0);
        EXPECT_EQ(opened("MissionLose"), success ? 0 : 1);
        EXPECT_EQ(opened("MissionLoseText"), success ? 0 : 1);
        EXPECT_EQ(data().Coins(), c.paid);
        EXPECT_EQ(data().Mission(), success ? 2 : 1);
        EXPECT_EQ(engine.timeScale(), 0.0f);
    }
    MissionFinish::withdraw(&cutscene);
}

// ---- pause and leaving -------------------------------------------------------------------------

TEST_F(LevelTest, PauseStopsTimeAndTheCountdownAndResumeRestoresThem) {
    auto& m = startLevel();
    m.EnableMissions();
    m.gamePause();
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_TRUE(active("PauseMenu"));
    stepSeconds(30);
    EXPECT_EQ(m.timeText(), "01:59");
    m.resume();
    EXPECT_EQ(engine.timeScale(), 1.0f);
    EXPECT_FALSE(active("PauseMenu"));
    stepSeconds(2.5);
    EXPECT_EQ(m.timeText(), "01:57");
    m.gamePause();
    // Sets time running again by itself, without going through resume().
    m.TimeScale();
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST(NextMission, FollowsTheUnlockedOrderAndNeverOpensALockedMission) {
    struct Case {
        int current, unlocked, canPlay, expected;
    };
    // current is a zero-based index and unlocked is a count, so an index is open when it is below
    // unlocked. From 0 with 2 open, 1 is allowed; from 1 with 2 open, 2 is locked and 1 is played
    // again; from 3 with 3 open, the highest open index is 2.
    const Case cases[] = {
        {0, 2, 12, 1},                 // after completing the highest: the newly opened one
        {4, 9, 12, 5},                 // an older mission: the following one
        {1, 2, 12, 1},                 // failed the highest: the following one is locked, replay it
        {3, 3, 12, 2},                 // started past the open ones: go back to the highest open
        {0, 1, 12, 0},  {0, 1, 1, 0},  // a single mission
        {11, 1, 12, 0},                // the last mission reached directly with one open: only 0 can be drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << "," << c.unlocked << "," << c.canPlay);
        EXPECT_EQ(ZV_GameManger::nextMissionIndex(c.current, c.unlocked, c.canPlay), c.expected);
    }
}

TEST(NextMission, DrawsRandomlyBelowTheLastOnceEverythingIsOpenOrTheLastWasPlayed) {
    engine::Engine engine;  // the random sequence is the engine's
    struct Case {
        int current, unlocked, canPlay, highest;
    };
    // Twelve missions have indices 0 to 11, and the draw leaves out the last, so 10 is the highest
    // result. With only five open the range shrinks to 0 to 4.
    const Case cases[] = {
        {11, 13, 12, 10},  // after the last mission
        {5, 12, 12, 10},   // every mission open
        {11, 5, 12, 4},    // the last reached directly: drawn from the open ones only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << "," << c.unlocked);
        LevelRandom::seed(3);
        std::vector<int> first;
        std::set<int> seen;
        // Enough draws that each of at most eleven values is practically certain to appear, and
        // the fixed seed makes the outcome the same on each run.
        for (int i = 0; i < 400; ++i) {
            int n = ZV_GameManger::nextMissionIndex(c.current, c.unlocked, c.canPlay);
            first.push_back(n);
            seen.insert(n);
        }
        EXPECT_EQ(*seen.begin(), 0);
        EXPECT_EQ(*seen.rbegin(), c.highest);
        // Together with the lowest and highest values, the number of distinct ones shows that no
        // index in between is left out.
        EXPECT_EQ(int(seen.size()), c.highest + 1);
        LevelRandom::seed(3);  // the same seed draws the same missions
        for (int expected : first)
            EXPECT_EQ(ZV_GameManger::nextMissionIndex(c.current, c.unlocked, c.canPlay), expected);
    }
}

TEST_F(LevelTest, NextFromEitherPanelShowsTheLoadingPanelThenReloadsTheLevelWithTimeRunning) {
    struct Case {
        bool fail;
        int unlocked, expected;
    };
    // A success with one mission open first unlocks the second, so Next goes to 1. A failure
    // unlocks nothing: with one open mission 0 is replayed, with three open the following mission
    // is allowed.
    const Case cases[] = {{false, 1, 1}, {true, 1, 0}, {true, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fail ? "failure" : "success") << " with " << c.unlocked);
        data().Mission(c.unlocked);
        data().CurrentMission = 0;
        engine.setTimeScale(1.0f);
        auto& m = startLevel();
        // The reload destroys this manager and leaves m dangling. The Ref turns empty instead,
        // which is what the check after the load relies on.
        engine::Ref<ZV_GameManger> first(&m);
        m.EnableMissions();
        if (c.fail)
            m.LevelFail();
        else
            m.MissionAccomplishd();
        stepSeconds(1.5);
        ASSERT_EQ(engine.timeScale(), 0.0f);
        // builds[5] counts how often the play scene was built and keeps growing across the cases,
        // so the checks compare against its value here.
        const int builtBefore = builds[5];
        m.NextBtn();
        // A second press that was acted on would move the mission on again or queue another load;
        // the expected index and the single build below rule out both.
        m.NextBtn();  // a second press changes nothing
        EXPECT_EQ(engine.timeScale(), 1.0f);
        EXPECT_EQ(data().CurrentMission, c.expected);
        EXPECT_TRUE(active("LoadingScreen"));
        // The loading panel stays for about seven seconds: nothing has been built at 6.9, and the
        // scene has been built once by 7.1.
        stepSeconds(6.9);
        EXPECT_EQ(builds[5], builtBefore);
        stepSeconds(0.2);
        EXPECT_EQ(builds[5], builtBefore + 1);
        EXPECT_FALSE(first);
        ASSERT_TRUE(ZV_GameManger::instance);
        EXPECT_EQ(engine.timeScale(), 1.0f);
        EXPECT_EQ(data().CurrentMission, c.expected);
    }
}

// All four missions are open, so mission 2 is a valid one to keep. Restart is pressed from the
// pause panel, so it has to set time running again as well as reload.
TEST_F(LevelTest, RestartReplaysTheSameMissionAndMenuGoesBackToTheMenuScene) {
    data().Mission(4);
    data().CurrentMission = 2;
    auto& m = startLevel();
    m.gamePause();
    m.restart();
    EXPECT_EQ(engine.timeScale(), 1.0f);
    stepSeconds(7.1);
    // One build from startLevel() and one from the restart.
    EXPECT_EQ(builds[5], 2);
    EXPECT_EQ(data().CurrentMission, 2);

    // Reached through instance because m referred to the manager that the restart destroyed.
    ZV_GameManger::instance->Go_GameMenu();
    EXPECT_TRUE(active("LoadingScreen"));
    stepSeconds(7.1);
    EXPECT_EQ(engine.activeScene().name(), "ZV_GameMenu");
    EXPECT_FALSE(ZV_GameManger::instance);
    EXPECT_EQ(data().CurrentMission, 2);
}

}  // namespace
}  // namespace courier::test
