// A play scene that leaves its interface objects unset still plays through, and the requests to
// the ad manager, the music manager, the audio listener and the delivery controller are made
// when they exist and skipped when they do not.
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/text.h"
#include "game/contracts/level_services.h"
#include "level_fixture.h"

namespace courier::test {
namespace {

using engine::log::Level;

// Drives the play scene's manager through the LevelTest fixture and checks what it asks of the ad,
// music and audio services. Fixture fields such as leavePanelsUnset, missions and configure shape
// the scene, so they are set before startLevel builds it; stepSeconds then lets delayed work run
// before the results are read. Recorder stands in for both the ad and the music manager, and its
// one list of calls shows the order of requests across the two. The service slots outlive a single
// level, so a test that registers a local object without an owner withdraws it before that object
// goes out of scope.
TEST_F(LevelTest, UnsetInterfaceObjectsAreReportedAndSkippedOnEveryPath) {
    leavePanelsUnset = true;
    data().CurrentMission = 2;  // fails on its first tick, through the countdown's failure path
    auto& m = startLevel();
    m.EnableMissions();
    EXPECT_EQ(m.ending(), LevelEnding::Failure);
    stepSeconds(1.5);
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_GE(logs.count(Level::Warning, "ZV_GameManger: Game_Elements.MissionLoseText is not set"), 2);
    EXPECT_GE(logs.count(Level::Warning, "ZV_GameManger: Game_Elements.MissionLose is not set"), 1);
    EXPECT_GE(logs.count(Level::Warning, "ZV_GameManger: Game_Elements.Timer_txt is not set"), 1);

    // The success path, the reward controls, pause and the way out.
    logs.clear();
    data().CurrentMission = 0;
    // The failed level left the time scale at 0 and the second level runs in the same engine, so
    // time is set going again first.
    engine.setTimeScale(1.0f);
    auto& m2 = startLevel();
    m2.ShowMissionAccomplishUI();
    WatchedVideos ads;
    // Registered just for the doubling request and withdrawn straight after, so pausing, resuming
    // and the message run with no ad manager in the slot.
    Ads::provide(&ads);
    m2.doubleTheReward();
    Ads::withdraw(&ads);
    m2.gamePause();
    m2.resume();
    m2.ShowMessage("Deliver the parcel");
    stepSeconds(1.5);
    EXPECT_EQ(data().Coins(), 250);
    for (const char* field : {"Game_Elements.MissionAccomplishReward", "Game_Elements.TimerR",
                              "Game_Elements.MissionAccomplishText", "Game_Elements.MissionAccomplish",
                              "Game_Elements.DoubleYourReward", "Game_Elements.PauseMenu", "MessageText"}) {
        EXPECT_GE(logs.count(Level::Warning, std::string("ZV_GameManger: ") + field + " is not set"), 1)
            << field;
    }
    m2.Go_GameMenu();
    // Leaving is delayed: the menu scene is looked for only once this wait has passed.
    stepSeconds(7.1);
    EXPECT_EQ(engine.activeScene().name(), "ZV_GameMenu");
}

TEST_F(LevelTest, ASceneWithNoMissionsOrPlayersStillStarts) {
    // With no missions, accepting and completing an order must still run without indexing an empty
    // list; no coins are paid and the active player stays at -1.
    missions.clear();
    riders = 0;
    bikeCount = 0;
    auto& m = startLevel();
    m.EnableMissions();
    m.MissionAccomplishd();
    stepSeconds(1.5);
    EXPECT_EQ(m.activePlayer(), -1);
    EXPECT_EQ(data().Coins(), 0);
    EXPECT_TRUE(logs.contains("ZV_GameManger: no missions in this scene"));
    EXPECT_TRUE(logs.contains("ZV_GameManger: the scene gives no riders"));
}

struct Recorder : AdRequests, MusicRequests {
    std::vector<std::string> calls;
    // Kept instead of being called, so the test decides when the video finishes, even after the
    // level that asked for it is gone.
    std::function<void()> rewardedDone;
    void ShowBannerAdLeft() override { calls.push_back("ShowBannerAdLeft"); }
    void HideBannerAdLeft() override { calls.push_back("HideBannerAdLeft"); }
    void ShowInterstitialAd() override { calls.push_back("ShowInterstitialAd"); }
    void ShowRectBanner() override { calls.push_back("ShowRectBanner"); }
    void HideRectBanner() override { calls.push_back("HideRectBanner"); }
    void ShowRewardedAD(std::function<void()> done) override {
        calls.push_back("ShowRewardedAD");
        rewardedDone = std::move(done);
    }
    void playGameMenuMusic() override { calls.push_back("playGameMenuMusic"); }
    void playClick() override { calls.push_back("click"); }
    // The flag is folded into the recorded name, so comparing the list also checks the argument:
    // SetV(true) must give menuMusicOn and SetV(false) menuMusicOff.
    void setMenuMusicActive(bool a) override { calls.push_back(a ? "menuMusicOn" : "menuMusicOff"); }
};

TEST_F(LevelTest, RequestsGoToTheManagersThatExist) {
    Recorder r;
    Ads::provide(&r);
    Music::provide(&r);
    auto& m = startLevel();
    m.EnableMissions();
    m.HideBanner();
    m.ShowAgainBanner();
    m.ShowInterstitial();
    m.ShowBigBanner();
    m.HideBigBanner();
    m.SetV(true);
    m.SetV(false);
    m.RewardedAdCall();
    m.Go_GameMenu();
    // The first two entries come from starting the level and enabling missions, before any
    // explicit request. The next eight match the calls from HideBanner to RewardedAdCall one for
    // one, and Go_GameMenu adds the last two, a hidden banner and a click.
    const std::vector<std::string> expected = {"ShowBannerAdLeft", "playGameMenuMusic",  "HideBannerAdLeft",
                                               "ShowBannerAdLeft", "ShowInterstitialAd", "ShowRectBanner",
                                               "HideRectBanner",   "menuMusicOn",        "menuMusicOff",
                                               "ShowRewardedAD",   "HideBannerAdLeft",   "click"};
    EXPECT_EQ(r.calls, expected);
    EXPECT_EQ(logs.count(Level::Info, "i Call it"), 1);
    EXPECT_EQ(logs.count(Level::Info, "i Not Call it"), 1);
    stepSeconds(7.1);
    EXPECT_EQ(r.calls.back(), "HideRectBanner");  // as the menu loads
    // Calling an empty std::function throws, so the test stops here if no callback was handed
    // over.
    ASSERT_TRUE(r.rewardedDone);
    r.rewardedDone();  // the advertisement finishing after the level is gone is harmless
    // Empties both slots for the second half, and keeps them from pointing at r after the test
    // returns.
    Ads::withdraw(&r);
    Music::withdraw(&r);

    // With none of them, the same calls are skipped.
    logs.clear();
    auto& m2 = startLevel();
    m2.RewardedAdCall();
    m2.SetV(true);
    m2.Go_GameMenu();
    stepSeconds(7.1);
    EXPECT_EQ(engine.activeScene().name(), "ZV_GameMenu");
    EXPECT_EQ(logs.count(Level::Warning, ""), 0);
}

TEST_F(LevelTest, AcceptingAnOrderUnpausesTheAudioListenerAndRestoresTime) {
    auto& audio = engine.addSystem<engine::AudioSystem>(engine::AudioBackendKind::Null);
    auto& m = startLevel();
    // Pause and zero time are set after startLevel, so the checks below can be met only by what
    // EnableMissions does.
    audio.setPaused(true);
    engine.setTimeScale(0.0f);
    m.EnableMissions();
    EXPECT_FALSE(audio.paused());
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST(ServiceSlot, ReadsEmptyOnceItsOwningComponentIsGone) {
    engine::Engine engine;
    Recorder r;
    auto& owner = engine.create("Music").addComponent<engine::Behaviour>();
    // Passing an owner ties the registration to that component's life, so no withdraw is needed at
    // the end.
    Music::provide(&r, owner);
    EXPECT_EQ(Music::get(), &r);
    Recorder other;
    Music::withdraw(&other);  // not the registered one: nothing changes
    EXPECT_EQ(Music::get(), &r);
    engine.destroy(owner.object());
    // The slot is read after a full frame has followed the destroy. r itself is still alive here,
    // so the null comes from the owner's end and not from the recorder's.
    engine.frame(0.016);
    EXPECT_EQ(Music::get(), nullptr);
}

}  // namespace
}  // namespace courier::test

namespace courier::test {
namespace {

TEST_F(LevelTest, ShowMessageFillsTheMessageLineAndRestartsTheTaskImageTween) {
    engine::TweenAnimation* pop = nullptr;
    engine::Text* line = nullptr;
    // Runs on the manager while the level is being set up, which is why pop and line can be used
    // as soon as startLevel returns.
    configure = [&](ZV_GameManger& m) {
        auto& image = m.object().scene().create("TaskImage");
        pop = &image.addComponent<engine::TweenAnimation>();
        pop->from = {0.5f, 0.5f, 1.0f};
        pop->to = {1.0f, 1.0f, 1.0f};
        pop->duration = 0.5f;
        // Without this the tween could already be running from activation, and isPlaying would
        // prove nothing about ShowMessage.
        pop->playOnActivate = false;
        line = &m.object().scene().create("MessageText").addComponent<engine::Text>();
        m.TaskImage = &image;
        m.MessageText = line;
    };
    auto& m = startLevel();
    ASSERT_FALSE(pop->isPlaying());
    // Called by name with a string argument here and directly further down, so both routes are
    // covered.
    m.invoke("ShowMessage", std::string("Deliver the flowers"));
    EXPECT_EQ(line->text, "Deliver the flowers");
    EXPECT_TRUE(pop->isPlaying());
    // One second outlasts the 0.5 s tween, so it has stopped at its end scale of 1.0; the next
    // message must bring it back to 0.5.
    stepSeconds(1);
    EXPECT_FALSE(pop->isPlaying());
    EXPECT_NEAR(pop->object().transform().localScale().x, 1.0f, 1e-4);
    m.ShowMessage("Again");
    EXPECT_TRUE(pop->isPlaying());
    EXPECT_NEAR(pop->object().transform().localScale().x, 0.5f, 1e-4);  // back at its beginning
}

}  // namespace
}  // namespace courier::test
