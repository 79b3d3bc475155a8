#pragma once
// A play scene reduced to what the level manager drives: riders, bikes, missions with timing and
// rewards, and the result panels as plain objects. Every scene of the catalogue is registered, so
// Next, Restart and Menu load real catalogue entries.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/contracts/level_services.h"
#include "game/level/level_random.h"
#include "game/level/scenes.h"
#include "game/level/zv_game_manger.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"

namespace courier::test {

// An ad manager whose rewarded videos are always watched to the end: the reward arrives at once.
struct WatchedVideos : AdRequests {
    int rewardedShown = 0;
    void ShowBannerAdLeft() override {}
    void HideBannerAdLeft() override {}
    void ShowInterstitialAd() override {}
    void ShowRectBanner() override {}
    void HideRectBanner() override {}
    void ShowRewardedAD(std::function<void()> done) override {
        ++rewardedShown;
        if (done) done();
    }
};

// Counts activations of the object it sits on: a panel opened twice shows up as 2.
struct ActivationCounter : engine::Behaviour {
    int activations = 0;
    void onActivate() override { ++activations; }
};

struct MissionSetup {
    bool timed;
    int minutes;
    int seconds;
    bool rewarded;
    int coinReward;
    int timerReward;
};

class LevelTest : public TestWorld {
  protected:
    LevelTest() {
        LevelRandom::seed(7);
        for (Scenes s : kAllScenes) {
            engine.catalogue().add(std::string(sceneName(s)), [this, s](engine::Scene& scene) {
                ++builds[size_t(buildIndex(s))];
                if (s == Scenes::ZV_PlayGame)
                    buildLevel(scene);
                else
                    scene.create(std::string(sceneName(s)) + "Screen");
            });
        }
    }

    static constexpr const char* kPanels[] = {"RewardCoins",
                                              "MissionLoseText",
                                              "MissionLose",
                                              "MissionAccomplishText",
                                              "MissionAccomplish",
                                              "DoubleYourReward",
                                              "PauseMenu",
                                              "LoadingScreen",
                                              "Timer"};

    void buildLevel(engine::Scene& s) {
        auto& root = s.create("Level");
        std::vector<engine::Ref<engine::SceneObject>> panels;
        for (const char* name : kPanels) {
            auto& p = s.create(name, &root);
            p.addComponent<ActivationCounter>();
            p.setActive(std::string(name) == "RewardCoins" || std::string(name) == "DoubleYourReward");
            panels.emplace_back(&p);
        }
        auto& m = root.addComponent<ZV_GameManger>();
        for (int i = 0; i < riders; ++i) {
            auto& o = s.create("Rider" + std::to_string(i), &root);
            o.setActive(false);
            m.players.emplace_back(&o);
        }
        for (int i = 0; i < bikeCount; ++i) {
            auto& o = s.create("Bike" + std::to_string(i), &root);
            o.setActive(false);
            m.bikes.emplace_back(&o);
        }
        for (size_t i = 0; i < missions.size(); ++i) {
            const MissionSetup& setup = missions[i];
            auto& o = s.create("Mission" + std::to_string(i), &root);
            o.setActive(false);
            Mission_Data d;
            d.MissionObject = &o;
            d.isTimeBased = setup.timed;
            d.Minutes = setup.minutes;
            d.Seconds = setup.seconds;
            d.isRewardBase = setup.rewarded;
            d.coinReward = setup.coinReward;
            d.TimerReward = setup.timerReward;
            m.Missions.push_back(d);
        }
        m.MissionCanPlay = missionCanPlay < 0 ? int(missions.size()) : missionCanPlay;
        if (!leavePanelsUnset) {
            auto& g = m.Game_Elements;
            g.gameCompleteRewardCoinsObj = panels[0];
            g.MissionLoseText = panels[1];
            g.MissionLose = panels[2];
            g.MissionAccomplishText = panels[3];
            g.MissionAccomplish = panels[4];
            g.DoubleYourReward = panels[5];
            g.PauseMenu = panels[6];
            g.LoadingScreen = panels[7];
            g.Timer = panels[8];
        }
        if (configure) configure(m);
    }

    // Builds the play scene and runs its first frame (the manager's start).
    ZV_GameManger& startLevel() {
        engine.loadSceneNow("ZV_PlayGame");
        stepFrames(1);
        return *ZV_GameManger::instance;
    }
    engine::SceneObject& object(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    bool active(const std::string& name) { return object(name).activeSelf(); }
    int opened(const std::string& name) {
        return object(name).getComponent<ActivationCounter>()->activations;
    }
    JN_HiddenData& data() { return JN_HiddenData::instance; }

    std::vector<MissionSetup> missions = {
        {true, 2, 0, true, 100, 50},  // 0: timed, rewarded
        {false, 0, 0, true, 80, 0},   // 1: untimed
        {true, 0, 1, true, 60, 10},   // 2: fails on its first tick
        {true, 0, 0, false, 0, 0},    // 3: no time at all, no reward
    };
    int riders = 3;
    int bikeCount = 2;
    int missionCanPlay = -1;  // -1: as many as there are missions
    bool leavePanelsUnset = false;
    std::function<void(ZV_GameManger&)> configure;
    int builds[6] = {};
};

}  // namespace courier::test
