// The boarding system's parts on their own, each over a handful of fields and objects: the
// offer's glow bookkeeping, the swap's bike body, the hand-over's bike-camera lookups and the
// rules for getting off.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/boarding/bike_offer.h"
#include "game/boarding/bike_swap.h"
#include "game/boarding/boarding_hand_over.h"
#include "game/boarding/boarding_mission.h"
#include "game/boarding/leaving_rules.h"
#include "game/contracts/scene_names.h"
#include "test_world.h"

namespace courier::test {
namespace {

// The behaviour a part does its scene lookups through. Each fixture makes its part in scene(),
// once the host exists.
class Host : public engine::Behaviour {};

// Derived fixtures override scene() and leave SetUp alone, so the order stays fixed: host first,
// then the part built on it, then one frame, then the test body.
class Part : public TestWorld {
  protected:
    void SetUp() override {
        engine.build([&](engine::Scene& s) {
            // The host has to exist before scene(s) runs, because the overrides dereference host
            // while they construct their part.
            host = &s.create("Host").addComponent<Host>();
            scene(s);
        });
        stepFrames(1);
    }
    virtual void scene(engine::Scene&) {}
    Host* host = nullptr;
};

// ---- the offer ----

class OfferPart : public Part {
  protected:
    // Builds two dummy bikes whose position in the list is also the index the offer is asked
    // about, so 0 and 1 are the valid indices in these tests.
    void scene(engine::Scene& s) override {
        for (int i = 0; i < 2; ++i) {
            engine::SceneObject& d = s.create("Dummy" + std::to_string(i));
            // The glow object starts inactive, so a true from lit() can come only from the offer
            // having switched it on.
            s.create(names::kGlowBike, &d).setActive(false);
            BikeData pair;
            pair.dummyBike = &d;
            bikes.push_back(pair);
        }
        ui = &s.create("EnterButtonUI");
        uiRef = ui;
        // The offer works on the fixture's own members, not on a snapshot. A test may change
        // blockGlow or nearest after this point and the offer acts on the new value, and what it
        // writes to lastNearest can be read back here.
        offer.emplace(*host, BikeOffer::Fields{.bikes = bikes,
                                               .player = player,
                                               .riding = riding,
                                               .enterButtonUI = uiRef,
                                               .enterButtonText = text,
                                               .enterKey = key,
                                               .blockEnter = blockEnter,
                                               .blockGlow = blockGlow,
                                               .nearestBikeIndex = nearest,
                                               .lastNearestBikeIndex = lastNearest});
    }
    // Reads the marker as the dummy's first child, which holds because scene() gives each dummy
    // that one child. There is no range check, so pass 0 or 1.
    bool lit(int i) const { return bikes[size_t(i)].dummyBike->transform().child(0)->object().activeSelf(); }

    std::vector<BikeData> bikes;
    engine::Ref<engine::SceneObject> player, uiRef;
    engine::Ref<engine::Text> text;
    engine::Key key = engine::Key::E;
    bool riding = false, blockEnter = false, blockGlow = false;
    // -1 stands for no bike in both fields; the offer itself writes it back to lastNearest when it
    // hides the button.
    int nearest = -1, lastNearest = -1;
    engine::SceneObject* ui = nullptr;
    // Declared after the fields it works on, so it is destroyed before them. Keep it last when
    // adding a field.
    std::optional<BikeOffer> offer;
};

// The tree is Root with children X, Y and X, where the first X holds another, inactive X. A
// depth-first walk gives the first X, its inactive child, then the last X; a level-by-level walk
// would swap the final two.
TEST_F(OfferPart, MarkersAreFoundAtAnyDepthInWalkOrder) {
    engine::Transform* a = nullptr;
    engine.build([&](engine::Scene& s) {
        engine::SceneObject& root = s.create("Root");
        engine::SceneObject& first = s.create("X", &root);
        s.create("X", &first).setActive(false);
        s.create("Y", &root);
        s.create("X", &root);
        a = &first.transform();
    });
    const auto found = BikeOffer::FindAllInChildren(a->parent(), "X");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1]->parent(), a) << "pre-order: a child before its parent's next sibling";
    EXPECT_FALSE(found[1]->object().activeSelf()) << "inactive ones count";
    // A null starting point gives an empty list, so callers need no check of their own before
    // searching.
    EXPECT_TRUE(BikeOffer::FindAllInChildren(nullptr, "X").empty());
}

