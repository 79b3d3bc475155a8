/*
 * Holds the fixed rider and bike offer tables and hands each out by const reference, so callers
 * share one read-only list.
 */
#include "content/models/selection_roster.h"

namespace courier::content {

const std::vector<RiderOffer>& riderOffers() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid between calls.
    static const std::vector<RiderOffer> riders = {
        {"Rosa", 0, 55, 70, 50, false, false, 0},  {"Kofi", 1, 62, 64, 66, false, true, 1500},
        {"Mei", 2, 70, 58, 74, true, true, 2500},  {"Jonas", 3, 78, 52, 68, true, false, 4000},
        {"Ines", 4, 88, 76, 84, true, true, 6500},
    };
    return riders;
}

const std::vector<BikeOffer>& bikeOffers() {
    // The second value of each row equals its position, 0 to 6, and the last value rises from 0 to
    // 12000 down the list; a row inserted midway shifts the positions after it.
    static const std::vector<BikeOffer> bikes = {
        {"Scout 125", 0, {0.85f, 0.18f, 0.12f}, 50, 72, 48, false, false, false, 0},
        {"Metro 250", 1, {0.14f, 0.40f, 0.85f}, 60, 68, 58, false, false, true, 1200},
        {"Dash 300", 2, {0.16f, 0.70f, 0.34f}, 68, 64, 70, false, true, true, 2400},
        {"Cargo 400", 3, {0.95f, 0.62f, 0.10f}, 58, 80, 54, false, false, true, 3600},
        {"Volt E", 4, {0.10f, 0.70f, 0.74f}, 74, 70, 90, false, true, false, 5000},
        {"Storm 600", 5, {0.16f, 0.16f, 0.20f}, 90, 62, 84, false, true, true, 8000},
        {"Gold Rush", 6, {0.90f, 0.74f, 0.22f}, 96, 78, 92, true, false, false, 12000},
    };
    return bikes;
}

}  // namespace courier::content
