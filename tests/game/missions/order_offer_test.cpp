// The order offer: when it comes, its two countdowns, accept, reject, expiry and the no-order
// block.
#include <set>

#include "mission_fixture.h"

namespace courier::test {
namespace {

using Offer = MissionTest;

TEST_F(Offer, ComesOnlyWhileRidingTwoSecondsAfterGettingOnAndCountsDownFromFifteen) {
    // Far longer than the 2 s delay, so on foot the delay must not even be running.
    stepSeconds(10.0);
    EXPECT_FALSE(buttonShown());
    EXPECT_FALSE(noOrderButton->object().activeSelf());

    getOn();
    const double onAt = now();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    EXPECT_NEAR(now() - onAt, 2.0, 0.05);
    std::vector<std::string> labels;
    // The loop ends when the countdown hides the button. Noting a label only when it changes
    // reduces some 15 s of frames to sixteen entries, 15 down to 0, and a skipped or repeated
    // number would break the match.
    while (buttonShown()) {
        if (labels.empty() || labels.back() != orderTimer->text) labels.push_back(orderTimer->text);
        stepFrames(1);
    }
    const std::vector<std::string> expected = {"15", "14", "13", "12", "11", "10", "9", "8",
                                               "7",  "6",  "5",  "4",  "3",  "2",  "1", "0"};
    EXPECT_EQ(labels, expected);
}

TEST_F(Offer, AnExpiredOrderStartsTheCooldown) {
    getOn();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    // One second more than the 15 s the button counts.
    ASSERT_TRUE(stepUntil([&] { return !buttonShown(); }, 16.0));
    const double expiredAt = now();
    EXPECT_FALSE(mission->offersAllowed());
    EXPECT_EQ(state(), State::None);
    // 40 s of cooldown, then up to one check interval and the 2 s delay.
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 45.0));
    // 40 s of cooldown plus the 2 s delay give the lower bound; the extra 0.6 s leaves room for
    // the wait until the next offer check.
    EXPECT_GE(now() - expiredAt, 42.0);
    EXPECT_LE(now() - expiredAt, 42.6);
}

TEST_F(Offer, TheCooldownCountsGameTimeWhileTheCountdownsCountRealTime) {
    getOn();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    // Game time stands still from here, and now() with it, while the stepped frames still pass in
    // real time.
    engine.setTimeScale(0.0f);
    stepSeconds(15.5);
    EXPECT_FALSE(buttonShown());  // the button's countdown ran on real time
    stepSeconds(60.0);
    EXPECT_FLOAT_EQ(mission->cooldownLeft(), 40.0f);  // the cooldown did not move
    engine.setTimeScale(1.0f);
}

TEST_F(Offer, TappingTheButtonContinuesItsCountdownOnThePanel) {
    getOn();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    // A broken value makes the rounding visible: just under 9.3 s must read as 10 on the panel, so
    // labels round up.
    ASSERT_TRUE(stepUntil([&] { return mission->orderButtonTimeLeft() <= 9.3f; }, 10.0));
    const float left = mission->orderButtonTimeLeft();
    orderButton->click();
    EXPECT_FALSE(buttonShown());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(state(), State::WaitingForAcceptance);
    EXPECT_EQ(panelCountdown->text, "10");
    // Opening the panel already takes one frame off the remaining time, although no frame is
    // stepped between the click and this check.
    EXPECT_NEAR(mission->orderPanelTimeLeft(), left - frameDelta, 1e-4);
    EXPECT_EQ(title->text, "Parcel 0");
    EXPECT_EQ(description->text, "To the corner shop");
    // Each order shows its picture (a parcel, with a clock for a timed job).
    EXPECT_TRUE(picture->object().activeSelf());
    EXPECT_NE(picture->sprite, nullptr);
    // The panel runs out too, with the cooldown after it.
    ASSERT_TRUE(stepUntil([&] { return !panelShown(); }, 10.0));
    EXPECT_EQ(state(), State::None);
    EXPECT_FLOAT_EQ(mission->cooldownLeft(), 40.0f);
}

TEST_F(Offer, RejectingStartsTheCooldownAndTheButtonStaysAway) {
    getOn();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    orderButton->click();
    reject->click();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(state(), State::None);
    // One second short of the 40 s cooldown; the 5 s wait below then covers its end, the next
    // check and the offer delay.
    stepSeconds(39.0);
    EXPECT_FALSE(buttonShown());
    EXPECT_FALSE(panelShown());
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
}

