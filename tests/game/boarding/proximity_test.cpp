// Which parked bike is offered, with its control and glow.
#include "boarding_fixture.h"
#include "game/contracts/scene_names.h"

namespace courier::test {
namespace {

class Proximity : public BoardingTest {};

TEST_F(Proximity, NearestBikeWithinReachIsOffered) {
    // Dummies stand at x = 0, 10, 20; reaches 1.5 m, 3 m and 9 m.
    struct Case {
        const char* what;
        glm::vec3 at;
        // Index of the bike expected to be offered, or -1 for none.
        int offered;
    } cases[] = {
        {"next to bike 0", {1.0f, 0.0f, 0.0f}, 0},
        {"out of every reach", {5.0f, 0.0f, 0.0f}, -1},
        {"exactly at the reach is out", {1.5f, 0.0f, 0.0f}, -1},
        {"height counts: 1.2 m across and 1.2 m up", {1.2f, 1.2f, 0.0f}, -1},
        {"bike 1's longer reach", {7.5f, 0.0f, 0.0f}, 1},
        {"within 1 and 2, 1 is nearer", {12.5f, 0.0f, 0.0f}, 1},
        {"1 is nearer but out of its own reach", {16.0f, 0.0f, 0.0f}, 2},
        {"beside bike 2", {19.0f, 0.0f, 0.5f}, 2},
    };
    system->bikes[1].interactionDistance = 3.0f;
    system->bikes[2].interactionDistance = 9.0f;
    // The cases share one system, so each also checks that the control and glow left by the case
    // before are updated. At x = 12.5 bikes 1 and 2 are 2.5 m and 7.5 m away, both in reach, and
    // the nearer wins. At x = 16 bike 1 is 6 m away, beyond its 3 m, so bike 2 at 4 m is offered.
    // The height case measures about 1.70 m in a straight line, over bike 0's 1.5 m.
    for (const Case& c : cases) {
        placePlayer(c.at);
        check();
        EXPECT_EQ(system->nearestBikeIndex, c.offered) << c.what;
        EXPECT_EQ(enterButtonUI->activeSelf(), c.offered >= 0) << c.what;
        for (int b = 0; b < kBikes; ++b)
            EXPECT_EQ(glowing(b), b == c.offered ? 2 : 0) << c.what << ", bike " << b;
    }
}

TEST_F(Proximity, EqualDistancesKeepTheLowerIndex) {
    system->bikes[0].interactionDistance = 6.0f;
    system->bikes[1].interactionDistance = 6.0f;
    // The player is 5 m from bike 0 and from bike 1, inside the widened reach of 6 m; a later bike
    // has to be strictly nearer to take the offer.
    placePlayer({5.0f, 0.0f, 0.0f});
    check();
    EXPECT_EQ(system->nearestBikeIndex, 0);
}

// At 0.5 m bike 0 would be offered if its dummy were active.
TEST_F(Proximity, InactiveDummiesAreNotOffered) {
    pairs[0].dummyBike->setActive(false);
    placePlayer({0.5f, 0.0f, 0.0f});
    check();
    EXPECT_EQ(system->nearestBikeIndex, -1);
}

TEST_F(Proximity, TheLabelNamesTheKey) {
    placePlayer({0.5f, 0.0f, 0.0f});
    check();
    EXPECT_EQ(enterText->text, "Press E to Enter Bike");
}

TEST_F(Proximity, ParcelInteractionOrALitBagWithholdTheControlButKeepTheOffer) {
    placePlayer({0.5f, 0.0f, 0.0f});
    check();
    ASSERT_EQ(system->nearestBikeIndex, 0);
    // The index must stay at 0 while the control and the glow go, since the key press at the end
    // still boards that bike.
    auto withheld = [&](const char* what) {
        check();
        EXPECT_FALSE(enterButtonUI->activeSelf()) << what;
        EXPECT_EQ(system->nearestBikeIndex, 0) << what;
        EXPECT_EQ(glowing(0), 0) << what;
    };
    auto offered = [&](const char* what) {
        check();
        EXPECT_TRUE(enterButtonUI->activeSelf()) << what;
        EXPECT_EQ(glowing(0), 2) << what;
    };

    engine::SceneObject* parcel = nullptr;
    engine.build([&](engine::Scene& s) { parcel = &s.create(names::kParcelInteract); });
    withheld("an active parcel interaction");
    parcel->setActive(false);
    offered("the parcel interaction gone");

    // A bag's first child is its glow marker; only that one counts, and only on an active bag.
    engine::SceneObject *bag = nullptr, *marker = nullptr;
    engine.build([&](engine::Scene& s) {
        bag = &s.create("Bag");
        bag->setTag(tags::kBag);
        // Created before the lid so that it is the first child, the one taken for the marker.
        marker = &s.create("BagGlow", bag);
        marker->setActive(false);
        s.create("Lid", bag);
    });
    offered("a bag with its marker off, another child on");
    marker->setActive(true);
    withheld("a bag with its marker lit");
    bag->setActive(false);
    offered("the lit bag put away");
    bag->setActive(true);
    withheld("the lit bag back");

    // The key still boards the offered bike.
    typeKey(engine, engine::Key::E);
    EXPECT_TRUE(system->IsPlayerOnBike());
}

TEST_F(Proximity, BlockingHidesEverythingAndUnblockingOffersWithinACheck) {
    placePlayer({0.5f, 0.0f, 0.0f});
    check();
    system->BlockEnterButtonUntilMissionComplete();
    system->BlockBikeGlowUntilMissionComplete();
    check();
    EXPECT_FALSE(enterButtonUI->activeSelf());
    EXPECT_EQ(glowing(0), 0);
    // Boarding is tried directly and through the button's handler, because hiding the button alone
    // would not stop the direct call.
    system->EnterBike(0);
    EXPECT_FALSE(system->IsPlayerOnBike());
    EXPECT_TRUE(logs.contains("EnterBike called but blocked until mission complete"));
    system->OnEnterButtonClicked();
    EXPECT_FALSE(system->IsPlayerOnBike());

    system->UnblockEnterButton();
    EXPECT_FALSE(enterButtonUI->activeSelf()) << "unblocking shows nothing by itself";
    // Waits for the system's own periodic check instead of calling check(). UnblockEnterButton has
    // to lift the glow block too: nothing else clears it before the glow is expected back.
    stepSeconds(0.1);
    EXPECT_TRUE(enterButtonUI->activeSelf());
    EXPECT_EQ(glowing(0), 2);
}

}  // namespace
}  // namespace courier::test
