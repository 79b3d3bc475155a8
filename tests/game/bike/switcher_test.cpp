// The test track's bike switcher: one bike live with its cameras, next and previous wrapping, and
// the two reset buttons.
#include <gtest/gtest.h>

#include "content/scenes/test_track.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/bike_switcher.h"
#include "game/bike/camera_controller.h"
#include "game/bike/ragdoll_activator.h"
#include "game/bike/velmora_bike_controller.h"
#include "test_world.h"
#include "ui_helpers.h"

namespace {

// Drives the built test track through its on-screen buttons and reads the result back from the
// scene. SetUp builds the track and finds the switcher; each test then presses a button by name,
// steps a frame and asks live() which bike is active. live() also checks the camera rigs as it
// goes, so a call to it is an assertion as well as a query.
class BikeSwitcherTest : public courier::test::TestWorld {
  protected:
    void SetUp() override {
        courier::test::ensureUi(engine);
        engine.build(courier::content::buildTestTrack);
        stepFrames(2);
        switcher = engine.findAnywhere("BikeSwitcher")->getComponent<BikeSwitcher>();
        reset = switcher->object().getComponent<ResetBike>();
    }
    // The one live bike, checked with its camera rig; -1 when not exactly one is live.
    int live() {
        // The loop runs over every bike without stopping at the first active one, so two active
        // bikes give -1 just as none does.
        int found = -1, count = 0;
        for (size_t i = 0; i < switcher->bikes.size(); ++i) {
            VelmoraBikeController* b = switcher->bikes[i].get();
            CameraController* cams = b->bikeReferences.cameraController.get();
            // A crashed bike is off while its cameras watch the ragdoll.
            if (!b->bikeReferences.ragdollActivator->crashed()) {
                EXPECT_EQ(b->object().activeSelf(), cams->object().activeSelf());
            }
            if (b->object().activeSelf()) {
                found = int(i);
                ++count;
                // Ties a rig to its bike by name: the bike's name without its first seven
                // characters must follow "CameraController_".
                EXPECT_EQ(cams->object().name(), "CameraController_" + b->object().name().substr(7));
            }
        }
        return count == 1 ? found : -1;
    }
    BikeSwitcher* switcher = nullptr;
    ResetBike* reset = nullptr;
};

TEST_F(BikeSwitcherTest, ShowsExactlyOneBikeAndItsCamerasAndWrapsBothWays) {
    ASSERT_EQ(switcher->bikes.size(), 3u);
    EXPECT_EQ(live(), 0);
    // Each step starts from the bike the last one left: from 0, previous wraps to 2, next wraps
    // back to 0, then 1, 2 and 0 again.
    const struct {
        const char* button;
        int expect;
    } steps[] = {{"PreviousBikeButton", 2},
                 {"NextBikeButton", 0},
                 {"NextBikeButton", 1},
                 {"NextBikeButton", 2},
                 {"NextBikeButton", 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        ASSERT_TRUE(courier::test::pressButton(engine, s.button));
        stepFrames(1);
        EXPECT_EQ(live(), s.expect);
        EXPECT_EQ(switcher->GetCurrentBike(), switcher->bikes[size_t(s.expect)].get());
    }
}

TEST_F(BikeSwitcherTest, ResetEndsACrashAndPutsTheBikeHomeAtRest) {
    VelmoraBikeController& bike = *switcher->GetCurrentBike();
    engine::RigidBody& body = *bike.bikeReferences.BikeRb;
    // Home is the position of the bike's parent, read before the bike moves.
    const glm::vec3 home = bike.transform().parent()->position();
    // A second at up to 8 m/s carries the bike away from home, so the 0.3 m check below tests a
    // real return.
    body.setVelocity({0.0f, 0.0f, 8.0f});
    stepSeconds(1.0);
    bike.bikeReferences.ragdollActivator->ActivateRagdoll();
    stepFrames(1);
    EXPECT_EQ(live(), -1);  // crashed: the bike is off
    ASSERT_TRUE(courier::test::pressButton(engine, "ResetBikeButton"));
    stepFrames(1);
    EXPECT_EQ(live(), 0);
    EXPECT_FALSE(bike.bikeReferences.ragdollActivator->crashed());
    EXPECT_LT(glm::distance(body.position(), home), 0.3f);
    EXPECT_LT(glm::length(body.velocity()), 0.5f);
    // The cameras must let go of the ragdoll and follow the bike again.
    EXPECT_EQ(bike.bikeReferences.cameraController->cameras[0]->follow(), bike.bikeReferences.Rotator.get());
    // The other button only ends a crash; without one it changes nothing.
    bike.bikeReferences.ragdollActivator->ActivateRagdoll();
    ASSERT_TRUE(courier::test::pressButton(engine, "UnRagdollBikeButton"));
    stepFrames(1);
    EXPECT_EQ(live(), 0);
}

}  // namespace
