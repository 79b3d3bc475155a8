#pragma once
// A small play area for the boarding system: two riders, the follow camera, three bike pairs in
// a row along X (content's parked bikes with their glow markers; plain ridable bikes, inactive,
// carrying content's bike camera), and the get-on and get-off controls. Probes count every switch
// of the parts that change hands.
#include <gtest/gtest.h>

#include "content/bikes/bike_pairs.h"
#include "engine/character/character_input.h"
#include "engine/character/character_mover.h"
#include "engine/character/follow_camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/contracts/scene_names.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"
#include "ui_helpers.h"

namespace courier::test {

// Counts activations of its object (and of itself when enabled or disabled).
class SwitchProbe : public engine::Behaviour {
  public:
    int activations = 0, deactivations = 0;
    void onActivate() override { ++activations; }
    void onDeactivate() override { ++deactivations; }
};

class BoardingTest : public TestWorld {
  protected:
    static constexpr int kBikes = 3;

    void SetUp() override {
        JN_HiddenData::instance.finalPlayer(0);
        engine.build([&](engine::Scene& s) {
            for (int i = 0; i < 2; ++i) {
                engine::SceneObject& p = s.create(i == 0 ? "Player_0" : "Player_1");
                p.setTag(tags::kPlayer);
                // No ground here: the riders stand where they are put.
                p.addComponent<engine::CharacterMover>().gravity = 0.0f;
                p.addComponent<engine::CharacterInput>();
                playerProbe[i] = &p.addComponent<SwitchProbe>();
                players[i] = &p;
            }
            players[1]->setActive(false);
            engine::SceneObject& camRoot = s.create(names::kFollowCameraRoot);
            followCamera = &camRoot.addComponent<engine::Camera>();
            camRoot.addComponent<engine::FollowCamera>().target = players[0];
            followProbe = &camRoot.addComponent<SwitchProbe>();

            for (int i = 0; i < kBikes; ++i) {
                // Two glow markers, both off until the bike is offered.
                engine::SceneObject& dummy = courier::content::buildDummyBike(
                    s, nullptr, "Dummy_" + std::to_string(i), {float(i) * 10.0f, 0.0f, 0.0f}, 0.0f);
                engine::SceneObject& real = s.create("VLM_Kit_Bike_" + std::to_string(i));
                real.setActive(false);
                bikeProbe[i] = &real.addComponent<SwitchProbe>();
                engine::Camera& cam = courier::content::buildBikeCamera(s, real);
                bikeCameraProbe[i] = &cam.object().addComponent<SwitchProbe>();
                BikeData d;
                d.dummyBike = &dummy;
                d.realBike = &real;
                pairs.push_back(d);
            }

            engine::SceneObject& enterUi = s.create("EnterButtonUI");
            enterButton = &s.create(names::kEnterButton, &enterUi).addComponent<engine::Button>();
            enterText = &s.create("EnterText", &enterUi).addComponent<engine::Text>();
            engine::SceneObject& exitUi = s.create("ExitButtonUI");
            exitButton = &s.create(names::kExitButton, &exitUi).addComponent<engine::Button>();
            enterButtonUI = &enterUi;
            exitButtonUI = &exitUi;

            engine::SceneObject& sys = s.create("BikeEnterExitSystem");
            system = &sys.addComponent<BikeEnterExitSystem>();
            system->bikes = pairs;
            system->onFootPlayers = {players[0], players[1]};
            system->enterButtonUI = &enterUi;
            system->exitButtonUI = &exitUi;
            system->enterButton = enterButton;
            system->exitButton = exitButton;
            system->enterButtonText = enterText;
            configure(s);
        });
        stepFrames(1);
    }
    // Scene additions of a test, made before the scene wakes.
    virtual void configure(engine::Scene&) {}

    void placePlayer(glm::vec3 p) { players[0]->transform().setPosition(p); }
    // Long enough for a proximity check.
    void check() { stepSeconds(0.15); }
    int glowing(int bike) const {
        int n = 0;
        for (auto* t : BikeEnterExitSystem::FindAllInChildren(&pairs[size_t(bike)].dummyBike->transform(),
                                                              names::kGlowBike))
            n += t->object().activeSelf();
        return n;
    }

    engine::SceneObject* players[2]{};
    SwitchProbe* playerProbe[2]{};
    engine::Camera* followCamera = nullptr;
    SwitchProbe* followProbe = nullptr;
    SwitchProbe* bikeProbe[kBikes]{};
    SwitchProbe* bikeCameraProbe[kBikes]{};
    std::vector<BikeData> pairs;
    engine::SceneObject* enterButtonUI = nullptr;
    engine::SceneObject* exitButtonUI = nullptr;
    engine::Button* enterButton = nullptr;
    engine::Button* exitButton = nullptr;
    engine::Text* enterText = nullptr;
    BikeEnterExitSystem* system = nullptr;
};

}  // namespace courier::test
