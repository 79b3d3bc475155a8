// What the real scenes place for a player: the helmet camera that hides and fades the rider, the
// route display chosen on the settings panel, the one-shot how-to-play card, markers shown only
// near a rider, cutscenes that keep the get-on control away, the parked bikes' bag operations,
// the tap logger behind a setting and the new bike's banner.
#include "content/scenes/catalogue.h"
#include "content/scenes/play_helpers.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/scene_object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/settings_store.h"
#include "game/ads/on_bike_selection.h"
#include "game/behaviours/universal_click_hello.h"
#include "game/bike/camera_controller.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/boarding/block_bike_enter_when_active.h"
#include "game/boarding/game_utlites.h"
#include "game/boarding/hide_body.h"
#include "game/boarding/proximity_activator.h"
#include "game/contracts/scene_names.h"
#include "game/navigation/bike_navigation_system.h"
#include "game/navigation/nav_mesh_path_visualizer.h"
#include "game/navigation/route_display_choice.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/zv_main_menu_setting_2.h"
#include "test_world.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

using engine::SceneObject;

// Loads the real scenes and checks what they hold by acting as a player would: getting on,
// switching cameras, pressing buttons, moving the rider. Tests of the play scene begin with
// play(), which loads it and fills `boarding`; getOn() relies on that pointer and so comes after
// it. Settings that a scene reacts to are written before the load, and a second play() inside one
// test stands for the next run, with stored settings carried over.
class Placements : public TestWorld {
  protected:
    Placements() {
        content::registerScenes(engine, 1);
        ensureUi(engine);
    }

    void play() {
        // The mission is chosen before the load, so the scene starts with the first one whatever
        // an earlier run left behind.
        JN_HiddenData::instance.CurrentMission = 0;
        ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
        stepFrames(2);
        // Each load needs a new lookup, since the pointer from an earlier play() belongs to the
        // scene that was loaded then.
        boarding = engine.findObjectOfType<BikeEnterExitSystem>();
        ASSERT_NE(boarding, nullptr);
    }
    // Gets on the chosen bike where it stands.
    void getOn() {
        boarding->EnterBike(0);
        stepFrames(3);
        ASSERT_TRUE(boarding->IsPlayerOnBike());
    }
    SceneObject* find(const std::string& name) { return engine.findAnywhere(name, true); }
    bool shown(const std::string& name) {
        SceneObject* o = find(name);
        // True only when the object and its parents are all active. A name that is not found also
        // reads as not shown, so a check that something is hidden says nothing about whether it
        // exists.
        return o && o->activeInHierarchy();
    }

    // Null until play() has run; the menu and selection tests load other scenes and leave it so.
    BikeEnterExitSystem* boarding = nullptr;
};

