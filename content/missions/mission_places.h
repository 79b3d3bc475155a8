#pragma once
// Where each of the twelve missions takes place in the city: the bike's start on a lane, the shop
// where the parcel giver waits, and the customer's building. Each place is given as a spot on a
// block's kerb and worked out from the city plan: the bike stops on the kerb-side lane, the giver
// and the customer stand at a building's door across the sidewalk, on a stretch of sidewalk clear
// of street furniture, parked bikes and ramps.
#include <array>

#include <glm/glm.hpp>

#include "content/missions/mission_table.h"

namespace courier::content {

// A place on one side of a block: side 0 faces low Z, 1 high Z, 2 low X, 3 high X (the city
// plan's order); t runs along the kerb in the direction of the traffic beside it.
struct KerbSpot {
    int bx = 0;
    int bz = 0;
    int side = 0;
    float t = 0.5f;
};

struct MissionPlace {
    glm::vec3 spawn{0.0f};  // on the road; the bike heads along the traffic
    float spawnYaw = 0.0f;
    glm::vec3 pickup{0.0f};             // where the bike stops for the parcel
    glm::vec3 giver{0.0f};              // the parcel giver, at the shop's door
    float giverYaw = 0.0f;              // facing the road
    glm::vec3 secondDestination{0.0f};  // where the bike stops at the customer's
    glm::vec3 door{0.0f};               // the hand-over spot at the customer's door
    glm::vec3 customer{0.0f};
    float customerYaw = 0.0f;
};

// The kerb spots the places are worked out from.
struct MissionSpots {
    KerbSpot spawn, shop, customer;
};
const std::array<MissionSpots, kMissionCount>& missionSpots();

// Worked out once from the game's city.
const std::array<MissionPlace, kMissionCount>& missionPlaces();

}  // namespace courier::content
