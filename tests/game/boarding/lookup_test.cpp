// Finding the on-foot rider and the cameras.
#include "boarding_fixture.h"
#include "game/contracts/scene_names.h"

namespace courier::test {
namespace {

// Checks how the boarding system settles on an on-foot rider and a camera for it. The stored index
// is tried first, then the list of riders; the camera is sought inside the rider, then at the
// follow camera root, then among cameras outside the bikes. The tests take away one choice and see
// which comes next. The index lives in a shared instance, which the fixture sets to 0 before each
// test.
class Lookup : public BoardingTest {};

TEST_F(Lookup, AStoredRiderOutsideTheListFallsBackToTheFirstAndTheStoreKeepsIt) {
    JN_HiddenData::instance.finalPlayer(7);
    logs.clear();
    system->FindActivePlayer();
    EXPECT_EQ(system->activePlayer(), players[0]);
    EXPECT_TRUE(logs.contains("stored rider index 7 is outside the 2 riders; using rider 0"));
    EXPECT_EQ(JN_HiddenData::instance.finalPlayer(), 7);
    // A negative index takes the same fallback as one past the end, and is likewise left in the
    // store.
    JN_HiddenData::instance.finalPlayer(-1);
    system->FindActivePlayer();
    EXPECT_EQ(system->activePlayer(), players[0]);
    EXPECT_EQ(JN_HiddenData::instance.finalPlayer(), -1);
}

TEST_F(Lookup, AnInactiveStoredRiderGivesWayToTheFirstActiveOneWithAnEnabledMover) {
    JN_HiddenData::instance.finalPlayer(1);  // Player_1 is inactive
    logs.clear();
    system->FindActivePlayer();
    EXPECT_EQ(system->activePlayer(), players[0]);
    EXPECT_TRUE(logs.contains("Found active player at index 0 (not the one from JN_HiddenData)"));

    // The fallback scan wants an enabled mover; the stored rider does not.
    players[0]->getComponent<engine::CharacterMover>()->setEnabled(false);
    // Stored rider 1 is inactive and rider 0 now fails the scan's mover test, so no rider is left,
    // and the camera is dropped too.
    system->FindActivePlayer();
    EXPECT_EQ(system->activePlayer(), nullptr);
    EXPECT_EQ(system->activeFollowCamera(), nullptr);
    // Rider 0 still has its mover off, yet is accepted when the store names it.
    JN_HiddenData::instance.finalPlayer(0);
    system->FindActivePlayer();
    EXPECT_EQ(system->activePlayer(), players[0]);
}

TEST_F(Lookup, WithoutARiderTheSearchRunsEveryFrame) {
    players[0]->setActive(false);
    logs.clear();
    stepSeconds(1.1);  // the once-a-second check notices the rider has gone
    EXPECT_TRUE(logs.contains("Active player lost, re-finding..."));
    EXPECT_EQ(system->activePlayer(), nullptr);
    // The message may have been logged already, so only the increase counts: one per frame, which
    // a once-a-second retry would not reach.
    const int before = logs.count("No active on-foot player found in the scene");
    stepFrames(3);
    EXPECT_GE(logs.count("No active on-foot player found in the scene"), before + 3);
    players[0]->setActive(true);
    stepFrames(1);
    EXPECT_EQ(system->activePlayer(), players[0]);
}

TEST_F(Lookup, TheFollowCameraRootIsTheOnFootCamera) {
    EXPECT_EQ(system->activeFollowCamera(), followCamera);
}

class CameraInRider : public BoardingTest {
  protected:
    void configure(engine::Scene& s) override {
        engine::SceneObject& head = s.create("HeadCam", players[0]);
        own = &head.addComponent<engine::Camera>();
        // Starts off, so the search must look at inactive children too. The follow camera root is
        // still in the scene and loses to this camera.
        head.setActive(false);
    }
    engine::Camera* own = nullptr;
};

TEST_F(CameraInRider, ACameraInsideTheRiderIsTakenAndSwitchedOn) {
    EXPECT_EQ(system->activeFollowCamera(), own);
    EXPECT_TRUE(own->object().activeSelf());
    EXPECT_TRUE(logs.contains("Found and activated camera in player hierarchy: HeadCam"));
}

class MainCameraInBike : public BoardingTest {
  protected:
    void configure(engine::Scene& s) override {
        // No follow camera root: the lookups fall through to the main camera and then all cameras.
        s.findAnywhere(names::kFollowCameraRoot)->setName("SomeCamera");
        s.findAnywhere("SomeCamera")->setActive(false);
        engine::SceneObject* real = pairs[0].realBike.get();
        real->setActive(true);  // a ridable bike left on in the scene, with the main camera in it
        real->child(names::kMainCamera)->setTag(tags::kMainCamera);
        engine::SceneObject& street = s.create("StreetCam");
        streetCam = &street.addComponent<engine::Camera>();
    }
    engine::Camera* streetCam = nullptr;
};

// The bike is active and its camera carries the main camera tag, so the tag lookup would offer it
// if cameras inside bikes were not passed over.
TEST_F(MainCameraInBike, ABikesCameraIsNeverTakenForTheRider) {
    EXPECT_EQ(system->activeFollowCamera(), streetCam);
    EXPECT_TRUE(logs.contains("Found active camera: StreetCam"));
}

}  // namespace
}  // namespace courier::test
