// Pickup, stowing, delivery and completion, through the level manager.
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/character/character_mover.h"
#include "game/contracts/scene_names.h"
#include "game/missions/glow_controller.h"
#include "mission_fixture.h"

namespace courier::test {
namespace {

// The bag on the parked bike: closed, then opening (a two-second clip) on "OpenBox", then open.
std::shared_ptr<engine::AnimatorController> bagController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->addTrigger("OpenBox");
    c->addTrigger("Open");
    c->addState("Closed");
    c->addState("OpenBox", std::make_shared<engine::AnimationClip>("OpenBox", 2.0f));
    c->addState("Open");
    // A transition from any state means the trigger opens the bag whatever state the controller is
    // in, so a test needs no preparatory step to reach the clip.
    c->addAnyStateTransition("OpenBox").onTrigger("OpenBox");
    // The exit time is a fraction of the clip, not seconds: 1.0 lets all two seconds of "OpenBox"
    // run before the state becomes "Open".
    c->addTransition("OpenBox", "Open").afterExitTime(1.0f);
    return c;
}

// Each test drives a mission by calling the handlers of its on-screen controls and moving the bike
// or player directly, then stepping the simulated time. The helpers leave the mission at known
// points: collectAndStow ends in DrivingToDelivery with the player on foot, and rideToCustomer
// ends with the parcel out and only the walk to the final point left.
class Parcels : public MissionTest {
  protected:
    void SetUp() override {
        // The hook is assigned before MissionTest::SetUp is called. The pointers it fills are null
        // until it has run, so only code after the base set-up may use them.
        configure = [this](engine::Scene& s) {
            // Content fitted the parcel box of the parked bike as its bag; it opens in two seconds
            // here.
            bag = &dummy->transform().findDeep("ParcelBox")->object();
            bagAnimator = bag->getComponent<engine::Animator>();
            bagAnimator->setController(bagController());
            // The parcel content put in the rider's hand.
            carried = s.findAnywhere("CarriedParcel", true);
            carried->transform().setLocalPosition({0.0f, 1.0f, 0.4f});
        };
        MissionTest::SetUp();
    }

    glm::vec3 point(const engine::Ref<engine::SceneObject>& p) const { return p->transform().position(); }
    // Teleports the player and runs one frame, so that the mission has had an update with the
    // player at the new place before the caller checks anything.
    void walkTo(glm::vec3 p) {
        player->getComponent<engine::CharacterMover>()->teleport(p, 0.0f);
        stepFrames(1);
    }
    // From the opening to the stowed parcel: ride to the pickup, get off, take the parcel, put it
    // into the box.
    void collectAndStow() {
        // The order must already have been accepted by the caller. The ASSERT_TRUE checks below
        // return from this helper alone, so after a failure in here the calling test still runs
        // its next statement.
        runOpening();
        // The offset puts the bike about 1.41 m from the pickup point, well inside the distance
        // that counts (2.9 m does, 3.5 m does not).
        moveBike(point(flow().pickupPoint) + glm::vec3(1.0f, 0.0f, 1.0f));
        // Arrival is looked at every half second, so 0.6 s is sure to include one look, wherever
        // in the interval the bike was moved.
        stepSeconds(0.6);
        getOff();
        mission->UI_PickParcelFromNPC();
        ASSERT_TRUE(stepUntil([&] { return state() == State::PickedUpParcel; }, 1.0));
        carried->setActive(true);
        mission->UI_PutParcelOnBox();
        // The change to DrivingToDelivery does not hang on this call:
        // PickupAndStowingPassTheirStatesInOrder reaches that state with UI_PutParcelOnBox alone.
        mission->OpenBagAndEnableBikeEnter();
        ASSERT_TRUE(stepUntil([&] { return state() == State::DrivingToDelivery; }, 5.0));
    }
    // Back on the bike to the second destination, off, parcel out.
    void rideToCustomer() {
        // Needs the state collectAndStow leaves behind. The bike stops 2 m from the second
        // destination, within reach of it, and the wait again covers one half-second look. The
        // state is still DrivingToDelivery at the end, because completion also needs the player at
        // the final point.
        getOn();
        moveBike(point(flow().secondDestinationPoint) + glm::vec3(0.0f, 0.0f, 2.0f));
        stepSeconds(0.6);
        getOff();
        mission->SecondOpenBagAndEnableBikeEnter();
        mission->UI_PickParcelForCustomer();
    }

