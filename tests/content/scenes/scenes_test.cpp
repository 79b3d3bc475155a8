// The game's real scenes: the catalogue in build order, walking it with the pointer, playing a
// level through by hand with the HUD, and what survives a scene switch.
#include <filesystem>

#include "content/missions/mission_table.h"
#include "content/scenes/catalogue.h"
#include "content/scenes/scene_builders.h"
#include "engine/storage/settings_location.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "game/level/scene_loading.h"
#include "game/level/scenes.h"
#include "game/level/zv_game_manger.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

using engine::log::Level;

// Plays the registered scenes by pressing buttons and stepping time, then reads the outcome from
// labels, progress data and the captured log. The fixture prepares the engine and its helpers look
// objects up by name, while startPlay puts the mission in place before loading the play scene.
// Progress sits in the shared JN_HiddenData instance, so tests write what they depend on before
// the load. Scene changes arrive after a delay, which the tests step past before looking at the
// new scene. The restart test stands apart, with two engines of its own over one settings
// directory.
class GameScenesTest : public TestWorld {
  protected:
    GameScenesTest() {
        engine.settings().setInt("debug.levelControls", 1);
        content::registerScenes(engine, 1);
        ensureUi(engine);
    }

    std::string scene() { return engine.activeScene().name(); }
    // A missing object or Text gives a marker such as "<no CashText>", so a failed comparison
    // names the label instead of dereferencing null.
    std::string text(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no " + name + ">";
    }
    // An unknown name counts as hidden, so a negative expectation also passes when the object does
    // not exist at all.
    bool shown(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        return o && o->activeInHierarchy();
    }
    // Presses a button the way a player does and checks it was there to press.
    void press(const std::string& name) {
        EXPECT_TRUE(pressButton(engine, name)) << name << " in " << scene();
    }
    // The mission is an index from zero, whereas the stored Mission() counts from one:
    // startPlay(1) plays the second mission, which needs Mission() to be at least 2 to be open.
    void startPlay(int mission) {
        JN_HiddenData::instance.CurrentMission = mission;
        engine.loadSceneNow("ZV_PlayGame");
        stepFrames(2);
    }
    JN_HiddenData& data() { return JN_HiddenData::instance; }
};

TEST_F(GameScenesTest, TheCatalogueHoldsTheSixScenesInBuildOrderAndStartsAtTheSplash) {
    ASSERT_GE(engine.catalogue().count(), 6);
    for (Scenes s : kAllScenes) EXPECT_EQ(engine.catalogue().names()[size_t(buildIndex(s))], sceneName(s));
    EXPECT_EQ(engine.catalogue().names()[0], "ZV_Splash");  // what courier starts with
    EXPECT_TRUE(catalogueMatchesScenes(engine.catalogue()));
    // Every scene builds and runs a second without a warning.
    for (Scenes s : kAllScenes) {
        SCOPED_TRACE(std::string(sceneName(s)));
        // Clearing before each load ties the counts below to this scene alone.
        logs.clear();
        ASSERT_TRUE(engine.loadSceneNow(sceneName(s)));
        stepSeconds(1);
        EXPECT_EQ(logs.count(Level::Warning, ""), 0);
        EXPECT_EQ(logs.count(Level::Error, ""), 0);
    }
}

