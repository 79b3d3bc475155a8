// The parcel controls in the real play scene are offered only once the mission waits for them,
// so no press is lost: short of the ring the giver says where to bring the bike instead.
#include "delivery_fixture.h"
#include "engine/ui/text.h"

namespace courier::test {
namespace {

class PickupRing : public DeliveryInPlay {
  protected:
    std::string hintLine() {
        auto* t = engine.findAnywhere("PickupRingHintText", true);
        auto* text = t ? t->getComponent<engine::Text>() : nullptr;
        return text ? text->text : std::string();
    }
    // Parks the ridden bike `off` metres from the pickup point, away from the giver, and gets off.
    void parkShortOfTheRing(float off) {
        const glm::vec3 pickup = flow->pickupPoint->transform().position();
        const glm::vec3 giver = flow->parcelInteract->transform().position();
        glm::vec3 away = pickup - giver;
        away.y = 0.0f;
        away = glm::length(away) > 0.01f ? glm::normalize(away) : glm::vec3(1.0f, 0.0f, 0.0f);
        placeBike(pickup + away * off);
        boarding->ExitBike();
        stepFrames(3);
    }
};

TEST_F(PickupRing, ShortOfTheRingTheGiverAsksForTheBikeAndOffersTheParcelOnceItIsIn) {
    acceptTheOrder();
    if (HasFatalFailure()) return;
    parkShortOfTheRing(5.0f);
    walkTo(flow->parcelInteract->transform().position());
    stepSeconds(0.6);
    EXPECT_EQ(mission->parcelStep(), ParcelStep::BikeToPickup);
    EXPECT_FALSE(shown("TakeParcelButton"));
    EXPECT_FALSE(shown("StowParcelButton"));
    ASSERT_TRUE(shown("PickupRingHint"));
    EXPECT_NE(hintLine().find("into the ring"), std::string::npos) << hintLine();
    EXPECT_NE(hintLine().find(" m to go"), std::string::npos) << hintLine();

    // Back on, into the ring, off again: now the parcel is offered, and the hint has gone.
    boarding->EnterBike(0);
    stepFrames(3);
    placeBike(flow->pickupPoint->transform().position());
    boarding->ExitBike();
    stepFrames(3);
    walkTo(flow->parcelInteract->transform().position());
    ASSERT_TRUE(stepUntil([&] { return shown("TakeParcelButton"); }, 2.0));
    EXPECT_FALSE(shown("PickupRingHint"));
    EXPECT_EQ(mission->parcelStep(), ParcelStep::TakeParcel);
    ASSERT_TRUE(pressButton(engine, "TakeParcelButton"));
    EXPECT_TRUE(stepUntil([&] { return mission->GetCurrentState() == State::PickedUpParcel; }, 2.0));
}

TEST_F(PickupRing, ThePutInTheBoxControlWaitsForThePickup) {
    acceptTheOrder();
    if (HasFatalFailure()) return;
    placeBike(flow->pickupPoint->transform().position());
    boarding->ExitBike();
    stepFrames(3);
    // At the bag before the parcel is taken: nothing to put in the box yet.
    SceneObject* stow = engine.findAnywhere(names::kTriggerEnterBag, true);
    ASSERT_NE(stow, nullptr);
    stow->setActive(true);
    walkTo(stow->transform().position());
    stepSeconds(0.3);
    EXPECT_FALSE(shown("StowParcelButton"));
}

}  // namespace
}  // namespace courier::test