    // These three point at objects that belong to the scene. The fixture only borrows them and
    // must not delete them.
    engine::SceneObject* bag = nullptr;
    engine::Animator* bagAnimator = nullptr;
    engine::SceneObject* carried = nullptr;
};

TEST_F(Parcels, PickupAndStowingPassTheirStatesInOrder) {
    acceptOrder();
    runOpening();
    // Standing 3.5 m from the pickup point does not count; 2.9 m does, at the next half-second.
    moveBike(point(flow().pickupPoint) + glm::vec3(0.0f, 0.0f, 3.5f));
    // Two seconds cover about four looks at the distance, so a state that has not moved on is not
    // just a matter of timing.
    stepSeconds(2.0);
    mission->UI_PickParcelFromNPC();  // before its wait began: cleared when it begins
    moveBike(point(flow().pickupPoint) + glm::vec3(0.0f, 0.0f, 2.9f));
    stepSeconds(0.55);
    // Arriving within range starts the wait for the parcel but does not change the state. The flag
    // below is false because the press made at 3.5 m was dropped when that wait began.
    EXPECT_EQ(state(), State::DrivingToPickup);
    EXPECT_FALSE(mission->parcelPickedFromGiver());
    getOff();
    EXPECT_TRUE(flow().parcelInteract->activeSelf());  // the boarding system's part
    mission->UI_PickParcelFromNPC();
    // Once the wait is running, a press is noticed within two frames rather than at the next
    // half-second look.
    stepFrames(2);
    EXPECT_EQ(state(), State::PickedUpParcel);
    carried->setActive(true);
    mission->UI_PutParcelOnBox();
    // No frame has run since the press, so the second destination is switched on inside
    // UI_PutParcelOnBox itself and not when the bag has finished opening.
    EXPECT_TRUE(flow().secondDestinationPoint->activeSelf());
    EXPECT_TRUE(logs.contains("Second destination point enabled for mission: 1"));
    ASSERT_TRUE(stepUntil([&] { return state() == State::DrivingToDelivery; }, 5.0));
    // The whole recorded list is compared, so a state that is skipped, repeated or out of order
    // fails the test, even if the mission ends up in the right place.
    const std::vector<State> expected = {
        State::None,           State::MissionAccepted,  State::CutscenePlaying, State::DrivingToPickup,
        State::PickedUpParcel, State::DrivingToDelivery};
    EXPECT_EQ(recorder->states(), expected);
}

TEST_F(Parcels, TheStowingWaitLastsWhatIsLeftOfTheBagAnimation) {
    acceptOrder();
    runOpening();
    moveBike(point(flow().pickupPoint));
    stepSeconds(0.6);
    getOff();
    mission->UI_PickParcelFromNPC();
    ASSERT_TRUE(stepUntil([&] { return state() == State::PickedUpParcel; }, 1.0));
    // Gives the stowing wait time to begin. A press before that does not count, as
    // AnEarlyStowingPressNeedsASecondPress shows.
    stepFrames(2);
    // Starts the clip a quarter of the way in: 0.5 s of its two seconds are already over when the
    // control is pressed.
    bagAnimator->play("OpenBox", 0.25f);
    mission->UI_PutParcelOnBox();
    const double pressedAt = now();
    ASSERT_TRUE(stepUntil([&] { return state() == State::DrivingToDelivery; }, 5.0));
    // What is left is 2.0 * (1 - 0.25) = 1.5 s. A wait for the full clip would give about 2.0 and
    // fail; the tolerance leaves room for whole frames.
    EXPECT_NEAR(now() - pressedAt, 1.5, 0.06);
}

TEST_F(Parcels, AnEarlyStowingPressNeedsASecondPress) {
    acceptOrder();
    runOpening();
    moveBike(point(flow().pickupPoint));
    stepSeconds(0.6);
    getOff();
    mission->UI_PutParcelOnBox();  // before the stowing wait: the bag opens at once
    EXPECT_TRUE(flow().secondDestinationPoint->activeSelf());
    mission->UI_PickParcelFromNPC();
    // Five seconds is more than twice the length of the bag's clip, so the state would have
    // changed by now if the early press had been remembered.
    stepSeconds(5.0);
    EXPECT_EQ(state(), State::PickedUpParcel);
    mission->UI_PutParcelOnBox();
    ASSERT_TRUE(stepUntil([&] { return state() == State::DrivingToDelivery; }, 5.0));
}

TEST_F(Parcels, TheParcelInHandFliesIntoTheBagOnlyFromWithinTwoMetres) {
    engine::SceneObject* far = nullptr;
    acceptOrder();
    runOpening();
    getOff();
    // Taken after getting off, because both distances below are measured from where the player
    // stands at the moment of the press.
    const glm::vec3 hand = player->transform().position();
    // Exactly 2 m away first in the list: not taken; 1.9 m away: moved and switched off.
    engine.build([&](engine::Scene& s) {
        far = &s.create("FarParcel");
        far->setTag(tags::kParcel);
        far->transform().setPosition(hand + glm::vec3(2.0f, 0.0f, 0.0f));
    });
    carried->setActive(true);
    carried->transform().setPosition(hand + glm::vec3(0.0f, 0.0f, 1.9f));
    // The parcel was never picked up from the giver here, so the flight depends on the press and
    // the distance and not on the mission being in its stowing wait.
    mission->UI_PutParcelOnBox();
    // The two waits bracket the flight: after 0.25 s the parcel is on its way and still visible,
    // and by 0.55 s it has reached the bag and been switched off.
    stepSeconds(0.25);
    EXPECT_TRUE(carried->activeSelf());
    EXPECT_GT(glm::distance(carried->transform().position(), hand + glm::vec3(0, 0, 1.9f)), 0.1f);
    stepSeconds(0.3);
    EXPECT_FALSE(carried->activeSelf());
    EXPECT_LT(glm::distance(carried->transform().position(), bag->transform().position()), 1e-3f);
    EXPECT_TRUE(far->activeSelf());
    // Compared without a tolerance, since a parcel that was not taken must not have been moved at
    // all.
    EXPECT_EQ(far->transform().position(), hand + glm::vec3(2.0f, 0.0f, 0.0f));
}

TEST_F(Parcels, ADeliveryCompletesIntoTheLevelManagerAndPaysOnce) {
    int successes = 0;
    bool resetFirst = false;
    // The handler looks at the mission while the event is being raised. This pins the order: the
    // mission is inactive, back at None and the boarding block lifted before subscribers hear of
    // the success, so a subscriber may start something new.
    manager->MissionAccomplishEvent.subscribe([&] {
        ++successes;
        resetFirst = !mission->IsMissionActive() && state() == State::None &&
                     !boarding->blockEnterButtonUntilMissionComplete;
    });
    // The balance is kept in a static object, so the test measures the gain from whatever is there
    // at the start.
    const int coins = JN_HiddenData::instance.Coins();
    acceptOrder();
    collectAndStow();
    rideToCustomer();
    // Taking the parcel out swaps the two markers and blocks boarding, which leaves the player no
    // choice but to finish on foot.
    EXPECT_TRUE(flow().finalDestinationPoint->activeSelf());
    EXPECT_FALSE(flow().secondDestinationPoint->activeSelf());
    EXPECT_TRUE(boarding->blockEnterButtonUntilMissionComplete);
    EXPECT_TRUE(engine.findAnywhere("ParcelInHand")->activeSelf());
    stepSeconds(3.0);
    EXPECT_EQ(state(), State::DrivingToDelivery);  // the player still stands by the bike
    walkTo(point(flow().finalDestinationPoint) + glm::vec3(2.4f, 0.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return successes > 0; }, 1.0));
    EXPECT_TRUE(resetFirst);
    EXPECT_EQ(state(), State::None);
    EXPECT_FALSE(boarding->blockEnterButtonUntilMissionComplete);
    // The player stays at the final point for five more seconds. A completion that could fire
    // again would raise the count and the coins here.
    stepSeconds(5.0);
    EXPECT_EQ(successes, 1);
    // The gain is 110 in all; paying twice would make it 220.
    EXPECT_EQ(JN_HiddenData::instance.Coins(), coins + 100 + 10);
    EXPECT_EQ(JN_HiddenData::instance.Mission(), 2);
    EXPECT_EQ(manager->ending(), LevelEnding::Success);
}