TEST_F(GameScenesTest, AWalkFromTheSplashToThePlaySceneAndBackWithThePointer) {
    // Only the screens here: no full-screen advertisement loads to cover them.
    engine.settings().setString("ads.failLoads", "interstitial,rewarded,appopen");
    engine.loadSceneNow("ZV_Splash");
    stepSeconds(content::kSplashLoadTime + 0.2);
    EXPECT_EQ(scene(), "ZV_GameMenu");

    // A first run: the name is asked for, over the calendar with day 1 waiting.
    ASSERT_TRUE(shown("EnterYourNamePannel"));
    ASSERT_TRUE(shown("DailyRewardsWindow"));
    // pressButton is called directly because this press has to fail; the press helper would record
    // that as a test failure.
    EXPECT_FALSE(pressButton(engine, "DailyClaimButton"));  // under the name dialog
    auto* field = engine.findAnywhere("EnterName")->getComponent<engine::TextField>();
    // The tap gives the field the focus, so it must come before the typing.
    tap(engine, field->rect().center());
    typeText(engine, "Ada");
    press("NameSaveButton");
    EXPECT_FALSE(shown("EnterYourNamePannel"));
    EXPECT_EQ(text("ShowName"), "Ada");
    press("DailyClaimButton");
    EXPECT_EQ(data().Coins(), 100);
    EXPECT_EQ(text("DailyRewardText"), "You got 100 Cash!");
    press("DailyRewardOkButton");
    press("DailyCloseWindowButton");
    EXPECT_FALSE(shown("DailyRewardsWindow"));
    // The free spin pays its win at once.
    press("WheelButton");
    press("SpinButton");
    stepSeconds(5.0);
    // The win is read back rather than fixed, so any positive amount passes as long as the balance
    // and the label agree with it.
    const int won = data().getInt("CashEarned");
    EXPECT_GT(won, 0);
    EXPECT_EQ(data().Coins(), 100 + won);
    EXPECT_EQ(text("RewardText"), std::to_string(won));
    press("WheelCloseButton");

    struct Step {
        const char* button;
        double wait;
        const char* arrives;
        const char* first = nullptr;  // pressed before the button (a panel to open)
    };
    // The rows form a chain: each starts in the scene the row before arrived at. PlayButton and
    // BackButton occur in several scenes, so the same name can carry a different wait and target.
    const Step walk[] = {
        {"PlayButton", HandOverTimes::menuPlay, "ZV_SelectPlayers"},
        {"BackButton", HandOverTimes::selectionBack, "ZV_GameMenu"},
        {"PlayButton", HandOverTimes::menuPlay, "ZV_SelectPlayers"},
        {"PlayButton", HandOverTimes::selectionPlay, "ZV_SelectBike"},
        {"BackButton", HandOverTimes::selectionBack, "ZV_SelectPlayers"},
        {"PlayButton", HandOverTimes::selectionPlay, "ZV_SelectBike"},
        {"PlayButton", HandOverTimes::selectionPlay, "ZV_MissionSelectionData"},
        {"BackButton", content::kMissionSelectionLoadTime, "ZV_SelectBike"},
        {"PlayButton", HandOverTimes::selectionPlay, "ZV_MissionSelectionData"},
        {"1", content::kMissionSelectionLoadTime, "ZV_PlayGame", "Mode1Button"},
    };
    for (const Step& st : walk) {
        SCOPED_TRACE(std::string(st.button) + " to " + st.arrives);
        const std::string from = scene();
        if (st.first) press(st.first);
        press(st.button);
        EXPECT_TRUE(shown("LoadingScreen"));
        // The two steps bracket the hand-over: the old scene must still be active 0.2 seconds
        // before the expected time, and the new one must be there 0.2 seconds after it.
        stepSeconds(st.wait - 0.2);
        EXPECT_EQ(scene(), from);
        stepSeconds(0.4);
        EXPECT_EQ(scene(), st.arrives);
    }
    stepFrames(2);
    ASSERT_TRUE(ZV_GameManger::instance);
    press("PauseButton");
    ASSERT_TRUE(shown("PauseMenu"));
    press("PauseMenuButton");
    stepSeconds(7.2);
    EXPECT_EQ(scene(), "ZV_GameMenu");
    // Leaving through the pause menu has to bring back normal time, or the menu would inherit the
    // paused scale.
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(GameScenesTest, FinishingAMissionByHandPaysIntoTheCashLabelAndUnlocksTheNext) {
    data().Mission(2);
    data().Coins(25);
    startPlay(1);  // "Corner Shop": three minutes, 200 and a 60 bonus
    const auto& entry = content::missionTable()[1];
    EXPECT_EQ(text("CashText"), "25");
    press("AcceptOrderButton");
    EXPECT_TRUE(shown("Mission2"));
    EXPECT_TRUE(shown("Timer"));
    EXPECT_EQ(text("Timer_txt"), "02:59");
    EXPECT_NE(text("MessageText").find(std::string(entry.name)), std::string::npos);
    stepSeconds(10);
    EXPECT_EQ(text("Timer_txt"), "02:49");

    press("DeliverButton");
    // The reward and bonus are paid at the delivery itself, before the result panel opens: 25 +
    // 200 + 60 = 285.
    EXPECT_EQ(data().Coins(), 25 + 200 + 60);
    EXPECT_EQ(text("CashText"), "285");
    // Mission 2 was the last open one, so finishing it moves the count from 2 to 3.
    EXPECT_EQ(data().Mission(), 3);
    EXPECT_TRUE(shown("MissionAccomplishText"));
    EXPECT_FALSE(shown("PauseButton"));  // an ended level offers only its panel's controls
    stepSeconds(1.2);
    EXPECT_EQ(engine.timeScale(), 0.0f);
    ASSERT_TRUE(shown("MissionAccomplish"));
    EXPECT_EQ(text("MissionAccomplishReward"), "200");
    EXPECT_EQ(text("TimerR"), "60");
    // Stepped time since the order was accepted now exceeds 10 + 1.2 + 175 = 186.2 seconds, beyond
    // the 180 of this mission.
    stepSeconds(175);  // past the countdown's end: it stopped with the delivery
    EXPECT_FALSE(shown("MissionLose"));

    // The play scene alone has no ad manager: no video to watch, so nothing is doubled.
    press("DoubleYourReward");
    EXPECT_EQ(data().Coins(), 285);
    EXPECT_EQ(text("MissionAccomplishReward"), "200");
    EXPECT_TRUE(shown("DoubleYourReward"));

    press("NextButton");
    // The index moves from 1 to 2 and time runs again at the press itself, before the delayed
    // reload of the play scene.
    EXPECT_EQ(data().CurrentMission, 2);
    EXPECT_EQ(engine.timeScale(), 1.0f);
    stepSeconds(7.2);
    stepFrames(2);
    EXPECT_EQ(scene(), "ZV_PlayGame");
    EXPECT_EQ(text("CashText"), "285");
    // The log is not cleared in this test, so these counts cover both loads of the play scene.
    EXPECT_EQ(logs.count(Level::Warning, "is not set"), 0);
    EXPECT_EQ(logs.count(Level::Warning, "PlayHud"), 0);
}

TEST_F(GameScenesTest, FailingByHandOpensTheFailurePanelWhoseNextStaysOnOpenMissions) {
    data().Mission(1);
    startPlay(0);
    press("AcceptOrderButton");
    press("FailButton");
    EXPECT_TRUE(shown("MissionLoseText"));
    stepSeconds(1.2);
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_TRUE(shown("MissionLose"));
    EXPECT_FALSE(shown("DebugControls"));
    press("FailNextButton");
    // With Mission() at 1 only index 0 is open, so Next replays the same mission instead of
    // advancing.
    EXPECT_EQ(data().CurrentMission, 0);  // mission 2 is still locked
    stepSeconds(7.2);
    stepFrames(2);
    EXPECT_EQ(scene(), "ZV_PlayGame");
    EXPECT_EQ(engine.timeScale(), 1.0f);
    EXPECT_EQ(data().Coins(), 0);
}

TEST_F(GameScenesTest, BadStoredChoicesStillGiveARiderABikeAndAMission) {
    data().finalPlayer(9);
    data().finalBikes(-2);
    // Rider 9, bike -2 and mission 40 are all out of range, and each falls back to index 0. The
    // rider and the bike account for the two "stored index" warnings, the mission for the third.
    startPlay(40);
    EXPECT_TRUE(shown("Rider0"));
    EXPECT_TRUE(shown("Bike0"));
    EXPECT_FALSE(shown("Rider1"));
    EXPECT_EQ(data().CurrentMission, 0);
    EXPECT_EQ(logs.count(Level::Warning, "ZV_GameManger: stored index"), 2);
    EXPECT_EQ(logs.count(Level::Warning, "ZV_GameManger: CurrentMission 40"), 1);
    // Valid choices must be honoured after the bad ones, which shows that index 0 is a fallback
    // and not a fixed result.
    data().finalPlayer(2);
    data().finalBikes(1);
    startPlay(0);
    EXPECT_TRUE(shown("Rider2"));
    EXPECT_TRUE(shown("Bike1"));
    EXPECT_FALSE(shown("Rider0"));
}

// A game-wide manager as the persistent ones are: the first instance stays for the run.
struct Keeper : engine::Behaviour {
    static inline engine::InstanceOf<Keeper> instance;
    void onCreate() override { engine().claimFirstInstance(instance, *this); }
};

TEST_F(GameScenesTest, AfterASceneSwitchOnlyTheStoreTheMissionAndPersistentManagersRemain) {
    // The Keeper is created before startPlay, so it must outlive that load as well as the two
    // switches in the loop.
    engine.build([](engine::Scene& s) { s.create("Keeper").addComponent<Keeper>(); });
    engine::Ref<Keeper> keeper = Keeper::instance;
    ASSERT_TRUE(keeper);
    data().Mission(5);
    startPlay(3);
    // The store and the progress are held as plain addresses to prove that they stay the same
    // objects. The scene's objects are held as Refs, which turn false once their target is gone.
    engine::SettingsStore* store = &engine.settings();
    JN_HiddenData* progress = &JN_HiddenData::instance;
    engine::Ref<ZV_GameManger> manager = ZV_GameManger::instance;
    engine::Ref<engine::SceneObject> hud = engine.find("HUD");
    engine::Ref<engine::SceneObject> rider = engine.findAnywhere("Rider0", true);
    ASSERT_TRUE(manager && hud && rider);

    // The order matters: restart comes back to the play scene, which supplies a new manager for
    // Go_GameMenu to be invoked on.
    for (const char* control : {"restart", "Go_GameMenu"}) {
        SCOPED_TRACE(control);
        if (ZV_GameManger::instance) ZV_GameManger::instance->invoke(control);
        stepSeconds(7.2);
        stepFrames(2);
        EXPECT_EQ(&engine.settings(), store);
        EXPECT_EQ(&JN_HiddenData::instance, progress);
        EXPECT_EQ(data().CurrentMission, 3);
        EXPECT_EQ(data().Mission(), 5);
        EXPECT_TRUE(keeper);
        EXPECT_EQ(Keeper::instance, keeper);
        EXPECT_FALSE(manager);
        EXPECT_FALSE(hud);
        EXPECT_FALSE(rider);
        // The handles are taken afresh so that the second pass checks the objects of the restarted
        // scene, not ones already gone.
        manager = ZV_GameManger::instance;
        hud = engine.find("HUD");
        rider = engine.findAnywhere("Rider0", true);
    }
    EXPECT_EQ(scene(), "ZV_GameMenu");
    EXPECT_FALSE(ZV_GameManger::instance);
    EXPECT_EQ(engine.findObjectsOfType<Keeper>().size(), 1u);
}

TEST(GameRestart, CashAndUnlocksSurviveARestartButTheMissionIndexDoesNot) {
    engine::log::Capture logs;
    auto dir = std::filesystem::temp_directory_path() / ("courier-level-" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart, and removing the directory first stops leftovers
    // under the same id from counting as progress.
    std::filesystem::remove_all(dir);
    {
        engine::Engine engine;
        // The store is attached before any progress is made, so the cash and unlocks go to the
        // directory that the second engine opens.
        engine.setSettings(engine::openSettingsStore(dir));
        ASSERT_TRUE(engine.settings().persistent());
        engine.settings().setInt("debug.levelControls", 1);
        content::registerScenes(engine, 1);
        JN_HiddenData::instance.CurrentMission = 0;
        engine.loadSceneNow("ZV_PlayGame");
        engine.stepFrames(2, 1.0 / 60);
        ZV_GameManger::instance->EnableMissions();
        ZV_GameManger::instance->MissionAccomplishd();
        EXPECT_EQ(JN_HiddenData::instance.Coins(), 150);
        // A value other than 0 is left behind on purpose: the 0 expected below then proves a
        // reset, even though the static instance is shared by both engines.
        JN_HiddenData::instance.CurrentMission = 1;
    }
    {
        // The first engine is destroyed at the end of its block, so the two never have the
        // directory open together.
        engine::Engine engine;
        engine.setSettings(engine::openSettingsStore(dir));
        content::registerScenes(engine, 1);
        engine.loadSceneNow("ZV_GameMenu");
        engine.stepFrames(2, 1.0 / 60);
        auto* label = engine.findAnywhere("CashText")->getComponent<engine::Text>();
        EXPECT_EQ(label->text, "150");
        EXPECT_EQ(JN_HiddenData::instance.Mission(), 2);
        EXPECT_EQ(JN_HiddenData::instance.CurrentMission, 0);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace courier::test
