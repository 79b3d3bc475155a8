// The start of a mission: fake loading, the bike's placement and rotation, the start cutscene,
// the skip control and the hand-over of cameras and markers.
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/widgets/navigation_marker.h"
#include "game/bike/camera_controller.h"
#include "mission_fixture.h"

namespace courier::test {
namespace {

// The angle comes out in degrees: the tilt test compares it directly with tilts given in degrees.
float angleTo(const glm::quat& a, const glm::quat& b) {
    return engine::math::quatAngle(a, b);
}

class MissionStart : public MissionTest {
  protected:
    // Has to be set before SetUp, because the base fixture clears both cutscenes of every mission
    // while it builds the scene unless this is true.
    MissionStart() { withCutscenes = true; }
    void SetUp() override {
        // Runs at the end of the base fixture's build, so mission, realBike and the flow records
        // already exist, and before the first frame is stepped.
        configure = [this](engine::Scene& s) {
            // Equal bounds give the loading one fixed length, which the timing checks below add to
            // the other phases.
            mission->fakeLoadingMin = mission->fakeLoadingMax = loading;
            if (!withStartCutscene) flow().startCutscene = nullptr;
            // The bike's camera rig: two cameras under a controller, the first one live.
            rig = &s.create("CameraRig", realBike);
            rig->addComponent<CameraController>();
            rigCameras[0] = &s.create("Camera0", rig);
            rigCameras[1] = &s.create("Camera1", rig);
            // One camera is off from the start, so the hand-over test can tell giving back the
            // earlier states from switching every camera on.
            rigCameras[1]->setActive(false);
            marker = &s.create("Marker").addComponent<engine::NavigationMarker>();
            flow().OnStartCutsceneBegin.subscribe([this] { ++begins; });
            flow().OnStartCutsceneEnd.subscribe([this] { ++ends; });
        };
        MissionTest::SetUp();
    }
    // Steps until a log line with this text has been written.
    bool stepUntilLogged(const char* text, double seconds) {
        // stepUntil tests before it steps, so a line that is already in the log ends the wait
        // without a frame passing.
        return stepUntil([&] { return logs.contains(text); }, seconds);
    }