TEST_F(Offer, TheButtonNeverComesBackOverAnOpenPanel) {
    // Offer checks while the first delay runs leave further delayed offers waiting; one of them
    // ends after the panel has been opened.
    getOn();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    orderButton->click();
    // Longer than the 2 s offer delay, so any delayed offer still waiting when the panel opened
    // has run out by now.
    stepSeconds(4.0);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(buttonShown());
    EXPECT_FALSE(mission->missionButtonShown());
    // 15 minus 4 leaves about 11; a countdown restarted one second after the opening would still
    // have about 12.
    EXPECT_LT(mission->orderPanelTimeLeft(), 11.5f);  // still the first countdown
}

TEST_F(Offer, TheNoOrderPanelBlocksOffersAndGivesWayToADirectlyOpenedOrder) {
    getOn();
    // This button appears within a second of getting on, before the 2 s offer delay is over, so
    // the click comes ahead of the first offer and has to hold it back.
    ASSERT_TRUE(stepUntil([&] { return noOrderButton->object().activeSelf(); }, 1.0));
    noOrderButton->click();
    const double blockedAt = now();
    EXPECT_TRUE(noOrderPanel->activeSelf());
    EXPECT_EQ(noOrderText->text, "No current order is in progress");
    EXPECT_TRUE(logs.contains("No order button clicked - blocking missions for 15 seconds"));
    // The no-order panel is left open, and in that case the offer skips the button and opens the
    // mission panel directly.
    ASSERT_TRUE(stepUntil([&] { return panelShown(); }, 20.0));
    // After the 15 s block, within a check interval and the offer delay.
    EXPECT_GE(now() - blockedAt, 15.0);
    EXPECT_LE(now() - blockedAt, 17.6);
    EXPECT_FALSE(noOrderPanel->activeSelf());
    EXPECT_FALSE(buttonShown());
    // True although the button object is hidden: an order opened directly still counts as having
    // its button shown, unlike one opened by tapping, where this is false.
    EXPECT_TRUE(mission->missionButtonShown());
    EXPECT_EQ(panelCountdown->text, "15");
    EXPECT_TRUE(logs.contains("automatically opened mission panel"));

    // Rejecting it brings the counting order button back; when that runs out, the cooldown.
    stepSeconds(3.0);
    reject->click();
    EXPECT_TRUE(buttonShown());
    EXPECT_TRUE(logs.contains("Mission panel rejected - showing mission timer button again"));
    // 15 minus the 3 s spent on the panel. The button carries the same countdown on, and the
    // cooldown starts only when that runs out, not at the rejection.
    EXPECT_NEAR(mission->orderButtonTimeLeft(), 12.0f, 0.1f);
    ASSERT_TRUE(stepUntil([&] { return !buttonShown(); }, 13.0));
    EXPECT_FLOAT_EQ(mission->cooldownLeft(), 40.0f);
}

TEST_F(Offer, ClosingTheNoOrderPanelEarlyGivesTheOrdinaryButtonAfterTheBlock) {
    getOn();
    ASSERT_TRUE(stepUntil([&] { return noOrderButton->object().activeSelf(); }, 1.0));
    noOrderButton->click();
    const double blockedAt = now();
    stepSeconds(3.0);
    // Closing the panel does not shorten the block: 15 s from the click plus the 2 s delay give 17
    // s, and the offer comes as the ordinary button.
    noOrderPanel->setActive(false);
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 20.0));
    EXPECT_GE(now() - blockedAt, 17.0);
    EXPECT_LE(now() - blockedAt, 17.6);
    EXPECT_FALSE(panelShown());
}

TEST_F(Offer, AnOfferWaitsForBothTheCooldownAndTheNoOrderBlock) {
    getOn();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    orderButton->click();
    reject->click();
    const double rejectedAt = now();
    // The no-order block starts during the cooldown and ends long before it.
    ASSERT_TRUE(stepUntil([&] { return noOrderButton->object().activeSelf(); }, 1.0));
    noOrderButton->click();
    // The block is over after 15 s, but the rejection was at most 39 s ago, so the 40 s cooldown
    // must still hold the offer back.
    stepSeconds(38.0);
    EXPECT_FALSE(buttonShown());
    EXPECT_FALSE(panelShown());
    // Either form counts, because the no-order panel was left open and the offer may open the
    // mission panel directly.
    ASSERT_TRUE(stepUntil([&] { return buttonShown() || panelShown(); }, 6.0));
    EXPECT_GE(now() - rejectedAt, 40.0);
}

