#pragma once
// A mission's timing, reward and texts. Untimed missions teach the city; timed ones pay more and
// add a bonus for making it in time. The game's own are read from missions.json (mission_file.h).
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace courier::content {

struct MissionEntry {
    std::string name;
    std::string message;  // shown on the message line when the order is accepted
    bool timed = false;
    int minutes = 0;
    int seconds = 0;
    bool rewarded = true;
    int coinReward = 0;
    int timerReward = 0;
    glm::vec3 pickup{0.0f};       // where the parcel is collected
    glm::vec3 destination{0.0f};  // the customer's door
};

// How many missions the game ships.
inline constexpr int kMissionCount = 12;

// The shipped missions (the built-in copy of missions.json).
const std::vector<MissionEntry>& missionTable();

}  // namespace courier::content
