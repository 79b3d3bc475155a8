// The order panel of the real play scene says what the delivery pays and how far the pickup is.
#include <fmt/format.h>

#include <cmath>

#include "delivery_fixture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level/zv_game_manger.h"
#include "layout_audit.h"

namespace courier::test {
namespace {

class OrderPanel : public DeliveryInPlay {
  protected:
    engine::UiRect rectOf(const std::string& name) {
        return engine.findAnywhere(name, true)->getComponent<engine::RectTransform>()->rect();
    }
};

TEST_F(OrderPanel, TheOfferShowsThePayAndTheDistanceToThePickup) {
    JN_HiddenData::instance.CurrentMission = 0;
    ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
    stepFrames(2);
    boarding = engine.findObjectOfType<BikeEnterExitSystem>();
    mission = MissionSystem::instance.get();
    ASSERT_TRUE(boarding && mission && mission->gameManager);
    boarding->EnterBike(0);
    ASSERT_TRUE(stepUntil([&] { return shown("OrderButton"); }, 10.0));
    ASSERT_TRUE(pressButton(engine, "OrderButton"));
    ASSERT_TRUE(shown("MissionPay"));
    const std::string line = engine.findAnywhere("MissionPay")->getComponent<engine::Text>()->text;

    const Mission_Data& pay = mission->gameManager->Missions[0];
    ASSERT_GT(pay.coinReward, 0);
    EXPECT_NE(line.find("Pay $" + std::to_string(pay.coinReward)), std::string::npos) << line;
    if (pay.TimerReward > 0) {
        EXPECT_NE(line.find("$" + std::to_string(pay.TimerReward) + " time bonus"), std::string::npos)
            << line;
    }
    // The straight way from the start to the pickup, to ten metres.
    const MissionFlowData* d = mission->GetCurrentMissionData();
    glm::vec3 gap = d->pickupPoint->transform().position() - d->spawnPoint->transform().position();
    gap.y = 0.0f;
    const int metres = int(std::lround(glm::length(gap) / 10.0f) * 10);
    ASSERT_GT(metres, 0);
    const std::string far =
        metres >= 1000 ? fmt::format("{:.1f} km", metres / 1000.0f) : fmt::format("{} m", metres);
    EXPECT_NE(line.find(far + " to the pickup"), std::string::npos) << line;
}

// An offer that runs out leaves its place empty: the next tap, meant for it, finds nothing there,
// and "No order?" stays beside it.
TEST_F(OrderPanel, NoOrderIsNeverWhereTheOrderButtonWas) {
    for (glm::vec2 window : {glm::vec2(1024, 768), glm::vec2(1280, 720), glm::vec2(2400, 1080)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
        engine.input().windowSize = window;
        JN_HiddenData::instance.CurrentMission = 0;
        ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
        stepFrames(2);
        boarding = engine.findObjectOfType<BikeEnterExitSystem>();
        ASSERT_NE(boarding, nullptr);
        boarding->EnterBike(0);
        ASSERT_TRUE(stepUntil([&] { return shown("OrderButton"); }, 10.0));
        stepFrames(2);
        const engine::UiRect order = rectOf("OrderButton");
        ASSERT_TRUE(stepUntil([&] { return !shown("OrderButton"); }, 16.0)) << "the offer runs out";
        ASSERT_TRUE(stepUntil([&] { return shown("NoOrderButton"); }, 1.0));
        stepFrames(2);
        EXPECT_FALSE(intersects(rectOf("NoOrderButton"), order));
    }
}

}  // namespace
}  // namespace courier::test
