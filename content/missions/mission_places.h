#pragma once
// Where a mission takes place in the city: the bike's start on a lane, the shop where the parcel
// giver waits, and the customer's building. A place is given as a spot on a block's kerb, a
// junction, or a point, and worked out from the city plan: the bike stops on the kerb-side lane,
// the giver and the customer stand at a building's door across the sidewalk, on a stretch of
// sidewalk clear of street furniture, parked bikes and ramps.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace courier::content {

struct CityPlan;

// A place on one side of a block: side 0 faces low Z, 1 high Z, 2 low X, 3 high X (the city
// plan's order); t runs along the kerb in the direction of the traffic beside it.
struct KerbSpot {
    int bx = 0;
    int bz = 0;
    int side = 0;
    float t = 0.5f;
};

// How a mission file names a place.
struct PlaceRef {
    enum class Kind { Kerb, Junction, Point };
    Kind kind = Kind::Kerb;
    KerbSpot kerb;
    int i = 0, j = 0;          // a junction: road along Z, road along X
    glm::vec3 point{0.0f};     // a point on the ground
    std::optional<float> yaw;  // the bike's heading at a spawn that is not on a kerb
};

struct MissionRefs {
    PlaceRef spawn, pickup, secondDestination, door;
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

// Works the places out; on failure names the place ("spawn", "pickup", "secondDestination",
// "door") in `field` and says why in `why`.
std::optional<MissionPlace> placeMission(const CityPlan& plan, const MissionRefs& refs, std::string* field,
                                         std::string* why);

// The shipped missions' places.
const std::vector<MissionPlace>& missionPlaces();

}  // namespace courier::content