    // Derived fixtures change this and the flag below in their constructors; SetUp reads them only
    // later, inside the build callback.
    float loading = 6.0f;
    bool withStartCutscene = true;
    engine::SceneObject* rig = nullptr;
    engine::SceneObject* rigCameras[2]{};
    engine::NavigationMarker* marker = nullptr;
    int begins = 0, ends = 0;
};

TEST_F(MissionStart, RunsLoadingPlacementCutsceneAndForcedRotationInOrder) {
    // Neither silent nor full, so that getting 0.6 back proves the earlier volume was restored and
    // not merely some default.
    engine::AudioListener::setVolume(0.6f);
    acceptOrder();
    const double acceptedAt = now();
    EXPECT_TRUE(loadingPanel->activeSelf());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    engine::SceneObject* cutscene = flow().startCutscene.get();
    ASSERT_TRUE(stepUntil([&] { return cutscene->activeSelf(); }, 10.0));
    // The cutscene object comes on 0.2 s before the 6 s of loading end, still behind the loading
    // panel. The state follows only after the placement, at about 7 s, so an active cutscene
    // object does not yet mean CutscenePlaying.
    EXPECT_NEAR(now() - acceptedAt, 5.8, 0.02);
    EXPECT_TRUE(loadingPanel->activeSelf());
    EXPECT_EQ(begins, 1);
    ASSERT_TRUE(stepUntil([&] { return !loadingPanel->activeSelf(); }, 1.0));
    EXPECT_NEAR(now() - acceptedAt, 6.0, 0.02);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.6f);
    runOpening();
    // Still one: the later change to CutscenePlaying must not raise the begin event a second time.
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(cutscene->activeSelf());
    // (The panel was opened and accepted between two frames.)
    const std::vector<State> expected = {State::None, State::MissionAccepted, State::CutscenePlaying,
                                         State::DrivingToPickup};
    EXPECT_EQ(recorder->states(), expected);
    // 6 of loading, 1 of placement, 5 of cutscene, 1 of placement, 1 of forced rotation.
    EXPECT_NEAR(recorder->enteredAt(State::CutscenePlaying) - acceptedAt, 7.0, 0.1);
    EXPECT_NEAR(recorder->enteredAt(State::DrivingToPickup) - acceptedAt, 14.0, 0.2);
}

TEST_F(MissionStart, PutsTheBikeOnTheSpawnPointFacingItsHeading) {
    acceptOrder();
    // Ridden off somewhere, turned the other way.
    realBike->transform().setPosition({-30.0f, 0.0f, 12.0f});
    realBike->transform().setEulerAngles({0.0f, 200.0f, 0.0f});
    ASSERT_TRUE(stepUntilLogged("teleported to mission 1 spawn point", 10.0));
    engine::Transform& spawn = flow().spawnPoint->transform();
    EXPECT_EQ(realBike->transform().position(), spawn.position());
    EXPECT_LT(angleTo(realBike->transform().rotation(), spawn.rotation()), 1e-3f);
    // The rotator is a child of the bike, so matching the spawn point in world space means it adds
    // no turn of its own to the bike's.
    EXPECT_LT(angleTo(rotator->transform().rotation(), spawn.rotation()), 1e-3f);
    runOpening();
    // Checked again after the opening, because the second placement and the forced rotation have
    // run since the first check.
    EXPECT_EQ(realBike->transform().position(), spawn.position());
    // Heading 90: the bike and its heading child look down +X.
    EXPECT_NEAR(rotator->transform().forward().x, 1.0f, 1e-4f);
    EXPECT_NEAR(realBike->transform().forward().x, 1.0f, 1e-4f);
}

class TiltedSpawn : public MissionStart {
  protected:
    // The base fixture copies this to every spawn point during the build. Pitch, yaw and roll are
    // all non-zero and the yaw is not the usual 90, so a part that was left out shows up.
    TiltedSpawn() { spawnEuler = {4.0f, 135.0f, 2.0f}; }
};

TEST_F(TiltedSpawn, TheHeadingChildGetsTheFullRotationNotJustPitchAndRoll) {
    acceptOrder();
    runOpening();
    const glm::quat r = flow().spawnPoint->transform().rotation();
    EXPECT_LT(angleTo(rotator->transform().rotation(), r), 1e-3f);
    EXPECT_LT(angleTo(realBike->transform().rotation(), r), 1e-3f);
    // Yaw is checked by itself as well, since it is the part that a copy of pitch and roll alone
    // would miss.
    EXPECT_NEAR(rotator->transform().eulerAngles().y, 135.0f, 1e-2f);
}

TEST_F(MissionStart, ABikeTurnedDuringThePlacementIsPutBack) {
    acceptOrder();
    ASSERT_TRUE(stepUntilLogged("teleported to mission 1 spawn point", 10.0));
    // Multiplying on the right turns the bike 2 degrees about its own x axis. That is well above
    // the half degree that is tolerated, so the running enforcement has to undo it.
    realBike->transform().setRotation(realBike->transform().rotation() *
                                      engine::math::angleAxis(2.0f, glm::vec3(1, 0, 0)));
    stepSeconds(0.1);
    EXPECT_TRUE(logs.contains("MissionSystem: Rotation correction applied. Target: (0.0, 90.0, 0.0)"));
    EXPECT_LT(angleTo(realBike->transform().rotation(), flow().spawnPoint->transform().rotation()), 1e-3f);
}

struct TiltCase {
    float degrees;
    bool corrected;
};

TEST_F(MissionStart, TheEnforcementCorrectsTiltsAboveHalfADegreeOnly) {
    // Each tilt comes right after an enforcement has started: after the first placement, and
    // after the forced rotation.
    acceptOrder();
    // The two tilts lie on either side of the 0.5 degree limit: 0.7 must be brought back to the
    // spawn rotation, while 0.4 must be left as it is.
    const TiltCase cases[] = {{0.7f, true}, {0.4f, false}};
    const char* startedAfter[] = {"MissionSystem: Final rotation check", "Rotation forced after cutscene"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].degrees);
        // Waiting for the start of an enforcement matters: a tilt made earlier would be
        // overwritten by the placement itself, whatever its size, and would say nothing about the
        // limit.
        ASSERT_TRUE(stepUntilLogged(startedAfter[i], 20.0));
        const glm::quat r = flow().spawnPoint->transform().rotation();
        realBike->transform().setRotation(r * engine::math::angleAxis(cases[i].degrees, glm::vec3(0, 0, 1)));
        stepSeconds(0.2);
        const float left = angleTo(realBike->transform().rotation(), r);
        if (cases[i].corrected)
            EXPECT_LT(left, 1e-3f);
        else
            EXPECT_NEAR(left, cases[i].degrees, 1e-2f);
    }
}

