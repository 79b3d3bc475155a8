/*
 * Picks the bike to read each frame, turns its velocity into whole km/h and rewrites a text only
 * when its number has changed.
 */
#include "content/hud/speedometer.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "game/bike/velmora_bike_controller.h"

namespace courier::content {

// The length of the velocity counts, so reversing also reads as a positive speed. 11.7 m/s gives
// 42.12 and shows 42.
int Speedometer::kmh(const VelmoraBikeController& bike) {
    return int(std::lround(glm::length(bike.localBikeVelocity()) * 3.6f));
}

void Speedometer::onFrame() {
    for (const auto& b : bikes)
        if (VelmoraBikeController* bike = b.get(); bike && bike->object().activeInHierarchy()) {
            current_ = bike;
            break;
        }
    const VelmoraBikeController* bike = current_.get();
    const int speed = bike ? kmh(*bike) : 0;
    const int gear = bike ? bike->currentGear : 1;
    // A number is marked as shown only once its text has been written, so a text attached later
    // still gets it.
    if (speed != shownSpeed_ && speedText) {
        shownSpeed_ = speed;
        speedText->text = std::to_string(speed) + " km/h";
    }
    if (gear != shownGear_ && gearText) {
        shownGear_ = gear;
        gearText->text = "GEAR " + std::to_string(gear);
    }
}

}  // namespace courier::content
