#pragma once
// A small play scene for the delivery missions: one rider, the follow camera, one bike pair (the
// parked dummy and the ridable bike with its "Rotator" and camera), the boarding system, the level
// manager with four missions, the order interface and MissionSystem with one flow record per
// mission. Each record has its spawn point, pickup point, second destination, final destination,
// interaction objects and (when asked) cutscenes. Probes record what the sequence did, in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/character/character_input.h"
#include "engine/character/character_mover.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/level/zv_game_manger.h"
#include "game/missions/mission_system.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"

namespace courier::test {

using State = MissionSystem::MissionState;

// Records every change of the mission state, with the game time it was first seen.
class StateRecorder : public engine::Behaviour {
  public:
    engine::Ref<MissionSystem> mission;
    std::vector<std::pair<State, double>> seen;
    void onFrame() override { record(); }
    void onPostFrame() override { record(); }
    double enteredAt(State s) const {
        for (auto& [state, t] : seen)
            if (state == s) return t;
        return -1.0;
    }
    std::vector<State> states() const {
        std::vector<State> out;
        for (auto& p : seen) out.push_back(p.first);
        return out;
    }

  private:
    void record() {
        if (!mission) return;
        State s = mission->GetCurrentState();
        if (seen.empty() || seen.back().first != s) seen.emplace_back(s, engine().time().time);
    }
};

class MissionTest : public TestWorld {
  protected:
    static constexpr int kMissions = 4;

    void SetUp() override {
        engine.addSystem<engine::AudioSystem>(engine::AudioBackendKind::Null);
        JN_HiddenData::instance.finalPlayer(0);
        engine.build([&](engine::Scene& s) {
            player = &s.create("Player_0");
            player->setTag("Player");
            player->addComponent<engine::CharacterMover>().gravity = 0.0f;
            player->addComponent<engine::CharacterInput>();
            followCamera = &s.create("FollowCameraRoot");
            followCamera->addComponent<engine::Camera>();

            dummy = &s.create("DummyBike");
            realBike = &s.create("RealBike");
            rotator = &s.create("Rotator", realBike);
            s.create("Main Camera", realBike).addComponent<engine::Camera>();
            realBike->setActive(false);

            enterUi = &s.create("EnterButtonUI");
            s.create("EnterButton", enterUi).addComponent<engine::Button>();
            exitUi = &s.create("ExitButtonUI");
            s.create("ExitButton", exitUi).addComponent<engine::Button>();
            auto& boardingObject = s.create("BikeEnterExitSystem");
            boarding = &boardingObject.addComponent<BikeEnterExitSystem>();
            BikeData pair;
            pair.dummyBike = dummy;
            pair.realBike = realBike;
            boarding->bikes = {pair};
            boarding->onFootPlayers = {player};
            boarding->enterButtonUI = enterUi;
            boarding->exitButtonUI = exitUi;

            auto& managerObject = s.create("GameManager");
            manager = &managerObject.addComponent<ZV_GameManger>();
            for (int i = 0; i < kMissions; ++i) {
                auto& root = s.create("Mission" + std::to_string(i));
                root.setActive(false);
                Mission_Data d;
                d.MissionObject = &root;
                d.isRewardBase = true;
                d.coinReward = 100 * (i + 1);
                d.TimerReward = 10 * (i + 1);
                manager->Missions.push_back(d);
                missionRoots.push_back(&root);
            }
            manager->MissionCanPlay = kMissions;

            buildInterface(s);
            auto& missionObject = s.create("MissionSystem");
            mission = &missionObject.addComponent<MissionSystem>();
            wireInterface(*mission);
            for (int i = 0; i < kMissions; ++i) mission->missionFlowData.push_back(flowRecord(s, i));
            recorder = &s.create("Recorder").addComponent<StateRecorder>();
            recorder->mission = mission;
            if (configure) configure(s);
        });
        stepFrames(1);
    }

    // The order interface, all objects active until the controller starts.
    void buildInterface(engine::Scene& s) {
        panel = &s.create("MissionPanel");
        accept = &s.create("AcceptButton", panel).addComponent<engine::Button>();
        reject = &s.create("RejectButton", panel).addComponent<engine::Button>();
        title = &s.create("Title", panel).addComponent<engine::Text>();
        description = &s.create("Description", panel).addComponent<engine::Text>();
        description->text = "Deliver the parcel";
        panelCountdown = &s.create("Countdown", panel).addComponent<engine::Text>();
        picture = &s.create("Picture", panel).addComponent<engine::Image>();
        orderButton = &s.create("OrderButton").addComponent<engine::Button>();
        orderTimer = &s.create("OrderTimer", &orderButton->object()).addComponent<engine::Text>();
        noOrderButton = &s.create("NoOrderButton").addComponent<engine::Button>();
        noOrderPanel = &s.create("NoOrderPanel");
        noOrderText = &s.create("NoOrderText", noOrderPanel).addComponent<engine::Text>();
        skip = &s.create("SkipButton").addComponent<engine::Button>();
        loadingPanel = &s.create("FakeLoading");
        loadingPanel->setActive(false);
    }

