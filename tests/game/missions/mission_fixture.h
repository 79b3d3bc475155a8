#pragma once
// A small play scene for the delivery missions, put together by the play scene's own builders:
// content's boarding system, mission roots, HUD, level-manager records and MissionSystem with
// its order interface, bags and hand parcels. Only the ground and the models are small: one plain
// rider with the follow camera, one bike pair (the parked dummy and the ridable bike with its
// "Rotator", camera and parcel box, no physics), and four missions on open ground. A probe
// records what the sequence did, in order.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "content/hud/boarding_controls.h"
#include "content/hud/play_hud.h"
#include "content/missions/mission_content.h"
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
#include "game/contracts/scene_names.h"
#include "game/level/zv_game_manger.h"
#include "game/missions/mission_system.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"

namespace courier::test {

using State = MissionState;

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

    // Mission i: titled "Parcel i" (mission 1 untitled), paying 100 (i + 1) plus 10 (i + 1).
    static std::span<const content::MissionEntry> missionEntries() {
        static const std::array<content::MissionEntry, kMissions> entries{{
            {"Parcel 0", "To the corner shop", false, 0, 0, true, 100, 10, {}, {}},
            {"", "", false, 0, 0, true, 200, 20, {}, {}},
            {"Parcel 2", "", false, 0, 0, true, 300, 30, {}, {}},
            {"Parcel 3", "", false, 0, 0, true, 400, 40, {}, {}},
        }};
        return entries;
    }
    // Mission i: the bike starts at (100 i, 0, 0) heading yaw 90, the pickup point is 40 m ahead
    // of it with the giver beside it, the second destination 80 m ahead and the door 5 m beside.
    static std::vector<content::MissionPlace> missionPlaces() {
        std::vector<content::MissionPlace> places;
        for (int i = 0; i < kMissions; ++i) {
            const glm::vec3 base{100.0f * float(i), 0.0f, 0.0f};
            content::MissionPlace p;
            p.spawn = base;
            p.spawnYaw = 90.0f;
            p.pickup = base + glm::vec3(40, 0, 0);
            p.giver = base + glm::vec3(40, 0, 2);
            p.secondDestination = base + glm::vec3(80, 0, 0);
            p.door = base + glm::vec3(80, 0, 5);
            p.customer = base + glm::vec3(80, 0, 6);
            p.customerYaw = 180.0f;
            places.push_back(p);
        }
        return places;
    }

    void SetUp() override {
        engine.addSystem<engine::AudioSystem>(engine::AudioBackendKind::Null);
        JN_HiddenData::instance.finalPlayer(0);
        engine.build([&](engine::Scene& s) {
            // In the play scene's order: the manager first, riders and bikes with the boarding
            // system, the missions, the HUD, then the records and the controller.
            manager = &s.create("GameManager").addComponent<ZV_GameManger>();
            buildRiderAndBike(s);
            content::RiderRoster riders;
            riders.riders = {player};
            riders.followCamera = followCamera;
            content::CityBikes bikes;
            BikeData pair;
            pair.dummyBike = dummy;
            pair.realBike = realBike;
            bikes.pairs = {pair};
            boarding = &content::buildBoarding(s, riders, bikes);
            enterUi = boarding->enterButtonUI.get();
            exitUi = boarding->exitButtonUI.get();
            const std::vector<content::MissionPlace> places = missionPlaces();
            content::buildMissions(s, places);
            content::buildPlayHud(s);
            content::addMissionRecords(s, *manager, missionEntries());
            content::wirePlayHud(s, *manager);
            mission = &content::buildMissionSystem(s, *manager, missionEntries());
            for (const Mission_Data& d : manager->Missions) missionRoots.push_back(d.MissionObject.get());
            takeInterface(*mission);
            description->text = "Deliver the parcel";
            for (MissionFlowData& d : mission->missionFlowData) {
                d.spawnPoint->transform().setEulerAngles(spawnEuler);
                if (!withCutscenes) {
                    d.startCutscene = nullptr;
                    d.finishCutscene = nullptr;
                }
            }
            recorder = &s.create("Recorder").addComponent<StateRecorder>();
            recorder->mission = mission;
            if (configure) configure(s);
        });
        stepFrames(1);
    }

    // Stand-ins for the rider's figure and the bike's model: what the boarding system and the
    // missions look for, without physics.
    void buildRiderAndBike(engine::Scene& s) {
        player = &s.create("Player_0");
        player->setTag(tags::kPlayer);
        player->addComponent<engine::CharacterMover>().gravity = 0.0f;
        player->addComponent<engine::CharacterInput>();
        followCamera = &s.create(names::kFollowCameraRoot);
        followCamera->addComponent<engine::Camera>();

        dummy = &s.create("DummyBike");
        parcelBox(s, *dummy).transform().setLocalPosition({0.0f, 1.0f, -0.6f});
        realBike = &s.create("RealBike");
        rotator = &s.create(names::kRotator, realBike);
        s.create(names::kMainCamera, realBike).addComponent<engine::Camera>();
        parcelBox(s, *realBike);
        realBike->setActive(false);
    }
    static engine::SceneObject& parcelBox(engine::Scene& s, engine::SceneObject& bike) {
        engine::SceneObject& box = s.create("ParcelBox", &bike);
        s.create("Lid", &box);
        return box;
    }

    // The order interface content made, as the controller holds it.
    void takeInterface(MissionSystem& m) {
        panel = m.missionPanel.get();
        accept = m.acceptButton.get();
        reject = m.rejectButton.get();
        title = m.missionTitleText.get();
        description = m.missionDescriptionText.get();
        panelCountdown = m.missionCountdownText.get();
        picture = m.missionImageUI.get();
        orderButton = m.missionButton.get();
        orderTimer = m.missionButtonTimerText.get();
        noOrderButton = m.noOrderButton.get();
        noOrderPanel = m.noOrderPanel.get();
        noOrderText = m.noOrderText.get();
        skip = m.skipCutsceneButton.get();
        loadingPanel = m.fakeLoadingPanel.get();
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
