// A crash in the middle of a delivery in the real play scene: the parcel stays stowed, the
// mission goes on where it was, and the rider is back on the same bike able to ride.
#include "content/scenes/catalogue.h"
#include "engine/character/character_mover.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/ragdoll_activator.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/contracts/scene_names.h"
#include "game/missions/bike_bag.h"
#include "game/missions/mission_system.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

using engine::SceneObject;
using State = MissionState;

class CrashDuringMission : public TestWorld {
  protected:
    CrashDuringMission() {
        content::registerScenes(engine, 1);
        ensureUi(engine);
    }

    bool stepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds * 60.0); ++i) {
            if (done()) return true;
            stepFrames(1);
        }
        return done();
    }
    bool shown(const std::string& name) {
        SceneObject* o = engine.findAnywhere(name, true);
        return o && o->activeInHierarchy();
    }
    VelmoraBikeController* riddenBike() {
        SceneObject* b = boarding->GetCurrentBike();
        return b ? b->getComponentInChildren<VelmoraBikeController>() : nullptr;
    }
    void placeBike(glm::vec3 p) {
        VelmoraBikeController* bike = riddenBike();
        ASSERT_NE(bike, nullptr);
        bike->bikeReferences.BikeRb->setPosition(p + glm::vec3(0.0f, 0.5f, 0.0f));
        stepSeconds(0.6);  // the controller looks for the bike every half second
    }
    void walkTo(glm::vec3 p) {
        auto* mover = boarding->activePlayer()->getComponent<engine::CharacterMover>();
        ASSERT_NE(mover, nullptr);
        mover->teleport(p, 0.0f);
        stepFrames(2);
    }
    // Order taken and accepted, off the bike at the giver, the parcel asked for.
    void takeTheParcel() {
        JN_HiddenData::instance.CurrentMission = 0;
        ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
        stepFrames(2);
        boarding = engine.findObjectOfType<BikeEnterExitSystem>();
        mission = MissionSystem::instance.get();
        ASSERT_TRUE(boarding && mission);
        boarding->EnterBike(0);
        stepFrames(3);
        ASSERT_TRUE(stepUntil([&] { return shown("OrderButton"); }, 10.0));
        ASSERT_TRUE(pressButton(engine, "OrderButton"));
        ASSERT_TRUE(pressButton(engine, "AcceptButton"));
        ASSERT_TRUE(stepUntil(
            [&] {
                if (shown("SkipCutsceneButton")) pressButton(engine, "SkipCutsceneButton");
                return mission->GetCurrentState() == State::DrivingToPickup;
            },
            40.0));
        flow = mission->GetCurrentMissionData();
        ASSERT_NE(flow, nullptr);
        placeBike(flow->pickupPoint->transform().position());
        boarding->ExitBike();
        stepFrames(3);
        walkTo(flow->parcelInteract->transform().position());
        ASSERT_TRUE(stepUntil([&] { return shown("TakeParcelButton"); }, 2.0));
        ASSERT_TRUE(pressButton(engine, "TakeParcelButton"));
        ASSERT_TRUE(stepUntil([&] { return mission->GetCurrentState() == State::PickedUpParcel; }, 2.0));
    }
    // ... and put into the bag, back on the bike.
    void stowTheParcel() {
        takeTheParcel();
        if (HasFatalFailure()) return;
        SceneObject* stow = engine.findAnywhere(names::kTriggerEnterBag);
        ASSERT_NE(stow, nullptr);
        walkTo(stow->transform().position());
        ASSERT_TRUE(stepUntil([&] { return shown("StowParcelButton"); }, 2.0));
        ASSERT_TRUE(pressButton(engine, "StowParcelButton"));
        ASSERT_TRUE(stepUntil([&] { return mission->GetCurrentState() == State::DrivingToDelivery; }, 6.0));
        stepSeconds(2.5);  // the bag's opening and the get-on control after it
        boarding->EnterBike(0);
        stepFrames(3);
        ASSERT_TRUE(boarding->IsPlayerOnBike());
    }
    // What says the parcel is stowed and the mission goes on to its customer.
    struct Snapshot {
        State state;
        int missionIndex;
        bool active, secondDestination, finalDestination, parcelForCustomer, bagIsTheRiddensBag, lidOff,
            parcelInHand;
        SceneObject* bike;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() {
        Snapshot s{};
        s.state = mission->GetCurrentState();
        s.missionIndex = mission->missionIndex();
        s.active = mission->IsMissionActive();
        s.secondDestination = flow->secondDestinationPoint->activeSelf();
        s.finalDestination = flow->finalDestinationPoint->activeSelf();
        s.parcelForCustomer = mission->parcelForCustomer();
        s.bike = boarding->GetCurrentBike();
        BikeBag* bag = s.bike ? s.bike->getComponentInChildren<BikeBag>(true) : nullptr;
        s.bagIsTheRiddensBag = bag && bag->current();
        // The parcel went into the parked bike's bag, whose lid came off; nothing is in a hand.
        BikeBag* parked = boarding->bikes[0].dummyBike->getComponentInChildren<BikeBag>(true);
        s.lidOff = parked && parked->closedLid && !parked->closedLid->activeSelf();
        s.parcelInHand = false;
        for (SceneObject* p : engine.findAllWithTag(tags::kParcel))
            if (p->activeInHierarchy() &&
                glm::distance(p->transform().position(), boarding->GetPlayerTransform()->position()) < 2.0f)
                s.parcelInHand = true;
        return s;
    }

    BikeEnterExitSystem* boarding = nullptr;
    MissionSystem* mission = nullptr;
    MissionFlowData* flow = nullptr;
};