TEST_F(Parcels, TheGetOffControlAppearsAtTheSecondDestination) {
    acceptOrder();
    collectAndStow();
    // The second destination is showing when the player gets on: the ride starts without it.
    getOn();
    EXPECT_FALSE(exitUi->activeSelf());
    moveBike(point(flow().secondDestinationPoint) + glm::vec3(0.0f, 0.0f, 3.5f));
    // Two looks at 3.5 m leave the control hidden, and one at 2.5 m shows it, so the limit lies
    // between those distances.
    stepSeconds(1.0);
    EXPECT_FALSE(exitUi->activeSelf());
    moveBike(point(flow().secondDestinationPoint) + glm::vec3(0.0f, 0.0f, 2.5f));
    stepSeconds(0.6);
    EXPECT_TRUE(exitUi->activeSelf());
}

TEST_F(Parcels, TheCustomerControlPressedWhileRidingCountsOnArrival) {
    acceptOrder();
    collectAndStow();
    getOn();
    // Unlike the pickup press, which is cleared when its wait begins, this one is kept until the
    // bike arrives.
    mission->UI_PickParcelForCustomer();
    moveBike(point(flow().secondDestinationPoint));
    stepSeconds(0.6);
    // Straight on to the player wait: the player (still on the bike) is measured by the boarding
    // system's character, parked where it got off.
    EXPECT_EQ(state(), State::DrivingToDelivery);
    getOff();
    walkTo(point(flow().finalDestinationPoint));
    ASSERT_TRUE(stepUntil([&] { return manager->ending() == LevelEnding::Success; }, 1.0));
}

