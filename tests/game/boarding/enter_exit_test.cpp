// Getting on and off: what changes hands, where things end up, and the refusals.
#include "boarding_fixture.h"
#include "engine/math/math.h"
#include "game/boarding/boarding_mission.h"
#include "game/contracts/scene_names.h"

namespace courier::test {
namespace {

// A probe's running totals at one moment. Setup already switches some objects, so the tests
// compare against a snapshot instead of expecting absolute numbers.
struct Counts {
    int on, off;
};
Counts counts(const SwitchProbe* p) {
    return {p->activations, p->deactivations};
}

class EnterExit : public BoardingTest {
  protected:
    // Puts the rider 0.8 m along +X from bike i, inside the 1.5 m reach: bike 2 stands at x = 20,
    // so the rider goes to 20.8. The ASSERT returns from this helper alone; the calling test
    // carries on after a failure, so its later checks may fail too.
    void standAtBike(int i) {
        placePlayer({float(i) * 10.0f + 0.8f, 0.0f, 0.0f});
        check();
        ASSERT_EQ(system->nearestBikeIndex, i);
    }
    engine::CharacterMover& mover() { return *players[0]->getComponent<engine::CharacterMover>(); }
    engine::CharacterInput& input() { return *players[0]->getComponent<engine::CharacterInput>(); }
};

TEST_F(EnterExit, BoardingHandsControlAndViewToTheBikeOnceAndLeavingHandsThemBack) {
    standAtBike(1);
    // Taken after the walk to the bike and before the click, so the differences below belong to
    // boarding and leaving alone.
    const Counts player0 = counts(playerProbe[0]), follow0 = counts(followProbe);
    const Counts bike0 = counts(bikeProbe[1]), cam0 = counts(bikeCameraProbe[1]);

    ASSERT_TRUE(enterButton->click());
    EXPECT_TRUE(system->IsPlayerOnBike());
    EXPECT_EQ(system->GetCurrentBikeIndex(), 1);
    EXPECT_EQ(system->GetCurrentBike(), pairs[1].realBike.get());
    // A swap repeated on each frame would leave the same final state as a single one; a second of
    // riding makes it show in the probe counts.
    stepSeconds(1.0);  // nothing switches again while riding
    EXPECT_EQ(counts(bikeProbe[1]).on, bike0.on + 1);
    EXPECT_EQ(counts(bikeCameraProbe[1]).on, cam0.on + 1);
    EXPECT_EQ(counts(playerProbe[0]).off, player0.off + 1);
    EXPECT_EQ(counts(followProbe).off, follow0.off + 1);
    EXPECT_FALSE(mover().enabled());
    EXPECT_FALSE(input().enabled());
    EXPECT_FALSE(players[0]->activeSelf());
    EXPECT_FALSE(followCamera->object().activeSelf());
    EXPECT_EQ(system->activeBikeCamera(),
              pairs[1].realBike->child(names::kMainCamera)->getComponent<engine::Camera>());
    EXPECT_EQ(engine::Camera::main(engine), system->activeBikeCamera());
    EXPECT_FALSE(pairs[1].dummyBike->activeSelf());
    EXPECT_FALSE(enterButtonUI->activeSelf());
    EXPECT_TRUE(exitButtonUI->activeSelf());
    // The ridable bikes are made inactive before their probes are added, so an untouched bike has
    // an absolute count of zero and needs no snapshot.
    for (int other : {0, 2}) EXPECT_EQ(counts(bikeProbe[other]).on, 0) << other;

    ASSERT_TRUE(exitButton->click());
    stepSeconds(1.0);
    EXPECT_FALSE(system->IsPlayerOnBike());
    EXPECT_EQ(system->GetCurrentBikeIndex(), -1);
    EXPECT_EQ(system->GetCurrentBike(), nullptr);
    EXPECT_EQ(counts(bikeProbe[1]).off, bike0.off + 1);
    EXPECT_EQ(counts(bikeCameraProbe[1]).off, cam0.off + 1);
    EXPECT_EQ(counts(playerProbe[0]).on, player0.on + 1);
    EXPECT_EQ(counts(followProbe).on, follow0.on + 1);
    EXPECT_TRUE(mover().enabled());
    EXPECT_TRUE(input().enabled());
    EXPECT_EQ(system->activeBikeCamera(), nullptr);
    EXPECT_EQ(engine::Camera::main(engine), followCamera);
    EXPECT_TRUE(pairs[1].dummyBike->activeSelf());
    EXPECT_FALSE(pairs[1].realBike->activeSelf());
    EXPECT_FALSE(exitButtonUI->activeSelf());
}

TEST_F(EnterExit, TheKeysBoardAndLeaveToo) {
    standAtBike(0);
    typeKey(engine, engine::Key::E);
    EXPECT_TRUE(system->IsPlayerOnBike());
    typeKey(engine, engine::Key::F);
    EXPECT_FALSE(system->IsPlayerOnBike());
}

TEST_F(EnterExit, PosesPassBetweenDummyBikeAndRider) {
    standAtBike(2);
    // The bikes are built with no turn, so the dummy gets 30 degrees of yaw to make a missed
    // rotation copy visible.
    pairs[2].dummyBike->transform().setEulerAngles({0.0f, 30.0f, 0.0f});
    system->EnterBike(2);
    engine::Transform& real = pairs[2].realBike->transform();
    EXPECT_EQ(real.position(), pairs[2].dummyBike->transform().position());
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_GT(std::abs(glm::dot(real.rotation(), pairs[2].dummyBike->transform().rotation())), 0.99999f);

    // Ride somewhere and face +X; getting off leaves the dummy there and the rider 2 m behind.
    real.setPositionAndRotation({40.0f, 0.0f, 5.0f}, engine::math::angleAxis(90.0f, {0, 1, 0}));
    stepFrames(2);
    system->ExitBike();
    engine::Transform& dummy = pairs[2].dummyBike->transform();
    EXPECT_NEAR(glm::distance(dummy.position(), glm::vec3(40.0f, 0.0f, 5.0f)), 0.0f, 1e-4f);
    const glm::vec3 at = players[0]->transform().position();
    // Behind means against the bike's facing: at x = 40 looking along +X, 2 m back is 40 - 2 = 38,
    // with z unchanged.
    EXPECT_NEAR(at.x, 38.0f, 1e-4f);
    EXPECT_NEAR(at.z, 5.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(players[0]->transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
    // 2 m is beyond the 1.5 m reach: the bike is offered again only once the rider steps closer.
    check();
    EXPECT_EQ(system->nearestBikeIndex, -1);
    // One metre from the dummy's new place at x = 40, so the offer must follow the parked bike and
    // not its starting place at x = 20.
    placePlayer({39.0f, 0.0f, 5.0f});
    check();
    EXPECT_EQ(system->nearestBikeIndex, 2);
}

TEST_F(EnterExit, BoardingWhileWalkingStopsTheRiderAndLeavingDoesNotResumeTheWalk) {
    placePlayer({-3.0f, 0.0f, 0.0f});
    input().setEnabled(false);  // driven by hand here
    // The rider walks from x = -3 towards bike 0 at the origin and comes into reach near x = -1.5.
    // The limit of 300 frames ends the loop if the bike is not offered, and the ASSERT below then
    // reports it.
    for (int i = 0; i < 300 && system->nearestBikeIndex < 0; ++i) {
        mover().setMoveInput({1.0f, 0.0f, 0.0f}, false);
        stepFrames(1);
    }
    ASSERT_EQ(system->nearestBikeIndex, 0) << "walking into reach offers the bike";
    // Shows that the rider is still moving at the moment of boarding; without this the standstill
    // checked at the end would prove nothing.
    EXPECT_GT(mover().horizontalSpeed(), 1.0f);
    system->OnEnterButtonClicked();
    ASSERT_TRUE(system->IsPlayerOnBike());
    system->ExitBike();
    // Read before a frame runs. The fixture turns the riders' gravity off, so a change in the next
    // half second could come only from leftover speed or move input, which is why the positions
    // are compared exactly.
    const glm::vec3 placed = players[0]->transform().position();
    stepSeconds(0.5);
    EXPECT_EQ(players[0]->transform().position(), placed);
    EXPECT_EQ(mover().horizontalSpeed(), 0.0f);
}

TEST_F(EnterExit, WithNoBikeNearNothingBoards) {
    // Halfway between bike 0 at x = 0 and bike 1 at x = 10, so 5 m from both and outside the 1.5 m
    // reach.
    placePlayer({5.0f, 0.0f, 0.0f});
    check();
    logs.clear();
    typeKey(engine, engine::Key::E);
    system->OnEnterButtonClicked();
    EXPECT_FALSE(system->IsPlayerOnBike());
    EXPECT_EQ(system->GetCurrentBikeIndex(), -1);
    EXPECT_FALSE(pairs[0].realBike->activeSelf());
    // Indices outside the list, and boarding a second bike while riding, are refused quietly.
    system->EnterBike(-1);
    system->EnterBike(kBikes);
    EXPECT_FALSE(system->IsPlayerOnBike());
    // Called directly, EnterBike boards from 5 m away: the reach limits the key and the button,
    // not this call.
    system->EnterBike(0);
    system->EnterBike(1);
    EXPECT_EQ(system->GetCurrentBikeIndex(), 0);
    EXPECT_FALSE(pairs[1].realBike->activeSelf());
    EXPECT_TRUE(pairs[1].dummyBike->activeSelf());
    system->ExitBike();
    system->ExitBike();  // already on foot: nothing
    // One activation comes from the scene waking and one from the first ExitBike; the repeated
    // exit must not add a third.
    EXPECT_EQ(counts(playerProbe[0]).on, 2);
}

TEST_F(EnterExit, LeavingWithNoRiderLeftStaysRidingAndSaysSo) {
    standAtBike(0);
    system->EnterBike(0);
    // Both riders in the system's list are destroyed, so there is none to put back on foot.
    engine.destroy(*players[0]);
    engine.destroy(*players[1]);
    stepFrames(1);
    system->ExitBike();
    EXPECT_TRUE(logs.contains("Cannot exit bike - player reference is null!"));
    EXPECT_TRUE(system->IsPlayerOnBike());
    EXPECT_EQ(system->GetCurrentBikeIndex(), 0);
    EXPECT_FALSE(pairs[0].realBike->activeSelf());
    EXPECT_TRUE(pairs[0].dummyBike->activeSelf());
}

// Plays the mission side for the boarding system: it counts the notifications it receives and
// answers queries with whatever the test has put in its public fields. The flow is handed out by
// pointer, so changes a test makes to it after the scene is built are seen on the next query.
class FakeMission : public BoardingMissionRequests {
  public:
    int entered = 0, exited = 0, secondDisabled = 0;
    bool active = true;
    MissionState state = MissionState::None;
    BoardingMissionFlow flow;
    void OnPlayerEnteredBike() override { ++entered; }
    void OnPlayerExitedBike() override { ++exited; }
    const BoardingMissionFlow* GetCurrentMissionData() const override { return &flow; }
    bool IsMissionActive() const override { return active; }
    MissionState GetCurrentState() const override { return state; }
    void DisableSecondDestinationOnly() override { ++secondDisabled; }
};

class WithMission : public EnterExit {
  protected:
    // Runs inside the fixture's scene build, so the mission is provided before the boarding system
    // wakes. Both parcel objects start inactive, which makes a later switch-on visible.
    void configure(engine::Scene& s) override {
        parcel = &s.create("ParcelInteract");
        secondParcel = &s.create("SecondParcelInteract");
        parcel->setActive(false);
        secondParcel->setActive(false);
        mission.flow.parcelInteract = parcel;
        mission.flow.secondParcelInteract = secondParcel;
        BoardingMission::provide(&mission);
    }
    // The scene's teardown runs first, while the mission can still be reached. Withdrawing it
    // here, before the fixture's members are destroyed, keeps the registration from pointing at a
    // dead object.
    void TearDown() override {
        BoardingTest::TearDown();
        BoardingMission::withdraw(&mission);
    }
    FakeMission mission;
    engine::SceneObject* parcel = nullptr;
    engine::SceneObject* secondParcel = nullptr;
};

TEST_F(WithMission, EveryBoardingAndLeavingIsReportedOnce) {
    standAtBike(0);
    system->EnterBike(0);
    // A refused boarding must not be reported, so the repeated calls here and below leave both
    // counts at 1.
    system->EnterBike(0);
    EXPECT_EQ(mission.entered, 1);
    system->ExitBike();
    system->ExitBike();
    EXPECT_EQ(mission.exited, 1);
    // Without a second destination, leaving opens the parcel interaction.
    EXPECT_TRUE(parcel->activeSelf());
    EXPECT_FALSE(secondParcel->activeSelf());
    EXPECT_EQ(mission.secondDisabled, 0);
}

// Leaving re-opens the giver's interaction only while the parcel is still with the giver: an
// interaction left up after the take would hide the get-on control until the rider walked away.
TEST_F(WithMission, LeavingOpensTheParcelInteractionOnlyBeforeTheParcelIsTaken) {
    const struct {
        MissionState state;
        bool opens;
    } cases[] = {
        {MissionState::MissionAccepted, true},    {MissionState::CutscenePlaying, true},
        {MissionState::DrivingToPickup, true},    {MissionState::PickedUpParcel, false},
        {MissionState::DrivingToDelivery, false}, {MissionState::DeliveredParcel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        mission.state = c.state;
        // Starts the parcel in the opposite state to the expected one, so leaving has to switch it
        // in both directions: on for MissionAccepted, off for PickedUpParcel.
        parcel->setActive(!c.opens);
        // The previous pass left the rider 2 m behind the bike, out of reach, so each pass walks
        // back first.
        standAtBike(0);
        system->EnterBike(0);
        system->ExitBike();
        EXPECT_EQ(parcel->activeSelf(), c.opens);
        EXPECT_FALSE(secondParcel->activeSelf());
    }
}

TEST_F(WithMission, AtTheSecondDestinationTheGetOffControlHidesAndLeavingSwitchesParcels) {
    engine::SceneObject* second = nullptr;
    // The object is not linked to the system or to the mission's flow; its presence in the scene
    // under this name is what changes the outcome.
    engine.build([&](engine::Scene& s) { second = &s.create("secondDestination"); });
    standAtBike(0);
    system->EnterBike(0);
    EXPECT_FALSE(exitButtonUI->activeSelf());
    system->ExitBike();  // the key and the handler still work
    EXPECT_FALSE(system->IsPlayerOnBike());
    EXPECT_TRUE(secondParcel->activeSelf());
    EXPECT_FALSE(parcel->activeSelf());
    EXPECT_EQ(mission.secondDisabled, 1);
}

TEST_F(WithMission, DrivingToTheDeliveryWithItsPointActiveHidesTheGetOffControl) {
    engine::SceneObject* point = nullptr;
    engine.build([&](engine::Scene& s) { point = &s.create("DeliveryPoint"); });
    // This point has a different name from the object in the test above, so here the link in the
    // flow and the mission state must decide.
    mission.flow.secondDestinationPoint = point;
    mission.state = MissionState::DrivingToDelivery;
    standAtBike(0);
    system->EnterBike(0);
    EXPECT_FALSE(exitButtonUI->activeSelf());
    system->ExitBike();
    // The point stays active and linked while the state alone changes, which shows that an active
    // point is not enough to hide the control.
    mission.state = MissionState::PickedUpParcel;
    standAtBike(0);
    system->EnterBike(0);
    EXPECT_TRUE(exitButtonUI->activeSelf());
}

}  // namespace
}  // namespace courier::test
