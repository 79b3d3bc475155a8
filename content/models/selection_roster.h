#pragma once
// Who and what the selection screens offer, in roster order: the index of an entry is what Play
// stores (finalPlayer, finalBikes), so the play scene's rider and bike lists follow this order.
// Ids name the unlock keys ("UnlockedPlayer" + id, "UnlockedBike" + id); bike id 6 is the
// daily-reward bike, granted under "UnlockedBike6".
#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace courier::content {

struct RiderOffer {
    std::string_view name;
    int lookIndex;  // into riderLooks()
    int speed, health, acceleration;
    bool byVideo, byCoins;
    int price;
};

struct BikeOffer {
    std::string_view name;
    int bikeID;
    glm::vec3 paint;
    int speed, handling, acceleration;
    bool dailyReward;
    bool byVideo, byCoins;
    int price;
};

const std::vector<RiderOffer>& riderOffers();
const std::vector<BikeOffer>& bikeOffers();

}  // namespace courier::content
