// After the parcel is stowed, a rider who walks back to the bike is offered it, whatever they did
// on foot at the giver; the get-on key on its own does not leave the control hidden for good.
#include "delivery_fixture.h"
#include "engine/ui/text.h"

namespace courier::test {
namespace {

class StowAndBoard : public DeliveryInPlay {
  protected:
    // Walks round the parked bike at a distance inside its reach and says where GET ON did not show.
    void expectOfferedAllRound(float distance) {
        SceneObject* dummy = boarding->bikes[0].dummyBike.get();
        ASSERT_NE(dummy, nullptr);
        const glm::vec3 centre = dummy->transform().position();
        for (int side = 0; side < 8; ++side) {
            SCOPED_TRACE(side);
            const float a = glm::radians(45.0f * float(side));
            // Away first, so each side is a fresh approach.
            walkTo(centre + glm::vec3(25.0f * std::cos(a), 0.0f, 25.0f * std::sin(a)));
            stepSeconds(0.3);
            EXPECT_FALSE(shown("EnterButtonUI"));
            walkTo(centre + glm::vec3(distance * std::cos(a), 0.0f, distance * std::sin(a)));
            stepSeconds(0.3);
            EXPECT_TRUE(shown("EnterButtonUI"));
        }
    }
};

TEST_F(StowAndBoard, GettingOnAndOffByKeyAfterTheTakeStillLeavesTheBikeOffered) {
    takeTheParcel(true);
    if (HasFatalFailure()) return;
    // The get-on control is hidden while the bag glows, but the key still boards the offered bike.
    typeKey(engine, engine::Key::E);
    stepFrames(2);
    ASSERT_TRUE(boarding->IsPlayerOnBike());
    typeKey(engine, engine::Key::F);
    stepFrames(2);
    ASSERT_FALSE(boarding->IsPlayerOnBike());
    stowOnFoot();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(engine.findAnywhere(names::kParcelInteract));
    expectOfferedAllRound(1.0f);
}

// Near the bike but out of its reach, the marker over it says how far it is; in reach the get-on
// control takes over; far away nothing shows.
TEST_F(StowAndBoard, ARiderNearTheBikeButOutOfReachSeesHowFarItIs) {
    takeTheParcel();
    if (HasFatalFailure()) return;
    stowOnFoot();
    if (HasFatalFailure()) return;
    const glm::vec3 bike = boarding->bikes[0].dummyBike->transform().position();
    const struct {
        float away;
        bool marker, getOn;
    } cases[] = {{3.0f, true, false}, {1.0f, false, true}, {12.0f, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        walkTo(bike + glm::vec3(0.0f, 0.0f, c.away));
        stepSeconds(0.3);
        EXPECT_EQ(shown("BikeMarker"), c.marker);
        EXPECT_EQ(shown("EnterButtonUI"), c.getOn);
        EXPECT_FALSE(shown("BoardingHint")) << "the first-ride line is done";
        if (c.marker) {
            const auto* t = engine.findAnywhere("BikeMarkerDistance")->getComponent<engine::Text>();
            EXPECT_EQ(t->text, "3 m");
        }
    }
}

TEST_F(StowAndBoard, AfterStowingTheBikeIsOfferedFromEverySideWithinReach) {
    takeTheParcel();
    if (HasFatalFailure()) return;
    stowOnFoot();
    if (HasFatalFailure()) return;
    for (float distance : {0.6f, 1.0f, 1.4f}) {
        SCOPED_TRACE(distance);
        expectOfferedAllRound(distance);
    }
}

}  // namespace
}  // namespace courier::test