// The block is consulted when a marker is lit and ignored when one is put out. If it also held
// back the putting out, a bike lit before the block began would keep glowing for as long as the
// block lasted.
TEST_F(OfferPart, TheGlowBlockStopsLightingButNotPuttingOut) {
    offer->EnableGlowBike(0);
    EXPECT_TRUE(lit(0));
    blockGlow = true;
    offer->EnableGlowBike(1);
    EXPECT_FALSE(lit(1));
    offer->DisableGlowBike(0);
    EXPECT_FALSE(lit(0));
    offer->EnableGlowBike(-1);  // out of range: nothing
    offer->EnableGlowBike(2);
}

// With no nearest bike, hiding falls back on lastNearest to know which marker to put out, then
// resets it to -1 so that the same bike is not handled again.
TEST_F(OfferPart, HidingWithNothingOfferedPutsOutTheLastOfferedBike) {
    nearest = 1;
    offer->ShowEnterButton();
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_TRUE(lit(1));
    // Set by hand to reach the state that matters: bike 1 is still lit from the offer above, but
    // only lastNearest remembers it.
    nearest = -1;
    lastNearest = 1;
    offer->HideEnterButton();
    EXPECT_FALSE(ui->activeSelf());
    EXPECT_FALSE(lit(1));
    EXPECT_EQ(lastNearest, -1);
}

// ---- the swap ----

class SwapPart : public Part {
  protected:
    // The rigid body sits on a child of the real bike and not on its root, so the swap has to
    // search downwards to find it.
    void scene(engine::Scene& s) override {
        engine::SceneObject& real = s.create("Real");
        engine::SceneObject& chassis = s.create("Chassis", &real);
        body = &chassis.addComponent<engine::RigidBody>();
        // Without gravity the frame that SetUp steps gives the body no falling speed.
        body->setUseGravity(false);
        BikeData pair;
        pair.realBike = &real;
        bikes.push_back(pair);
        swap.emplace(BikeSwap::Fields{.bikes = bikes,
                                      .currentBikeIndex = current,
                                      .savedBikePosition = position,
                                      .savedBikeRotation = rotation,
                                      .hasAutoBrakeApplied = braked});
    }
    std::vector<BikeData> bikes;
    // -1 means nobody is riding; CheckAutoBrake uses this index to pick the bike to stop.
    int current = -1;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    bool braked = false;
    engine::RigidBody* body = nullptr;
    std::optional<BikeSwap> swap;
};

TEST_F(SwapPart, ABodyOnAChildIsStoppedOnBoardingAndByTheAutomaticStop) {
    body->setVelocity({4, 0, 0});
    swap->BringOut(*bikes[0].realBike);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    // Boarding stops the body too, but does not count as the automatic stop, so the flag stays
    // down.
    EXPECT_FALSE(braked);

    body->setDrag(2.0f);
    body->setVelocity({4, 0, 0});
    swap->CheckAutoBrake();  // not riding: nothing
    // No frame is stepped between setting the speed and reading it, so drag cannot have slowed the
    // body. An unchanged 4 means the call left it alone.
    EXPECT_EQ(body->velocity().x, 4.0f);
    current = 0;
    swap->CheckAutoBrake();
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(braked);
    current = 5;  // a list that shrank under the rider is left alone
    swap->CheckAutoBrake();
}

// ---- the hand-over ----

class HandOverPart : public Part {
  protected:
    void scene(engine::Scene& s) override {
        bike = &s.create("Bike");
        engine::SceneObject& c = s.create("Camera", bike);
        own = &c.addComponent<engine::Camera>();
        // Inactive from the start, so the lookup must consider inactive objects, and the effect of
        // EnableBikeCamera can be seen.
        c.setActive(false);
        engine::SceneObject& street = s.create("Street");
        // A decoy: a lookup that trusted the main camera tag without checking the parentage would
        // return this one.
        street.setTag(tags::kMainCamera);
        street.addComponent<engine::Camera>();
        handOver.emplace(*host, BoardingHandOver::Fields{.bikes = bikes,
                                                         .onFootPlayers = players,
                                                         .riding = riding,
                                                         .cameraBlendTime = blend,
                                                         .playerCheckTimer = timer,
                                                         .currentActivePlayer = player,
                                                         .savedPlayerReference = savedPlayer,
                                                         .followCamera = follow,
                                                         .savedCameraReference = savedFollow,
                                                         .bikeCamera = bikeCamera});
    }
    std::vector<BikeData> bikes;
    std::vector<engine::Ref<engine::SceneObject>> players;
    bool riding = false;
    float blend = 0.0f, timer = 0.0f;
    engine::Ref<engine::SceneObject> player, savedPlayer;
    engine::Ref<engine::Camera> follow, savedFollow, bikeCamera;
    engine::SceneObject* bike = nullptr;
    engine::Camera* own = nullptr;
    std::optional<BoardingHandOver> handOver;
};

