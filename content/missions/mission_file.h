#pragma once
// The missions as data: content/missions/missions.json, one record per mission with the level
// manager's fields, its title and description and its four places. The game reads the file at
// start-up and checks every record against the city (places on the drivable roads and reachable
// from the spawn); a file that fails is refused with one warning and the built-in copy of the
// shipped file is played instead.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/missions/mission_places.h"
#include "content/missions/mission_table.h"
#include "engine/core/engine.h"

namespace engine {
class NavMesh;
}

namespace courier::content {

struct CityPlan;

struct MissionSet {
    std::vector<MissionEntry> entries;
    std::vector<MissionPlace> places;  // one per entry
    std::string source;                // the file it came from ("built-in" for the shipped copy)
    size_t size() const { return entries.size(); }
};

// Larger files are refused unread; missions past the cap are refused too.
inline constexpr size_t kMaxMissionFileBytes = 4u << 20;
inline constexpr size_t kMaxMissions = 500;

struct MissionCheck {
    std::optional<MissionSet> set;      // present when the file passed every check
    std::vector<std::string> problems;  // each names the file, the mission's index and the field
};

// Parses and checks `text`, read from `fileName`. Without a mesh the places are checked against
// the city plan alone.
MissionCheck readMissions(std::string_view text, const std::string& fileName, const CityPlan& plan,
                          const engine::NavMesh* nav);
MissionCheck readMissionFile(const std::filesystem::path& file, const CityPlan& plan,
                             const engine::NavMesh* nav);

// The built-in copy of the shipped file, parsed once.
const MissionSet& shippedMissions();
std::string_view shippedMissionText();
// Where the shipped file is found at run time: $COURIER_MISSIONS, then data/missions/missions.json
// beside the executable's folder, then the source tree's copy.
std::filesystem::path shippedMissionFile();

// The missions this engine plays, kept in the engine's shared state for every scene that is built.
struct MissionBook {
    std::optional<MissionSet> set;
};

// The engine's missions, or the shipped ones when none were installed (tests).
const MissionSet& missionsOf(engine::Engine& engine);

// Reads and checks `file` (the shipped file when none is given) and installs it; a file that
// fails is logged with one warning and the shipped missions are installed instead.
const MissionSet& installMissions(engine::Engine& engine, const std::optional<std::filesystem::path>& file);

}  // namespace courier::content
