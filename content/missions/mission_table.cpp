/*
 * Returns the shipped set's entries by reference, so nothing is copied.
 */
#include "content/missions/mission_table.h"

#include "content/missions/mission_file.h"

namespace courier::content {

const std::vector<MissionEntry>& missionTable() {
    return shippedMissions().entries;
}

}  // namespace courier::content