// The live renderers under `t` whose object carries `tag`.
std::vector<engine::MeshRenderer*> taggedRenderers(engine::Transform& t, std::string_view tag) {
    std::vector<engine::MeshRenderer*> out;
    // An inactive object ends the walk for its whole branch, because nothing below it can be live
    // either.
    if (!t.object().activeInHierarchy()) return out;
    if (t.object().tag() == tag)
        if (auto* r = t.object().getComponent<engine::MeshRenderer>()) out.push_back(r);
    // The object's own renderer comes first, then those of its children, depth first. A tag is
    // matched object by object, so an untagged parent does not hide tagged children.
    for (engine::Transform* c : t.children()) {
        auto more = taggedRenderers(*c, tag);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// Head pieces are switched off through their renderers, while upper body pieces stay on and are
// faded through their materials. The thigh serves as the control: a fade that reached the whole
// figure would show there.
TEST_F(Placements, TheHelmetCameraHidesTheRidersHeadAndFadesTheUpperBodyWhileItIsLive) {
    play();
    getOn();
    SceneObject* bike = boarding->GetCurrentBike();
    ASSERT_NE(bike, nullptr);
    auto* rig = engine.findObjectOfType<CameraController>();
    ASSERT_NE(rig, nullptr);
    // The rider seated on the ridden bike is the chosen rider's figure.
    const auto head = taggedRenderers(bike->transform(), tags::kBodyHide);
    const auto upper = taggedRenderers(bike->transform(), tags::kBodyFade);
    // The checks below loop over these lists and would pass on empty ones, so both must hold
    // something first.
    ASSERT_GE(head.size(), 2u);
    ASSERT_GE(upper.size(), 2u);
    engine::Transform* thigh = bike->transform().findDeep("ThighPart");
    ASSERT_NE(thigh, nullptr);
    auto* legs = thigh->object().getComponent<engine::MeshRenderer>();

    // Steps through the rig's cameras until the helmet one is current, checking on the way that
    // the other views leave the head visible. The loop ends only on that name, so switching has to
    // reach a camera called HelmetCamera.
    while (rig->cameras[size_t(rig->currentCameraIndex)]->object().name() != "HelmetCamera") {
        for (auto* r : head) EXPECT_TRUE(r->enabled());
        rig->SwitchCamera();
        stepFrames(2);
    }
    stepFrames(2);
    for (auto* r : head) EXPECT_FALSE(r->enabled());
    for (auto* r : upper) {
        // Alpha alone would not make the body see-through; the material must also be in its
        // blended state, which the next check covers.
        EXPECT_NEAR(r->sharedMaterial()->color().a, HideBody::kFadeAlpha, 1e-6f);
        EXPECT_TRUE(r->sharedMaterial()->blended());
    }
    // The rider's legs keep their look; only this rider's upper body is see-through.
    EXPECT_EQ(legs->sharedMaterial()->color().a, 1.0f);
    EXPECT_FALSE(legs->sharedMaterial()->blended());

    // One switch away from the helmet camera must undo everything: head back on, alpha at 1,
    // blending off and the render queue back at -1.
    rig->SwitchCamera();
    stepFrames(1);
    for (auto* r : head) EXPECT_TRUE(r->enabled());
    for (auto* r : upper) {
        EXPECT_EQ(r->sharedMaterial()->color().a, 1.0f);
        EXPECT_FALSE(r->sharedMaterial()->blended());
        EXPECT_EQ(r->sharedMaterial()->rawRenderQueue(), -1);
    }
}

TEST_F(Placements, ThePlaySceneShowsTheRouteDisplayStoredByTheSettingsPanel) {
    // Only a stored 1 selects the line. A missing key and an unknown value such as 7 both fall
    // back to the ribbon.
    struct Case {
        const char* name;
        int stored;  // -1: never chosen
        bool line;
    } cases[] = {{"never chosen", -1, false}, {"ribbon", 0, false}, {"line", 1, true}, {"unknown", 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored >= 0)
            JN_HiddenData::instance.setInt(ZV_MainMenu_Setting_2::ROUTE_DISPLAY_KEY, c.stored);
        else
            JN_HiddenData::instance.deleteKey(ZV_MainMenu_Setting_2::ROUTE_DISPLAY_KEY);
        // The key is written or deleted before this load, since the scene's choice is read
        // straight afterwards with no further step.
        play();
        auto* choice = engine.findObjectOfType<RouteDisplayChoice>();
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->useLightRoute, c.line);

        getOn();
        auto* route = engine.findObjectOfType<BikeNavigationSystem>();
        // Setting the target directly gives the navigation a route without an order having to be
        // taken first.
        route->SetTarget(find("Mission1")->transform().findDeep("PickupPoint")->position());
        stepSeconds(0.6);  // the route finder looks for the ridden bike at its next check
        // The route is found in both displays; the choice decides only which of the two drawings
        // is seen, so exactly one of the next two checks expects true.
        EXPECT_TRUE(route->hasRoute());
        EXPECT_EQ(route->line()->enabled(), !c.line);
        EXPECT_EQ(shown("LightRoute"), c.line);
        if (c.line) {
            auto* light = find("LightRoute")->getComponent<NavMeshPathVisualizer>();
            EXPECT_TRUE(light->hasRoute());
            // A drawn line needs at least two points, so finding the component active is not
            // enough.
            EXPECT_GT(find("LightRoute")->getComponent<engine::LineRenderer>()->positionCount(), 1);
        }
    }
}

TEST_F(Placements, TheSettingsPanelStoresTheRouteDisplayAPlayerPicks) {
    JN_HiddenData::instance.setInt("EnterNameOnce", 1);
    ASSERT_TRUE(engine.loadSceneNow("ZV_GameMenu"));
    stepFrames(2);
    // The daily window may or may not open on this load. When it does, it is closed before the
    // settings button is pressed.
    if (shown("DailyRewardsWindow")) {
        EXPECT_TRUE(pressButton(engine, "DailyCloseWindowButton"));
    }
    ASSERT_TRUE(pressButton(engine, "SettingsButton"));
    EXPECT_TRUE(shown("Ribbon_Selected"));
    EXPECT_FALSE(shown("Line_Selected"));
    ASSERT_TRUE(pressButton(engine, "LineRouteButton"));
    // The default of -1 tells a missing key from a stored choice. It matters most for the ribbon
    // below, whose stored value is 0: with a default of 0, a deleted key would look the same.
    EXPECT_EQ(JN_HiddenData::instance.getInt(ZV_MainMenu_Setting_2::ROUTE_DISPLAY_KEY, -1), 1);
    EXPECT_TRUE(shown("Line_Selected"));
    EXPECT_FALSE(shown("Ribbon_Selected"));
    ASSERT_TRUE(pressButton(engine, "RibbonRouteButton"));
    EXPECT_EQ(JN_HiddenData::instance.getInt(ZV_MainMenu_Setting_2::ROUTE_DISPLAY_KEY, -1), 0);
}

// The card can go away in three ways, and they last differently: a covering panel hides it while
// open, getting on closes it for the run, and its own button closes it for later runs too. Only
// the button writes the key.
TEST_F(Placements, TheHowToPlayCardIsReadOnFootAndClosesBeforeTheFirstRide) {
    play();
    // On foot at the start, beside the first-ride hint: nothing of it is left over the road.
    ASSERT_TRUE(shown("BoardingHint"));
    ASSERT_TRUE(shown("HowToPlayHint"));
    // A panel it would cover puts it aside for a while.
    SceneObject* offer = find("MissionPanel");
    ASSERT_NE(offer, nullptr);
    offer->setActive(true);
    stepFrames(2);
    EXPECT_FALSE(shown("HowToPlayHint"));
    offer->setActive(false);
    stepFrames(2);
    EXPECT_TRUE(shown("HowToPlayHint"));
    // Getting on closes it for this run: not over the ride, not over an offer, not back on foot.
    getOn();
    stepFrames(2);
    EXPECT_FALSE(shown("HowToPlayHint"));
    // Opening and closing a panel brought the card back on foot; after getting on, the same steps
    // must not.
    for (const char* panel : {"MissionPanel", "NoOrderPanel"}) {
        SCOPED_TRACE(panel);
        SceneObject* p = find(panel);
        ASSERT_NE(p, nullptr);
        p->setActive(true);
        stepFrames(2);
        p->setActive(false);
        stepFrames(2);
        EXPECT_FALSE(shown("HowToPlayHint"));
    }
    boarding->ExitBike();
    stepFrames(3);
    EXPECT_FALSE(shown("HowToPlayHint"));
    // The key is still unset after the ride, which is what lets the next load show the card again.
    EXPECT_EQ(JN_HiddenData::instance.getInt(content::kHowToPlayKey, 0), 0);

    // The next run shows it again until "Got it" puts it away for good.
    play();
    ASSERT_TRUE(shown("HowToPlayHint"));
    ASSERT_TRUE(pressButton(engine, "HowToPlayOkButton"));
    EXPECT_FALSE(shown("HowToPlayHint"));
    EXPECT_EQ(JN_HiddenData::instance.getInt(content::kHowToPlayKey, 0), 1);
    // A fresh load drops the state of the scene, so only the stored key can be keeping the card
    // closed here.
    play();
    EXPECT_FALSE(shown("HowToPlayHint"));
}

TEST_F(Placements, MissionMarkersShowOnlyNearARiderAndCutscenesKeepTheGetOnControlAway) {
    play();
    SceneObject* mission = find("Mission1");
    ASSERT_NE(mission, nullptr);
    // The ring's checks need the mission's own object active, which is done by hand because no
    // order is taken in this test.
    mission->setActive(true);
    auto* near = mission->getComponentInChildren<ProximityActivator>();
    ASSERT_NE(near, nullptr);
    engine::Transform* point = mission->transform().findDeep("PickupPoint");
    ASSERT_NE(point, nullptr);
    ASSERT_NE(point->findDeep("Ring"), nullptr);
    SceneObject* pickup = &point->findDeep("Ring")->object();
    SceneObject* rider = boarding->activePlayer();
    ASSERT_NE(rider, nullptr);
    // Everyone else who counts is taken far away, so only the rider decides.
    for (const auto& c : near->characters)
        if (c && c.get() != rider) c->transform().setPosition({5000.0f, 0.0f, 5000.0f});
    // Read once, so that the rider's places below are all measured from the same point.
    const glm::vec3 at = pickup->transform().position();
    struct Case {
        float distance;
        bool shown;
    } cases[] = {{0.0f, true},
                 {content::kMarkerShowDistance - 1.0f, true},
                 {content::kMarkerShowDistance + 1.0f, false},
                 {20.0f, true}};
    // The rows run in order on one scene. The third hides the ring and the last brings the rider
    // back to 20, so it also proves that a hidden ring returns.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The rider is moved along one axis at the ring's own height, so the distance between them
        // is exactly the row's value.
        rider->transform().setPosition(at + glm::vec3(c.distance, 0.0f, 0.0f));
        stepFrames(1);
        // Looks at the ring's own flag, not its parents', because that is what nearness switches.
        EXPECT_EQ(pickup->activeSelf(), c.shown);
    }

    SceneObject* cutscene = &mission->transform().findDeep("StartCutscene")->object();
    EXPECT_NE(cutscene->getComponent<BlockBikeEnterWhenActive>(), nullptr);
    EXPECT_FALSE(BlockBikeEnterWhenActive::IsAnyBlockerActive(engine));
    cutscene->setActive(true);
    // No frame is stepped after either switch, so the answer has to follow the cutscene's active
    // state at once.
    EXPECT_TRUE(BlockBikeEnterWhenActive::IsAnyBlockerActive(engine));
    cutscene->setActive(false);
    EXPECT_FALSE(BlockBikeEnterWhenActive::IsAnyBlockerActive(engine));
}

