// The play scene on the city, played as a person would: walk to the bike with the keys, get on
// with the HUD button, ride along the road, get off with the HUD button and walk away.
#include "content/city/city_builder.h"
#include "content/city/city_navigation.h"
#include "content/scenes/catalogue.h"
#include "content/setup/game_systems.h"
#include "engine/character/character_mover.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/null_render_system.h"
#include "engine/ui/rect_transform.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/contracts/scene_names.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

class PlayCity : public TestWorld {
  protected:
    // The order matters: systems, renderer and scenes have to be in place before the load, and the
    // rider is chosen before it because the scene is built around that choice. The boarding system
    // is looked up last, once the scene has been loaded and stepped.
    void SetUp() override {
        content::installGameSystems(engine, false);
        engine.addSystem<engine::NullRenderSystem>(glm::ivec2(1280, 720));
        engine.input().windowSize = {1280, 720};
        content::registerScenes(engine, 1);
        JN_HiddenData::instance.finalPlayer(1);
        JN_HiddenData::instance.finalBikes(0);
        ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
        // A few frames run first so that the tests start from a scene at work, with the rider
        // standing on the ground.
        stepFrames(3);
        boarding = BikeEnterExitSystem::instance.get();
        ASSERT_NE(boarding, nullptr);
    }
    void TearDown() override {
        // The base teardown runs first, while the chosen rider is still set. The choice lives in a
        // static instance that outlasts the engine, so it is put back to 0 for the tests that
        // follow.
        TestWorld::TearDown();
        JN_HiddenData::instance.finalPlayer(0);
    }
    // A key stays down over all the frames stepped until it is set up again, so each hold(k, true)
    // needs its hold(k, false).
    void hold(engine::Key k, bool down) { engine.input().setKey(k, down); }
    BikeEnterExitSystem* boarding = nullptr;
};

TEST_F(PlayCity, TheSceneStandsOnTheCityWithItsMeshAndTheChosenRider) {
    auto* nav = engine.findObjectOfType<content::CityNavigation>();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->loaded());
    engine::SceneObject* rider = boarding->activePlayer();
    ASSERT_NE(rider, nullptr);
    // Follows from finalPlayer(1) in the setup.
    EXPECT_EQ(rider->name(), "Rider1");
    EXPECT_EQ(engine::Camera::main(engine)->object().name(), names::kFollowCameraRoot);
    EXPECT_TRUE(rider->getComponent<engine::CharacterMover>()->grounded());
    // Within 1 cm of the walk's height: the rider neither floats nor sinks into the kerb.
    EXPECT_NEAR(rider->transform().position().y, content::cityPlan().sidewalkY, 0.01f);
}