TEST_F(Offer, GettingOffClosesThePanelWithoutACooldown) {
    getOn();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    orderButton->click();
    getOff();
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(buttonShown());
    EXPECT_FALSE(noOrderButton->object().activeSelf());
    EXPECT_TRUE(mission->offersAllowed());
    // Getting off leaves the state as it was, so WaitingForAcceptance does not prove that a panel
    // is open, and it must not stop the next offer.
    EXPECT_EQ(state(), State::WaitingForAcceptance);
    stepSeconds(5.0);
    EXPECT_FALSE(buttonShown());
    getOn();
    const double onAt = now();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    // The full 2 s delay starts afresh on getting on again, with no cooldown before it.
    EXPECT_NEAR(now() - onAt, 2.0, 0.05);
}

TEST_F(Offer, AcceptingHidesTheOfferAndActivatesTheMissionThroughTheLevelManager) {
    // Indexes count from zero, so this selects the record titled Parcel 2 and the third mission
    // root.
    JN_HiddenData::instance.CurrentMission = 2;
    getOn();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    orderButton->click();
    EXPECT_EQ(title->text, "Parcel 2");
    accept->click();
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(buttonShown());
    EXPECT_FALSE(noOrderButton->object().activeSelf());
    EXPECT_TRUE(mission->IsMissionActive());
    EXPECT_EQ(state(), State::MissionAccepted);
    EXPECT_TRUE(missionRoots[2]->activeSelf());
    EXPECT_FALSE(missionRoots[0]->activeSelf());
    // No offer while the mission runs.
    stepSeconds(5.0);
    EXPECT_FALSE(buttonShown());
    EXPECT_FALSE(noOrderButton->object().activeSelf());
}

class TestModeOffer : public MissionTest {
    void SetUp() override {
        configure = [this](engine::Scene&) {
            mission->useTestMission = true;
            // Differs from the stored mission 3 used below, so the titles and roots show which of
            // the two was followed.
            mission->testMissionIndex = 1;
        };
        MissionTest::SetUp();
    }
};

TEST_F(TestModeOffer, UsesTheTestRecordAndLeavesTheStoredMissionAlone) {
    JN_HiddenData::instance.CurrentMission = 3;
    getOn();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    orderButton->click();
    EXPECT_EQ(title->text, "Mission 2");                 // record 1 has an empty title
    EXPECT_EQ(description->text, "Deliver the parcel");  // and no description
    accept->click();
    EXPECT_TRUE(missionRoots[1]->activeSelf());
    EXPECT_FALSE(missionRoots[3]->activeSelf());
    // Accepting changes the stored mission for a moment and puts it back, as the restore message
    // below shows; the value must be 3 again once the click returns.
    EXPECT_EQ(JN_HiddenData::instance.CurrentMission, 3);
    EXPECT_TRUE(logs.contains("MissionSystem: Restored JN_HiddenData.instance.CurrentMission to: 3"));
}

TEST_F(Offer, AMissingRecordOpensAnUnchangedPanelAndAcceptingRunsNoSequence) {
    // Leaves records 0 and 1, so the stored index 3 has no flow record although the manager still
    // holds four missions.
    mission->missionFlowData.resize(2);
    JN_HiddenData::instance.CurrentMission = 3;
    title->text = "unchanged";
    getOn();
    ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
    orderButton->click();
    EXPECT_EQ(title->text, "unchanged");
    EXPECT_TRUE(logs.contains("MissionSystem: Invalid mission index! Index: 3, Array Length: 2"));
    accept->click();
    stepSeconds(10.0);
    // The mission counts as active and stays in MissionAccepted: without a record no loading
    // begins and no later state follows.
    EXPECT_TRUE(mission->IsMissionActive());
    EXPECT_EQ(state(), State::MissionAccepted);
    EXPECT_TRUE(logs.contains("MissionSystem: No mission flow data found for current mission!"));
    EXPECT_FALSE(loadingPanel->activeSelf());
}

class MismatchedRecords : public MissionTest {
    void SetUp() override {
        // Takes one of four records away during the build, so the controller meets the mismatch of
        // 3 against 4 in its first frame.
        configure = [this](engine::Scene&) { mission->missionFlowData.pop_back(); };
        MissionTest::SetUp();
    }
};

TEST_F(MismatchedRecords, WarnsOnce) {
    // Counts the message instead of just looking for it, so a repeated warning fails as well.
    EXPECT_EQ(logs.count("MissionSystem: missionFlowData array size (3) doesn't match JN_GameManger.Missions "
                         "array size (4). "
                         "Please set missionFlowData array size to 4 in Inspector!"),
              1);
}

}  // namespace
}  // namespace courier::test
