// Hand-overs between screens (panel, delay in game time, background or at-once load) and the
// loading screen with its progress bar.
#include "game/level/scene_loading.h"
#include "engine/ui/image.h"
#include "game/level/plain_screen.h"
#include "game/level/ready_next_scene.h"
#include "test_world.h"

namespace courier::test {
namespace {

using engine::Ref;
using engine::Scene;
using engine::SceneObject;

// Fills the engine's catalogue with a three-stage version of each scene and builds a small screen
// on top of whichever one a test starts from. Tests set the configure hook before calling
// screen(), because it is run while the screen is being built.
class SceneLoadingTest : public TestWorld {
  protected:
    SceneLoadingTest() {
        // Three build stages each, so a background load takes frames to finish.
        for (Scenes s : kAllScenes) {
            // Each stage lambda takes its own copy of the name, since the catalogue runs them long
            // after this loop variable is gone.
            std::string name(sceneName(s));
            engine.catalogue().add(name, std::vector<engine::SceneStage>{
                                             [name](Scene& sc) { sc.create(name + "A"); },
                                             [name](Scene& sc) { sc.create(name + "B"); },
                                             [this, name](Scene& sc) {
                                                 // The object ending in C is made by the last stage,
                                                 // so finding it shows that the build got to its end.
                                                 // The extra hook is read through the fixture when
                                                 // the stage runs, so a test may set it after
                                                 // construction.
                                                 sc.create(name + "C");
                                                 if (extra) extra(sc);
                                             },
                                         });
        }
    }
    // Loads the starting scene at once, then adds an inactive loading panel and a PlainScreen
    // wired to it. The returned reference is good only until that scene is replaced.
    PlainScreen& screen(Scenes at) {
        engine.loadSceneNow(sceneName(at));
        PlainScreen* made = nullptr;
        engine.build([&](Scene& s) {
            auto& panel = s.create("LoadingScreen");
            panel.setActive(false);
            made = &s.create("Screen").addComponent<PlainScreen>();
            made->LoadingScreen = &panel;
            if (configure) configure(*made);
        });
        return *made;
    }
    // Dereferences the panel it finds, so use it only while the scene built by screen() is still
    // loaded.
    bool panelOn() { return engine.find("LoadingScreen", true)->activeSelf(); }
    std::string active() { return engine.activeScene().name(); }

