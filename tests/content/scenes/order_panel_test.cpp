// The order panel of the real play scene says what the delivery pays and how far the pickup is.
#include <fmt/format.h>

#include <cmath>

#include "delivery_fixture.h"
#include "engine/ui/text.h"
#include "game/level/zv_game_manger.h"

namespace courier::test {
namespace {

class OrderPanel : public DeliveryInPlay {};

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

}  // namespace
}  // namespace courier::test