TEST_F(MissionStart, SkippingEndsTheCutsceneAtOnceAndTheRestStillRuns) {
    acceptOrder();
    ASSERT_TRUE(stepUntil([&] { return state() == State::CutscenePlaying; }, 10.0));
    stepSeconds(1.0);
    EXPECT_TRUE(skip->object().activeSelf());
    skip->click();
    const double skippedAt = now();
    // Cutscene and skip control are checked without stepping a frame, so the click itself has to
    // hide them; the end event is given two frames to arrive.
    EXPECT_FALSE(flow().startCutscene->activeSelf());
    EXPECT_FALSE(skip->object().activeSelf());
    stepFrames(2);
    EXPECT_EQ(ends, 1);
    runOpening();
    // Only the second placement and the forced rotation remain, 1 s each; the 4 s left of the 5 s
    // cutscene are dropped.
    EXPECT_NEAR(now() - skippedAt, 2.0, 0.15);
}

TEST_F(MissionStart, ACutsceneThatSwitchesItselfOffEndsThere) {
    acceptOrder();
    ASSERT_TRUE(stepUntil([&] { return state() == State::CutscenePlaying; }, 10.0));
    stepSeconds(2.0);
    // Switched off from outside after 2 of its 5 seconds, without the skip control. The sequence
    // has to notice this, raise the end event once and take the skip control away.
    flow().startCutscene->setActive(false);
    stepFrames(2);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(skip->object().activeSelf());
}

TEST_F(MissionStart, CamerasAndMarkersAreHandedOverForTheCutsceneAndBack) {
    acceptOrder();
    // Accepting alone must not touch the markers; they go off only once the cutscene object comes
    // on.
    ASSERT_TRUE(marker->enabled());
    ASSERT_TRUE(stepUntil([&] { return flow().startCutscene->activeSelf(); }, 10.0));
    EXPECT_FALSE(marker->enabled());
    EXPECT_FALSE(rigCameras[0]->activeSelf());
    EXPECT_FALSE(rigCameras[1]->activeSelf());
    // The cameras are switched off one by one and their rig stays active.
    EXPECT_TRUE(rig->activeSelf());
    runOpening();
    EXPECT_TRUE(marker->enabled());
    EXPECT_TRUE(rigCameras[0]->activeSelf());
    EXPECT_FALSE(rigCameras[1]->activeSelf());
}

class ShortLoading : public MissionStart {
  protected:
    // Shorter than the 0.2 s by which the cutscene otherwise comes on ahead of the end of loading,
    // so that early start has no room here.
    ShortLoading() { loading = 0.1f; }
};

