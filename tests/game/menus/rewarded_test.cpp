// A reward is granted only for a video watched to its end: the outcome of a rewarded request
// with the real ad manager over the house backend, and the level's reward doubling through it.
#include <thread>
#include <vector>

#include "engine/ui/text.h"
#include "game/level/rewarded_video.h"
#include "game/level/zv_game_manger.h"
#include "menus_fixture.h"

namespace courier::test {
namespace {

using engine::ads::Format;

// Has no behaviour of its own; it only gives a request an owner that a test can destroy while the
// video is still running.
struct Asker : engine::Behaviour {};

// Runs rewarded requests from an owner object and records what comes back. A request returns at
// once and its answer may arrive many frames later, so each test asks, steps time past the three
// seconds at which the reward is earned, closes the video through the backend and only then looks
// at the answers.
class RewardedTest : public MenusTest {
  protected:
    Asker& asker() {
        Asker* a = nullptr;
        engine.build([&](engine::Scene& s) { a = &s.create("Asker").addComponent<Asker>(); });
        return *a;
    }
    struct Answer {
        // A list rather than one value, so that a missing answer and a repeated one can both be
        // told from a single one.
        std::vector<RewardedOutcome> outcomes;
        std::thread::id thread;
    };
    // The callback keeps a reference to the answer, which therefore has to live until no more
    // callbacks can come.
    void ask(Asker& a, Answer& answer) {
        requestRewardedVideo(a, [&answer](RewardedOutcome o) {
            answer.outcomes.push_back(o);
            answer.thread = std::this_thread::get_id();
        });
    }
};

TEST_F(RewardedTest, EachEndingOfTheVideoGivesOneAnswerOnTheMainThread) {
    enum class End { Watched, ClosedEarly, FailsToShow, NoneLoaded, WithoutAds, NoManager };
    struct Case {
        const char* what;
        End end;
        RewardedOutcome outcome;
    };
    const Case cases[] = {
        {"watched to the end, then closed", End::Watched, RewardedOutcome::Earned},
        {"closed after a second", End::ClosedEarly, RewardedOutcome::NotFinished},
        {"fails to show", End::FailsToShow, RewardedOutcome::NotFinished},
        {"nothing loaded", End::NoneLoaded, RewardedOutcome::NotAvailable},
        {"rewarded videos switched off", End::WithoutAds, RewardedOutcome::NotAvailable},
        {"no ad manager", End::NoManager, RewardedOutcome::NotAvailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.end != End::NoManager) {
            // The first set makes loads fail, so there is never a video to offer; the second lets
            // the video load and fails it only when it is shown. That difference separates
            // NotAvailable from NotFinished.
            addAds(c.end == End::NoneLoaded ? std::set<Format>{Format::Rewarded} : std::set<Format>{},
                   c.end == End::FailsToShow ? std::set<Format>{Format::Rewarded} : std::set<Format>{});
            // Switched after addAds has waited for the loads, so a video is ready and the switch
            // alone accounts for the refusal.
            ads->withoutAds = c.end == End::WithoutAds;
        }
        Answer answer;
        ask(asker(), answer);
        if (c.end == End::ClosedEarly) {
            // One second is short of the three the reward needs.
            stepSeconds(1.0);
            sdk->closeShowing();
        }
        stepSeconds(3.2);  // the reward is earned after 3 s of video
        // A watched video stays up until it is closed. In the cases where none is playing,
        // showing() is null and there is nothing to close.
        if (sdk && sdk->showing()) sdk->closeShowing();
        // Leaves time for a second answer after the close, which the count below would catch.
        stepSeconds(1.0);
        ASSERT_EQ(answer.outcomes.size(), 1u);
        EXPECT_EQ(answer.outcomes[0], c.outcome);
        EXPECT_EQ(answer.thread, std::this_thread::get_id());
        // The manager goes first and the ads service it uses only after a frame, so the next case
        // can add a fresh backend with other failures. Clearing both pointers matters as well: the
        // case without a manager tests them for null.
        if (ads) engine.destroy(ads->object());
        stepFrames(1);
        if (sdk) engine.removeSystem(*engine.system<engine::AdsService>());
        sdk = nullptr;
        ads = nullptr;
    }
}

TEST_F(RewardedTest, ARewardArrivingAfterTheAskerIsGoneIsDropped) {
    addAds();
    Answer answer;
    Asker& a = asker();
    ask(a, answer);
    engine.destroy(a.object());
    stepSeconds(3.5);
    EXPECT_TRUE(answer.outcomes.empty());
    // The video is still up after 3.5 s, so the reward point was reached while it played; the
    // answer was dropped, not merely prevented by the video ending with its owner.
    ASSERT_NE(sdk->showing(), nullptr);
    sdk->closeShowing();
    stepSeconds(1.0);
    EXPECT_TRUE(answer.outcomes.empty());
}

class DoublingTest : public RewardedTest {
  protected:
    // Finishes a mission worth 100 coins plus 50 for time, so a test starts from 150 coins with
    // the offer on screen. Any ad manager has to be added before this is called.
    ZV_GameManger& level() {
        ZV_GameManger* m = nullptr;
        engine.build([&](engine::Scene& s) {
            m = &s.create("GameManager").addComponent<ZV_GameManger>();
            Mission_Data d;
            d.isRewardBase = true;
            d.coinReward = 100;
            d.TimerReward = 50;
            m->Missions = {d};
            m->MissionCanPlay = 1;
            auto& offer = s.create("DoubleYourReward");
            caption = &s.create("Text", &offer).addComponent<engine::Text>();
            caption->text = "Double the fare";
            m->Game_Elements.DoubleYourReward = &offer;
            m->Game_Elements.MissionAccomplishReward = &s.create("Reward").addComponent<engine::Text>();
            m->MessageText = &s.create("MessageText").addComponent<engine::Text>();
        });
        // Lets the manager start before it is told that the mission is over.
        stepFrames(1);
        m->ShowMissionAccomplishUI();
        stepSeconds(1.2);  // the success panel is up; time stands still from here
        return *m;
    }
    engine::Text* caption = nullptr;
};

TEST_F(DoublingTest, TheRewardIsDoubledOnceAndOnlyAfterTheVideo) {
    addAds();
    ZV_GameManger& m = level();
    // Guards the premise of this test: with game time stopped, a video counted in game time would
    // never reach its reward.
    ASSERT_EQ(engine.timeScale(), 0.0f);
    EXPECT_EQ(data().Coins(), 150);
    m.doubleTheReward();
    m.doubleTheReward();  // a second press while the video plays asks for nothing more
    stepSeconds(2.0);
    EXPECT_EQ(data().Coins(), 150);  // the video runs on real time, paid only at its end
    stepSeconds(1.2);
    // Only the coin reward is paid a second time, 150 + 100; the 50 for time is not doubled.
    EXPECT_EQ(data().Coins(), 250);
    EXPECT_EQ(m.Missions[0].coinReward, 200);
    EXPECT_FALSE(engine.findAnywhere("DoubleYourReward", true)->activeSelf());
    sdk->closeShowing();
    stepSeconds(1.0);
    // Payment came when the reward was earned, so closing the video must not pay again.
    EXPECT_EQ(data().Coins(), 250);
    EXPECT_EQ(sdk->loadsRequested(Format::Rewarded), 2);  // the first load and one after the close
}

TEST_F(DoublingTest, AVideoClosedEarlyDoublesNothingAndTheOfferSaysSo) {
    addAds();
    ZV_GameManger& m = level();
    m.doubleTheReward();
    stepSeconds(1.5);
    sdk->closeShowing();
    // Besides delivering the answer, this second lets the next video load, which takes 0.2 s, so
    // the retry below finds one ready.
    stepSeconds(1.0);
    EXPECT_EQ(data().Coins(), 150);
    // The mission's reward is untouched by the failed try, so the retry adds 100 and not some
    // already doubled amount.
    EXPECT_EQ(m.Missions[0].coinReward, 100);
    EXPECT_TRUE(engine.findAnywhere("DoubleYourReward", true)->activeSelf());
    EXPECT_EQ(caption->text, "Video not finished - try again");
    EXPECT_EQ(m.MessageText->text, rewardedOutcomeMessage(RewardedOutcome::NotFinished));
    // The offer stays: a second video watched to the end pays.
    m.doubleTheReward();
    stepSeconds(3.5);
    EXPECT_EQ(data().Coins(), 250);
}

TEST_F(DoublingTest, WithoutAnAdManagerNothingIsDoubled) {
    ZV_GameManger& m = level();
    m.doubleTheReward();
    // With no video to wait for, the refusal is expected within two frames.
    stepFrames(2);
    EXPECT_EQ(data().Coins(), 150);
    EXPECT_EQ(caption->text, "No video ready - try again");
}

}  // namespace
}  // namespace courier::test
