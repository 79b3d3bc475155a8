// A crash in the middle of a delivery in the real play scene: the parcel stays stowed, the
// mission goes on where it was, and the rider is back on the same bike able to ride.
#include "delivery_fixture.h"
#include "game/bike/ragdoll_activator.h"
#include "game/missions/bike_bag.h"

namespace courier::test {
namespace {

using engine::SceneObject;
using State = MissionState;

class CrashDuringMission : public DeliveryInPlay {
  protected:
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