    std::function<void(PlainScreen&)> configure;
    std::function<void(Scene&)> extra;
};

// Ties three things together: the enum's build index, the position in the catalogue and the
// scene's name, which must convert back to the same member.
TEST_F(SceneLoadingTest, EveryMemberNamesItsBuildPosition) {
    for (Scenes s : kAllScenes) {
        EXPECT_EQ(engine.catalogue().indexOf(sceneName(s)), buildIndex(s));
        EXPECT_EQ(sceneFromName(sceneName(s)), s);
    }
    EXPECT_EQ(buildIndex(Scenes::ZV_PlayGame), 5);
    EXPECT_TRUE(catalogueMatchesScenes(engine.catalogue()));
    // A deliberately bad catalogue: the menu is added first, so the splash lands at position 1
    // instead of 0, and the scenes never added are reported at position -1.
    engine::SceneCatalogue wrong;
    wrong.add("ZV_GameMenu", [](Scene&) {});
    wrong.add("ZV_Splash", [](Scene&) {});
    EXPECT_FALSE(catalogueMatchesScenes(wrong));
    EXPECT_TRUE(logs.contains("Scenes: 'ZV_Splash' should be at build position 0 but is at 1"));
    EXPECT_TRUE(logs.contains("Scenes: 'ZV_PlayGame' should be at build position 5 but is at -1"));
}

// One body serves three hand-overs that differ in button, delay, target and kind of load. The
// cases run in sequence on one engine, each starting by loading its own scene.
TEST_F(SceneLoadingTest, PlayAndBackShowThePanelWaitTheirDelayInGameTimeThenLoad) {
    struct Case {
        const char* what;
        bool back;
        SceneLoadMode mode;
        double delay;
        Scenes from, to;
        int framesToSwitch;  // after the delay: one per build stage in the background, else one
    };
    const Case cases[] = {
        {"menu Play", false, SceneLoadMode::InBackground, HandOverTimes::menuPlay, Scenes::ZV_GameMenu,
         Scenes::ZV_SelectPlayers, 3},
        {"selection Back", true, SceneLoadMode::InBackground, HandOverTimes::selectionBack,
         Scenes::ZV_SelectBike, Scenes::ZV_SelectPlayers, 3},
        {"mission selection Play", false, SceneLoadMode::AtOnce, 2.0, Scenes::ZV_MissionSelectionData,
         Scenes::ZV_PlayGame, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        configure = [&](PlainScreen& p) {
            // Both directions get the same target, delay and load mode, so the back flag decides
            // nothing but which button is pressed.
            p.NextScene = p.PreviousScene = c.to;
            p.PlayDelay = p.BackDelay = c.delay;
            p.PlayLoad = p.BackLoad = c.mode;
        };
        auto& s = screen(c.from);
        // A screen sets the time scale to 1 as it starts, so this frame must pass before half
        // speed is set or the setting would be lost.
        stepFrames(1);
        engine.setTimeScale(0.5f);  // the delay is game time: at half speed it takes twice as long
        c.back ? s.BackBtn() : s.PlayBtn();
        s.PlayBtn();  // a second press while leaving changes nothing
        EXPECT_TRUE(panelOn());
        // At half speed a delay of 2.0 needs 4.0 real seconds. Stepping 3.9 brings game time to
        // 1.95 and the old scene must still be active; the next 0.1 completes the delay.
        stepSeconds(c.delay * 2 - 0.1);
        EXPECT_EQ(active(), sceneName(c.from));
        stepSeconds(0.1);
        stepFrames(c.framesToSwitch);
        EXPECT_EQ(active(), sceneName(c.to));
        EXPECT_EQ(engine.timeScale(), 1.0f);  // screens change scene with time running
        EXPECT_NE(engine.find(std::string(sceneName(c.to)) + "C"), nullptr);
    }
}

// Nobody presses a button here: AutoPlayAfter alone starts the hand-over. Time begins stopped, so
// the wait could not run down unless the screen first restored the scale to 1.
TEST_F(SceneLoadingTest, TheSplashMovesOnByItselfAndScreensStartWithTimeRunning) {
    configure = [](PlainScreen& p) {
        p.AutoPlayAfter = 3.0;
        p.NextScene = Scenes::ZV_GameMenu;
    };
    engine.setTimeScale(0.0f);  // left at 0 by the play scene's result panel
    screen(Scenes::ZV_Splash);
    stepFrames(1);
    EXPECT_EQ(engine.timeScale(), 1.0f);
    stepSeconds(2.9);
    EXPECT_EQ(active(), "ZV_Splash");
    EXPECT_FALSE(panelOn());
    // Brings the wait to about 3.1 seconds, past the 3.0 set above; the three frames that follow
    // are for the three build stages of the background load.
    stepSeconds(0.2);
    stepFrames(3);
    EXPECT_EQ(active(), "ZV_GameMenu");
}

// The checks at 3.9 and 4.1 seconds bracket the moment the panel hides. The further ten seconds
// would expose a load that was merely late.
TEST_F(SceneLoadingTest, LoadingPanelShowHidesThePanelAfterFourSecondsAndLoadsNothing) {
    auto& s = screen(Scenes::ZV_GameMenu);
    stepFrames(1);
    s.invoke("LoadingPanel_Show");
    EXPECT_TRUE(panelOn());
    stepSeconds(3.9);
    EXPECT_TRUE(panelOn());
    stepSeconds(0.2);
    EXPECT_FALSE(panelOn());
    stepSeconds(10);
    EXPECT_EQ(active(), "ZV_GameMenu");
    EXPECT_FALSE(engine.sceneLoadPending());
}

// Records, after each frame's routines, whether the loading label is shown.
struct LabelWatch : engine::Behaviour {
    std::vector<bool>* out = nullptr;
    // A Ref turns empty when its object is destroyed, so recording stops by itself instead of
    // reading a label that went away with its scene.
    Ref<SceneObject> label;
    void onPostFrame() override {
        if (out && label) out->push_back(label->activeSelf());
    }
};

class ReadyNextSceneTest : public SceneLoadingTest {
  protected:
    std::vector<bool> labelShown;

    // Builds the loading screen inside the menu scene, with or without a progress bar.
    // NAME_Of_Scene is static and is set by each test before this call, so that the target is
    // known when the screen's routine starts.
    ReadyNextScene& loadingScreen(bool withBar) {
        engine.loadSceneNow("ZV_GameMenu");
        ReadyNextScene* made = nullptr;
        engine.build([&](Scene& s) {
            auto& root = s.create("Loading");
            made = &root.addComponent<ReadyNextScene>();
            made->L_Txt = &s.create("LoadingText", &root);
            auto& watch = root.addComponent<LabelWatch>();
            watch.out = &labelShown;
            watch.label = made->L_Txt;
            if (withBar) made->SLIDER = &s.create("Bar", &root).addComponent<engine::Image>();
        });
        return *made;
    }
};

TEST_F(ReadyNextSceneTest, FillsTheBarHidesTheLabelAtNinetyPercentAndActivates) {
    ReadyNextScene::NAME_Of_Scene = "ZV_SelectBike";
    auto& r = loadingScreen(true);
    // Held as a Ref because the bar belongs to the scene being replaced; once the new scene is
    // active it reads as empty and the loop adds no further fill.
    Ref<engine::Image> bar = r.SLIDER;
    std::vector<float> fills;
    // Stops at the scene change, and after six frames at the latest, so a load that never finishes
    // fails the test instead of hanging it.
    for (int i = 0; i < 6 && active() == "ZV_GameMenu"; ++i) {
        stepFrames(1);
        if (bar) fills.push_back(bar->fillAmount);
    }
    EXPECT_EQ(active(), "ZV_SelectBike");
    // Frame 1 starts the load (nothing built yet); stages build at the end of frames 1 to 3; the
    // routine sees 0.9 in frame 4 and lets the scene activate at that frame's end.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_FLOAT_EQ(fills[0], 0.0f);
    // In frame 2 one of the three stages is built, and in frame 3 two are, so the bar shows 1/3
    // and then 2/3.
    EXPECT_NEAR(fills[1], 1.0f / 3.0f, 1e-5);
    EXPECT_NEAR(fills[2], 2.0f / 3.0f, 1e-5);
    // There are four label samples against three fills: the watch samples in frame 4 before the
    // scene activates, while the bar is read after the frame, when it has already gone.
    EXPECT_EQ(labelShown, (std::vector<bool>{true, true, true, false}));
}

TEST_F(ReadyNextSceneTest, WithNoBarAndASingleStageItActivatesOnTheFirstFrameAtNinetyPercent) {
    engine.catalogue().add("OneStage", [](Scene& s) { s.create("Only"); });
    ReadyNextScene::NAME_Of_Scene = "OneStage";
    auto& r = loadingScreen(false);
    stepFrames(1);  // starts the load; the single stage builds at this frame's end
    ASSERT_TRUE(r.load());
    EXPECT_NEAR(r.load()->progress, 0.9f, 1e-6);
    // A finished load is held at 0.9 until activation is allowed. The routine has not yet seen
    // that progress, because the stage was built after it ran, so the menu stays active for one
    // more frame.
    EXPECT_FALSE(r.load()->allowActivation);
    EXPECT_EQ(active(), "ZV_GameMenu");
    stepFrames(1);
    EXPECT_EQ(active(), "OneStage");
}

// A name missing from the catalogue must end in a log message, leaving the player on the current
// scene even after several more frames.
TEST_F(ReadyNextSceneTest, AnUnknownSceneIsReportedAndNothingLoads) {
    ReadyNextScene::NAME_Of_Scene = "Nowhere";
    loadingScreen(true);
    stepFrames(5);
    EXPECT_EQ(active(), "ZV_GameMenu");
    EXPECT_TRUE(logs.contains("ReadyNextScene: cannot load 'Nowhere'"));
}

}  // namespace
}  // namespace courier::test