TEST_F(Parcels, GettingOffShortOfTheSecondDestinationKeepsMeasuringTheParkedBike) {
    acceptOrder();
    collectAndStow();
    getOn();
    moveBike(point(flow().secondDestinationPoint) + glm::vec3(0.0f, 0.0f, 6.0f));
    stepSeconds(0.6);
    getOff();
    // The press is accepted but cannot finish anything yet: the bike stands 6 m from the second
    // destination, and the player's own distance is not considered until the bike has arrived.
    mission->UI_PickParcelForCustomer();
    walkTo(point(flow().finalDestinationPoint));
    stepSeconds(3.0);
    EXPECT_EQ(manager->ending(), LevelEnding::None);
    // The real bike is parked (inactive) where it was left; bringing it close ends the wait.
    getOn();
    moveBike(point(flow().secondDestinationPoint));
    stepSeconds(0.6);
    getOff();
    // The customer control is not pressed again on this second visit, so the press made 6 m away
    // still counts.
    walkTo(point(flow().finalDestinationPoint));
    ASSERT_TRUE(stepUntil([&] { return manager->ending() == LevelEnding::Success; }, 1.0));
}

TEST_F(Parcels, AfterCompletionTheBikesCanBeBoardedAgain) {
    acceptOrder();
    collectAndStow();
    rideToCustomer();
    // While the block is on, the call leaves the player on foot. The same call with the same index
    // succeeds after completion, so the block is the only difference.
    boarding->EnterBike(0);
    EXPECT_FALSE(boarding->IsPlayerOnBike());
    walkTo(point(flow().finalDestinationPoint));
    ASSERT_TRUE(stepUntil([&] { return manager->ending() == LevelEnding::Success; }, 1.0));
    boarding->EnterBike(0);
    EXPECT_TRUE(boarding->IsPlayerOnBike());
}

TEST_F(Parcels, HidingTheHandParcelsCountsOnlyHoldersWithChildren) {
    // There are now two holders with this name, one of them empty. The reported count of 1 shows
    // that the empty one is passed over and not counted.
    engine.build([&](engine::Scene& s) { s.create(names::kHandParcel); });  // no child
    engine.findAnywhere("ParcelInHand", true)->setActive(true);
    mission->DisableAllHandParcelFirstChild();
    EXPECT_FALSE(engine.findAnywhere("ParcelInHand", true)->activeSelf());
    EXPECT_TRUE(logs.contains("MissionSystem: Disabled the first child of 1 HandParcel objects"));
}