TEST_F(ShortLoading, StartsTheCutsceneOnlyAfterTheFirstPlacement) {
    acceptOrder();
    const double acceptedAt = now();
    ASSERT_TRUE(stepUntil([&] { return !loadingPanel->activeSelf(); }, 1.0));
    EXPECT_FALSE(flow().startCutscene->activeSelf());
    ASSERT_TRUE(stepUntil([&] { return flow().startCutscene->activeSelf(); }, 3.0));
    // 0.1 s of loading and 1 s of placement.
    EXPECT_NEAR(now() - acceptedAt, 1.1, 0.1);
    EXPECT_EQ(begins, 1);
}

class NoStartCutscene : public MissionStart {
  protected:
    NoStartCutscene() { withStartCutscene = false; }
};

TEST_F(NoStartCutscene, GoesStraightToTheSecondPlacement) {
    acceptOrder();
    const double acceptedAt = now();
    runOpening();
    // Loading, first placement, second placement and forced rotation: 9 s, against 14 s with the 5
    // s cutscene.
    EXPECT_NEAR(now() - acceptedAt, 6.0 + 1.0 + 1.0 + 1.0, 0.2);
    EXPECT_EQ(begins, 0);
    EXPECT_TRUE(marker->enabled());
    EXPECT_TRUE(rigCameras[0]->activeSelf());
}

TEST_F(MissionStart, TheListenerIsRestoredWhenTheControllerIsSwitchedOffDuringTheLoading) {
    engine::AudioListener::setVolume(0.8f);
    acceptOrder();
    stepSeconds(2.0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    mission->setEnabled(false);
    // Read with no frame in between: switching the controller off must restore the volume by
    // itself, 2 s into a loading of 6 s.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
}

TEST_F(MissionStart, TheListenerIsRestoredWhenTheSceneIsLeftDuringTheLoading) {
    // The other scene holds a single empty object, so nothing in it could set the volume. The
    // listener's volume is static and outlives the scene, which is why leaving must restore it.
    engine.catalogue().add("Elsewhere", [](engine::Scene& s) { s.create("Nothing"); });
    engine::AudioListener::setVolume(0.8f);
    acceptOrder();
    stepSeconds(2.0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    engine.loadScene("Elsewhere");
    stepFrames(2);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
}

class BikeWithBody : public MissionStart {
  protected:
    void SetUp() override {
        // Without gravity the body cannot gain speed by falling, so its velocity depends on what
        // the test and the placement do.
        engine::PhysicsWorld::get(engine).setGravity(glm::vec3(0.0f));
        MissionStart::SetUp();
        // Added after the base set-up, because realBike does not exist before the scene is built.
        body = &realBike->addComponent<engine::RigidBody>();
    }
    engine::RigidBody* body = nullptr;
};

TEST_F(BikeWithBody, IsKinematicForTheFirstHalfSecondOfThePlacementOnly) {
    acceptOrder();
    body->setVelocity({3.0f, 0.0f, 0.0f});
    ASSERT_TRUE(stepUntilLogged("teleported to mission 1 spawn point", 10.0));
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    // 0.45 s and then 0.60 s after the teleport enclose the half second at which the body is
    // released.
    stepSeconds(0.45);
    EXPECT_TRUE(body->isKinematic());
    stepSeconds(0.15);
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(MissionStart, OnFootThePlacementOnlyWarns) {
    acceptOrder();
    // Once the rider is off there is no current bike to place. The warning is the same as for a
    // missing spawn point, the parked dummy stays put, and the sequence still reaches
    // DrivingToPickup.
    getOff();
    const glm::vec3 parked = dummy->transform().position();
    runOpening();
    EXPECT_TRUE(logs.contains(
        "MissionSystem: Spawn point or bike not found for mission 1. Make sure spawnPoint is assigned in "
        "MissionFlowData!"));
    EXPECT_EQ(dummy->transform().position(), parked);
}

}  // namespace
}  // namespace courier::test