TEST_F(CrashDuringMission, TheParcelAndTheMissionOutliveTheCrashAndTheRiderRidesOn) {
    enum class Recovery { Button, Timeout };
    for (Recovery recovery : {Recovery::Button, Recovery::Timeout}) {
        SCOPED_TRACE(recovery == Recovery::Button ? "back on the bike by the button" : "after the timeout");
        stowTheParcel();
        if (HasFatalFailure()) return;
        const Snapshot before = snapshot();
        ASSERT_EQ(before.state, State::DrivingToDelivery);
        ASSERT_TRUE(before.active);
        ASSERT_TRUE(before.secondDestination);
        ASSERT_TRUE(before.bagIsTheRiddensBag);
        ASSERT_TRUE(before.lidOff);
        ASSERT_FALSE(before.parcelInHand);
        ASSERT_FALSE(before.parcelForCustomer);

        VelmoraBikeController* bike = riddenBike();
        RagdollActivator* crash = bike->bikeReferences.ragdollActivator.get();
        ASSERT_NE(crash, nullptr);
        const glm::vec3 crashedAt = bike->transform().position();
        crash->ActivateRagdoll();
        stepFrames(2);
        ASSERT_TRUE(crash->crashed());
        ASSERT_TRUE(shown("BackOnBikeButton"));
        EXPECT_EQ(mission->GetCurrentState(), State::DrivingToDelivery);
        EXPECT_TRUE(mission->IsMissionActive());
        if (recovery == Recovery::Button) {
            stepSeconds(0.5);
            ASSERT_TRUE(pressButton(engine, "BackOnBikeButton"));
        } else {
            ASSERT_TRUE(stepUntil([&] { return !crash->crashed(); }, 4.0));
        }
        stepFrames(3);
        EXPECT_FALSE(crash->crashed());
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(boarding->IsPlayerOnBike());
        EXPECT_EQ(riddenBike(), bike);
        EXPECT_LT(glm::distance(bike->transform().position(), crashedAt), 1.5f);
        EXPECT_FALSE(shown("BackOnBikeButton"));

        // The throttle moves the bike again.
        engine.input().setAxis("TriggerRight", 1.0f);
        stepSeconds(1.5);
        engine.input().setAxis("TriggerRight", 0.0f);
        EXPECT_GT(bike->localBikeVelocity().z, 2.0f);
        EXPECT_GT(glm::distance(bike->transform().position(), crashedAt), 1.5f);
        EXPECT_EQ(mission->GetCurrentState(), State::DrivingToDelivery);
        EXPECT_TRUE(mission->IsMissionActive());
    }
}

TEST_F(CrashDuringMission, TheGiversParcelFliesIntoTheArmsOfARiderWhoWalksOn) {
    takeTheParcel();
    if (HasFatalFailure()) return;
    SceneObject* rider = boarding->activePlayer();
    engine::Transform* giver = flow->pickupPoint->transform().parent()->findDeep("GiverParcel");
    engine::Transform* arms = rider->transform().findDeep("CarriedParcel");
    ASSERT_TRUE(giver && arms);
    // Straight off towards the bike while the parcel is on its way.
    stepSeconds(0.3);
    walkTo(rider->transform().position() + glm::vec3(3.0f, 0.0f, 0.0f));
    stepSeconds(1.7);
    EXPECT_FALSE(giver->object().activeSelf());
    EXPECT_LT(glm::distance(giver->position(), arms->position()), 0.3f);
}

}  // namespace
}  // namespace courier::test
