/*
 * Adds up the straight distances between a path's corners and gives each path status a printable
 * name.
 */
#include "engine/navigation/nav_types.h"

#include <glm/geometric.hpp>

namespace engine {

float NavPath::length() const {
    float total = 0.0f;
    // Starting at the second corner makes a path with no corners, or one, measure 0.
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

const char* navPathStatusName(NavPathStatus status) {
    switch (status) {
        case NavPathStatus::Complete:
            return "Complete";
        case NavPathStatus::Partial:
            return "Partial";
        case NavPathStatus::Invalid:
            return "Invalid";
    }
    return "?";
}

}  // namespace engine