TEST_F(PlayCity, WalkToTheBikeRideItAndWalkAway) {
    engine::SceneObject* rider = boarding->activePlayer();
    ASSERT_NE(rider, nullptr);
    // The first bike is ahead and to the left of the spawn.
    hold(engine::Key::W, true);
    hold(engine::Key::A, true);
    // Stops on the first frame a bike comes within reach, so the rider does not walk past it. The
    // 600 frames are a limit for a walk that never gets there, and -1 stands for no bike near.
    for (int i = 0; i < 600 && boarding->nearestBikeIndex < 0; ++i) stepFrames(1);
    hold(engine::Key::W, false);
    hold(engine::Key::A, false);
    // Index 0 and not just any bike: the walk has to end at the one beside the spawn.
    ASSERT_EQ(boarding->nearestBikeIndex, 0) << "walked to the bike";

    ASSERT_TRUE(pressButton(engine, names::kEnterButton));
    ASSERT_TRUE(boarding->IsPlayerOnBike());
    engine::SceneObject* bike = boarding->GetCurrentBike();
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(engine::Camera::main(engine), boarding->activeBikeCamera());
    // Taken after boarding, so that the distance below is ridden and not walked.
    const glm::vec3 start = bike->transform().position();

    hold(engine::Key::W, true);
    stepSeconds(3.0);
    hold(engine::Key::W, false);
    // The bike has to be slow before the exit button is pressed, and its resting place is what the
    // rider's position is compared with.
    hold(engine::Key::Space, true);  // brake to a stop
    stepSeconds(2.5);
    hold(engine::Key::Space, false);
    const glm::vec3 end = bike->transform().position();
    EXPECT_GT(glm::distance(start, end), 15.0f) << "rode along the road";
    EXPECT_TRUE(content::cityPlan().onRoad(end)) << end.x << ", " << end.z;

    ASSERT_TRUE(pressButton(engine, names::kExitButton));
    ASSERT_FALSE(boarding->IsPlayerOnBike());
    EXPECT_EQ(engine::Camera::main(engine)->object().name(), names::kFollowCameraRoot);
    const glm::vec3 off = rider->transform().position();
    // Measured flat, in x and z, so the heights of bike and rider do not count.
    EXPECT_LT(glm::distance(glm::vec2(off.x, off.z), glm::vec2(end.x, end.z)), 2.5f);

    hold(engine::Key::S, true);  // back, away from the bike
    stepSeconds(2.0);
    hold(engine::Key::S, false);
    EXPECT_GT(glm::distance(rider->transform().position(), off), 2.0f);
    // Walking off must also clear the nearest bike, or the rider could still get on from here.
    EXPECT_EQ(boarding->nearestBikeIndex, -1);
}

TEST_F(PlayCity, TheTouchControlsWalkAndRideToo) {
    engine::SceneObject* rider = boarding->activePlayer();
    ASSERT_NE(rider, nullptr);
    // Push the walking stick straight up: the rider walks away from the camera.
    engine::SceneObject* stick = engine.findAnywhere("Joystick");
    ASSERT_NE(stick, nullptr);
    const glm::vec2 centre = stick->getComponent<engine::RectTransform>()->rect().center();
    const glm::vec3 from = rider->transform().position();
    // Screen y grows downwards, so -60 is above the stick's centre. The pointer id 3 has to be the
    // same in the release below, which ends this very touch.
    queuePointer(engine, engine::PointerEventType::Down, 3, centre + glm::vec2(0.0f, -60.0f));
    stepSeconds(1.0);
    queuePointer(engine, engine::PointerEventType::Up, 3, centre + glm::vec2(0.0f, -60.0f));
    // The release is queued, so it takes a frame to be handled.
    stepFrames(1);
    EXPECT_GT(glm::distance(rider->transform().position(), from), 0.8f);

    ASSERT_TRUE(boarding->bikes[0].dummyBike);
    // Sets the rider 1 m from the bike instead of walking there; the walk is covered by the test
    // above.
    rider->transform().setPosition(boarding->bikes[0].dummyBike->transform().position() +
                                   glm::vec3(0.0f, 0.0f, 1.0f));
    // Gives the boarding system time to notice the bike before the button is pressed.
    stepSeconds(0.2);
    ASSERT_TRUE(pressButton(engine, names::kEnterButton));
    ASSERT_TRUE(boarding->IsPlayerOnBike());
    EXPECT_FALSE(stick->activeInHierarchy()) << "the stick hides while riding";
    engine::SceneObject* bike = boarding->GetCurrentBike();
    const glm::vec3 start = bike->transform().position();
    // Held and not pressed, since the bike needs throttle over the whole ride. Pointer 4 keeps
    // this touch apart from the stick's.
    ASSERT_TRUE(holdButton(engine, "AccelerateButton", 4));
    stepSeconds(2.0);
    releasePointer(engine, 4);
    EXPECT_GT(glm::distance(bike->transform().position(), start), 5.0f);
    // The key is the other way off the bike; the HUD button is used in the test above.
    typeKey(engine, engine::Key::F);
    EXPECT_FALSE(boarding->IsPlayerOnBike());
    EXPECT_TRUE(stick->activeInHierarchy());
}

}  // namespace
}  // namespace courier::test