    void wireInterface(MissionSystem& m) {
        m.missionPanel = panel;
        m.acceptButton = accept;
        m.rejectButton = reject;
        m.skipCutsceneButton = skip;
        m.missionTitleText = title;
        m.missionDescriptionText = description;
        m.missionCountdownText = panelCountdown;
        m.missionImageUI = picture;
        m.missionButton = orderButton;
        m.missionButtonTimerText = orderTimer;
        m.noOrderButton = noOrderButton;
        m.noOrderPanel = noOrderPanel;
        m.noOrderText = noOrderText;
        m.fakeLoadingPanel = loadingPanel;
    }

    // Mission i: spawn at (100 i, 0, 0) facing yaw 90, pickup 40 m ahead of it, the second
    // destination 80 m ahead and the door 5 m beside that. Points live under the mission's root.
    MissionFlowData flowRecord(engine::Scene& s, int i) {
        engine::SceneObject* root = missionRoots[size_t(i)];
        const glm::vec3 base{100.0f * float(i), 0.0f, 0.0f};
        auto point = [&](const std::string& name, glm::vec3 at, bool active) {
            engine::SceneObject& o = s.create(name, root);
            o.transform().setPosition(at);
            o.setActive(active);
            return &o;
        };
        MissionFlowData d;
        d.missionTitle = i == 1 ? "" : "Parcel " + std::to_string(i);
        d.missionDescription = i == 0 ? "To the corner shop" : "";
        d.spawnPoint = point("SpawnPoint", base, true);
        d.spawnPoint->transform().setEulerAngles(spawnEuler);
        d.pickupPoint = point("PickupPoint", base + glm::vec3(40, 0, 0), true);
        d.secondDestinationPoint = point("SecondDestination", base + glm::vec3(80, 0, 0), false);
        d.finalDestinationPoint = point("FinalDestination", base + glm::vec3(80, 0, 5), false);
        d.parcelInteract = point("Parcel-Interact", base + glm::vec3(40, 0, 2), false);
        d.secondParcelInteract = point("SecondParcelInteract", base + glm::vec3(80, 0, 2), false);
        if (withCutscenes) {
            d.startCutscene = point("StartCutscene", base, false);
            d.finishCutscene = point("FinishCutscene", base, false);
        }
        return d;
    }

    MissionFlowData& flow(int i = 0) { return mission->missionFlowData[size_t(i)]; }

    // ---- driving the scene ----
    void getOn() {
        boarding->EnterBike(0);
        stepFrames(1);
    }
    void getOff() {
        boarding->ExitBike();
        stepFrames(1);
    }
    // Steps until the predicate holds, at most `seconds`; false when it never did.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        const int frames = int(seconds / frameDelta + 0.5);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            stepFrames(1);
        }
        return done();
    }
    bool buttonShown() const { return orderButton->object().activeSelf(); }
    bool panelShown() const { return panel->activeSelf(); }
    State state() const { return mission->GetCurrentState(); }
    double now() const { return engine.time().time; }

    // Rides, takes the order when it comes and accepts it.
    void acceptOrder() {
        getOn();
        ASSERT_TRUE(stepUntil([&] { return buttonShown(); }, 5.0));
        orderButton->click();
        accept->click();
    }
    // From acceptance to DrivingToPickup (loading, placements, cutscene).
    void runOpening() {
        ASSERT_TRUE(stepUntil([&] { return state() == State::DrivingToPickup; }, 30.0));
    }
    void moveBike(glm::vec3 p) {
        engine::SceneObject* b = boarding->GetCurrentBike();
        ASSERT_NE(b, nullptr);
        b->transform().setPosition(p);
    }

    // Settings a test changes before the scene is built.
    bool withCutscenes = false;
    glm::vec3 spawnEuler{0.0f, 90.0f, 0.0f};
    std::function<void(engine::Scene&)> configure;

    engine::SceneObject* player = nullptr;
    engine::SceneObject* followCamera = nullptr;
    engine::SceneObject* dummy = nullptr;
    engine::SceneObject* realBike = nullptr;
    engine::SceneObject* rotator = nullptr;
    engine::SceneObject* enterUi = nullptr;
    engine::SceneObject* exitUi = nullptr;
    BikeEnterExitSystem* boarding = nullptr;
    ZV_GameManger* manager = nullptr;
    std::vector<engine::SceneObject*> missionRoots;
    MissionSystem* mission = nullptr;
    StateRecorder* recorder = nullptr;

    engine::SceneObject* panel = nullptr;
    engine::Button* accept = nullptr;
    engine::Button* reject = nullptr;
    engine::Text* title = nullptr;
    engine::Text* description = nullptr;
    engine::Text* panelCountdown = nullptr;
    engine::Image* picture = nullptr;
    engine::Button* orderButton = nullptr;
    engine::Text* orderTimer = nullptr;
    engine::Button* noOrderButton = nullptr;
    engine::SceneObject* noOrderPanel = nullptr;
    engine::Text* noOrderText = nullptr;
    engine::Button* skip = nullptr;
    engine::SceneObject* loadingPanel = nullptr;
};

}  // namespace courier::test