TEST_F(Placements, EachParkedBikeShowsItsOwnBagTrigger) {
    play();
    int bikes = 0;
    for (const BikeData& pair : boarding->bikes) {
        SceneObject* dummy = pair.dummyBike.get();
        ASSERT_NE(dummy, nullptr);
        auto* utilities = dummy->getComponent<GameUtlites>();
        ASSERT_NE(utilities, nullptr);
        ASSERT_NE(utilities->BikeBag.get(), nullptr);
        // The trigger must hang directly under this very bike; a reference to another bike's
        // trigger would have the right name but fail here.
        EXPECT_EQ(utilities->BikeBag->transform().parent(), &dummy->transform());
        EXPECT_EQ(utilities->BikeBag->name(), names::kTriggerEnterBag);
        ++bikes;
    }
    // With a single parked bike, a trigger shared between bikes could not be noticed.
    EXPECT_GT(bikes, 1);
}

TEST_F(Placements, TheTapLoggerIsThereOnlyWhenItsSettingIsOn) {
    struct Case {
        int setting;  // -1: absent
        bool present;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}};
    // Only the exact value 1 turns the logger on; 2 counts as off, as do 0 and an absent setting.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        if (c.setting >= 0)
            engine.settings().setInt(content::kTapLoggerSetting, c.setting);
        else
            engine.settings().deleteKey(content::kTapLoggerSetting);
        // Loaded after the setting is written, as the logger's presence is checked right after the
        // load.
        play();
        EXPECT_EQ(engine.findObjectOfType<UniversalClickHello>(true) != nullptr, c.present);
    }
}

TEST_F(Placements, TheNewBikesCardCarriesTheBannerAndTheNewRidersDoesNot) {
    struct Case {
        const char* scene;
        bool carries;
    } cases[] = {{"ZV_SelectBike", true}, {"ZV_SelectPlayers", false}};
    // Both scenes have an object called RewardBox, so the name cannot tell them apart; the
    // component on it does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(engine.loadSceneNow(c.scene));
        stepFrames(1);
        SceneObject* box = find("RewardBox");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getComponent<OnBikeSelection>() != nullptr, c.carries);
    }
}

}  // namespace
}  // namespace courier::test
