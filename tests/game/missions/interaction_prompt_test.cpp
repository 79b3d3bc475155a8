/*
 * Checks at which distances a prompt shows its control and at which it switches its own object
 * off. The set-up only stores a build callback; the base set-up runs it last while building the
 * scene, and walkTo then steps one frame after the teleport so the prompt can react before the
 * expectations are read.
 */
#include "game/missions/interaction_prompt.h"
#include "engine/character/character_mover.h"
#include "game/contracts/scene_names.h"
#include "mission_fixture.h"

namespace courier::test {
namespace {

class Prompt : public MissionTest {
  protected:
    void SetUp() override {
        configure = [this](engine::Scene& s) {
            control = &s.create("TakeParcelButton");
            prompt = &s.create(names::kParcelInteract).addComponent<InteractionPrompt>();
            prompt->control = control;
            prompt->reach = 3.0f;
            prompt->releaseBeyond = 20.0f;
            prompt->transform().setPosition({10.0f, 0.0f, 0.0f});
        };
        MissionTest::SetUp();
    }
    void walkTo(glm::vec3 p) {
        player->getComponent<engine::CharacterMover>()->teleport(p, 0.0f);
        stepFrames(1);
    }
    engine::SceneObject* control = nullptr;
    InteractionPrompt* prompt = nullptr;
};

TEST_F(Prompt, ShowsItsControlOnlyToAPlayerOnFootWithinReach) {
    // The prompt stands at x = 10 with a reach of 3: 12.9 is 2.9 away, 13.1 is 3.1.
    walkTo({12.9f, 0.0f, 0.0f});
    EXPECT_TRUE(control->activeSelf());
    walkTo({13.1f, 0.0f, 0.0f});
    EXPECT_FALSE(control->activeSelf());
    walkTo({11.0f, 0.0f, 0.0f});
    getOn();
    stepFrames(1);
    EXPECT_FALSE(control->activeSelf());
}

TEST_F(Prompt, LetsGoOfItsObjectWhenThePlayerIsFarAway) {
    walkTo({11.0f, 0.0f, 0.0f});
    EXPECT_TRUE(control->activeSelf());
    walkTo({29.0f, 0.0f, 0.0f});
    EXPECT_TRUE(prompt->object().activeSelf());
    // 21 from the prompt, past the 20 of releaseBeyond; x = 29 was only 19 away.
    walkTo({31.0f, 0.0f, 0.0f});
    EXPECT_FALSE(prompt->object().activeSelf());
    EXPECT_FALSE(control->activeSelf());
}

}  // namespace
}  // namespace courier::test
