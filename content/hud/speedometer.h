#pragma once
// The riding HUD's speed (km/h) and gear read-out, from the bike being ridden: the active one of
// `bikes`, or the last one that was (a crashed bike is switched off but still the one ridden).
// The texts are written only when the shown numbers change.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

class VelmoraBikeController;

namespace engine {
class Text;
}

namespace courier::content {

class Speedometer : public engine::Behaviour {
  public:
    std::vector<engine::Ref<VelmoraBikeController>> bikes;
    engine::Ref<engine::Text> speedText;  // "42 km/h"
    engine::Ref<engine::Text> gearText;   // "GEAR 3"

    // The speed shown for a bike, whole km/h from its body's speed in m/s.
    static int kmh(const VelmoraBikeController& bike);

    void onFrame() override;

  private:
    engine::Ref<VelmoraBikeController> current_;
    int shownSpeed_ = -1, shownGear_ = -1;
};

}  // namespace courier::content
