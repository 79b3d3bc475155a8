#pragma once
// The play scene's twelve missions: timing, reward and where each one takes place. Untimed
// missions teach the city; timed ones pay more and add a bonus for making it in time.
#include <glm/glm.hpp>

#include <array>
#include <string_view>

namespace courier::content {

struct MissionEntry {
    std::string_view name;
    std::string_view message;  // shown on the message line when the order is accepted
    bool timed;
    int minutes;
    int seconds;
    bool rewarded;
    int coinReward;
    int timerReward;
    glm::vec3 pickup;       // where the parcel is collected
    glm::vec3 destination;  // the customer's door
};

inline constexpr int kMissionCount = 12;

const std::array<MissionEntry, kMissionCount>& missionTable();

}  // namespace courier::content