TEST_F(Parcels, TheGlowControllerSwitchesEveryHoldersFirstChild) {
    std::vector<engine::SceneObject*> markers;
    engine.build([&](engine::Scene& s) {
        for (int i = 0; i < 3; ++i) {
            auto& holder = s.create("BagGlowHolder" + std::to_string(i));
            holder.setTag(tags::kBag);
            // Created before "Second" so that it is the holder's first child. The order matters,
            // as only the first child is to be switched.
            markers.push_back(&s.create("Marker", &holder));
            markers.back()->setActive(false);
            s.create("Second", &holder).setActive(false);
        }
    });
    auto* glow = engine.findObjectOfType<GlowController>();
    glow->GlowEnableBag();
    for (auto* m : markers) EXPECT_TRUE(m->activeSelf());
    EXPECT_FALSE(engine.findAnywhere("Second", true)->activeSelf());
    glow->GlowDisableBag();
    for (auto* m : markers) EXPECT_FALSE(m->activeSelf());
}

TEST_F(Parcels, ARecordWithoutASecondDestinationUsesTheSceneObjectOfThatName) {
    // Kept before the record is cleared, because afterwards flow() no longer leads to the object.
    engine::SceneObject* second = flow().secondDestinationPoint.get();
    flow().secondDestinationPoint = nullptr;
    acceptOrder();
    collectAndStow();
    EXPECT_TRUE(second->activeSelf());
    getOn();
    moveBike(second->transform().position());
    stepSeconds(0.6);
    EXPECT_TRUE(exitUi->activeSelf());
    getOff();
    EXPECT_FALSE(second->activeSelf());  // the boarding system's part, through the controller
}

class FinishCutscene : public Parcels {
  protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the flag is already set when the
    // base set-up runs.
    FinishCutscene() { withCutscenes = true; }
    void SetUp() override {
        Parcels::SetUp();
        // Has to follow the base set-up, which would otherwise not yet have provided the record
        // that flow() returns.
        flow().finishCutsceneAutoTime = 5.0f;  // the record's default, not the game's shorter one
    }
};

TEST_F(FinishCutscene, PlaysOnceBeforeTheSuccessDisplay) {
    int begins = 0;
    flow().OnFinishCutsceneBegin.subscribe([&] { ++begins; });
    // A negative time means "not shown yet"; the wait below ends as soon as a real time replaces
    // it.
    double shownAt = -1.0;
    manager->MissionAccomplishEvent.subscribe([&] { shownAt = now(); });
    acceptOrder();
    collectAndStow();
    rideToCustomer();
    walkTo(point(flow().finalDestinationPoint));
    // The state holds at MissionComplete while the cutscene runs, and the success display comes
    // only after it.
    ASSERT_TRUE(stepUntil([&] { return state() == State::MissionComplete; }, 1.0));
    const double arrivedAt = now();
    EXPECT_TRUE(flow().finishCutscene->activeSelf());
    ASSERT_TRUE(stepUntil([&] { return shownAt >= 0.0; }, 20.0));
    // The gap equals the 5.0 s set in SetUp. The 20 s limit above only stops the test from waiting
    // forever.
    EXPECT_NEAR(shownAt - arrivedAt, 5.0, 0.1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(mission->finishCutscenePlays(), 1);
    EXPECT_FALSE(flow().finishCutscene->activeSelf());
}

TEST_F(FinishCutscene, SkippingItOpensTheSuccessDisplayAtOnce) {
    acceptOrder();
    collectAndStow();
    rideToCustomer();
    walkTo(point(flow().finalDestinationPoint));
    ASSERT_TRUE(stepUntil([&] { return flow().finishCutscene->activeSelf(); }, 1.0));
    // One of the five seconds has passed when skip is clicked. Success three frames later shows
    // that the remaining four are not waited out.
    stepSeconds(1.0);
    skip->click();
    stepFrames(3);
    EXPECT_EQ(manager->ending(), LevelEnding::Success);
    EXPECT_EQ(mission->finishCutscenePlays(), 1);
}

TEST_F(FinishCutscene, ASuccessReportedFromElsewhereShowsNoCutscene) {
    acceptOrder();
    runOpening();
    // No frame is stepped after this call, so the mission is reset and the level advanced before
    // it returns.
    manager->MissionAccomplishd();
    EXPECT_FALSE(flow().finishCutscene->activeSelf());
    EXPECT_EQ(manager->ending(), LevelEnding::Success);
    EXPECT_EQ(JN_HiddenData::instance.Mission(), 2);
    EXPECT_EQ(mission->finishCutscenePlays(), 0);
    EXPECT_FALSE(mission->IsMissionActive());
    EXPECT_EQ(state(), State::None);
}

}  // namespace
}  // namespace courier::test