// Finding stores the camera, enabling activates its object, and disabling both deactivates it and
// drops the reference. After a disable, the camera must be found again before it can be enabled.
TEST_F(HandOverPart, AnInactiveChildNamedCameraIsTheBikesCameraAndTheMainCameraOutsideIsNot) {
    handOver->FindBikeCamera(bike);
    EXPECT_EQ(bikeCamera.get(), own);
    handOver->EnableBikeCamera();
    EXPECT_TRUE(own->object().activeSelf());
    handOver->DisableBikeCamera();
    EXPECT_FALSE(own->object().activeSelf());
    EXPECT_EQ(bikeCamera.get(), nullptr);

    // The component is still there under a new name, so the empty result shows that the name
    // decides for an inactive camera.
    own->object().setName("Lens");
    handOver->FindBikeCamera(bike);
    EXPECT_EQ(bikeCamera.get(), nullptr) << "the tagged street camera is not inside the bike";
}

// The return value tells the caller whether to carry on with the frame. With empty player and bike
// lists it follows riding alone.
TEST_F(HandOverPart, WithoutRidersTheFrameGoesNoFurther) {
    EXPECT_FALSE(handOver->KeepReferences(1.0f / 60.0f));
    riding = true;
    EXPECT_TRUE(handOver->KeepReferences(1.0f / 60.0f));
}

// ---- the rules for getting off ----

class NoMissionData : public BoardingMissionRequests {
  public:
    void OnPlayerEnteredBike() override {}
    void OnPlayerExitedBike() override {}
    const BoardingMissionFlow* GetCurrentMissionData() const override { return nullptr; }
    // Reports a mission under way while the record is null, which is the combination the last test
    // needs.
    bool IsMissionActive() const override { return true; }
    MissionState GetCurrentState() const override { return MissionState::DrivingToDelivery; }
    void DisableSecondDestinationOnly() override {}
};

class LeavingPart : public Part {
  protected:
    // exitUi stays empty here, so the rules must cope with having no exit control.
    void scene(engine::Scene&) override { rules.emplace(*host, exitUi); }
    engine::Ref<engine::SceneObject> exitUi;
    std::optional<LeavingRules> rules;
};

// The order of the name list decides, not the order of creation, and an inactive object is passed
// over in favour of the next name. An active destination blocks the exit button even with no
// mission provided.
TEST_F(LeavingPart, TheSecondDestinationsNamesAreTriedInOrder) {
    EXPECT_EQ(rules->findSecondDestination(), nullptr);
    EXPECT_FALSE(rules->ShouldBlockExitButton()) << "no destination and no mission";
    engine::SceneObject *late = nullptr, *early = nullptr;
    engine.build([&](engine::Scene& s) {
        // The lower-ranked name is created first, so a search that went by scene order would
        // return the wrong object.
        late = &s.create(names::kSecondDestinationNames[2]);
        early = &s.create(names::kSecondDestinationNames[1]);
    });
    EXPECT_EQ(rules->findSecondDestination(), early);
    early->setActive(false);
    EXPECT_EQ(rules->findSecondDestination(), late);
    EXPECT_TRUE(rules->ShouldBlockExitButton());
    rules->ShowExitButton();  // no control set: nothing to do
}

TEST_F(LeavingPart, AMissionWithoutItsRecordSaysSoAndSwitchesNothing) {
    NoMissionData mission;
    BoardingMission::provide(&mission);
    EXPECT_FALSE(rules->ShouldBlockExitButton());
    rules->HandleParcelInteractOnExit();
    // The mission is a local registered by address, so it must be withdrawn before the test
    // returns.
    BoardingMission::withdraw(&mission);
    EXPECT_TRUE(logs.contains("BikeEnterExitSystem: Cannot get current mission data for parcel interact"));
}

}  // namespace
}  // namespace courier::test
