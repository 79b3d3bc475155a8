#include "content/missions/mission_table.h"

namespace courier::content {

// Rewards grow with the distance and the clock: an untimed run pays a little less than the timed
// one before it, and a timed run's bonus is about a third of its fare.
const std::array<MissionEntry, kMissionCount>& missionTable() {
    static const std::array<MissionEntry, kMissionCount> table{{
        {"First Parcel", "Pick up the parcel at the corner shop", false, 0, 0, true, 150, 0, {12, 0, 20}, {-18, 0, 34}},
        {"Corner Shop", "Groceries for the corner shop, three minutes", true, 3, 0, true, 200, 60, {-20, 0, 8}, {30, 0, 40}},
        {"Flower Delivery", "Fresh flowers, no hurry", false, 0, 0, true, 220, 0, {25, 0, -15}, {-35, 0, -30}},
        {"Lunch Rush", "Hot lunch, two and a half minutes", true, 2, 30, true, 260, 80, {-30, 0, 30}, {40, 0, -10}},
        {"Pharmacy Run", "Medicine for the pharmacy", true, 2, 15, true, 300, 100, {35, 0, 25}, {-40, 0, 10}},
        {"Bookshop Boxes", "Heavy boxes for the bookshop", false, 0, 0, true, 320, 0, {-10, 0, -40}, {45, 0, 45}},
        {"Late Documents", "Signed papers, two minutes", true, 2, 0, true, 360, 120, {40, 0, -35}, {-45, 0, 40}},
        {"Birthday Cake", "A cake, ride gently", true, 2, 45, true, 400, 120, {-45, 0, -20}, {20, 0, 55}},
        {"Hardware Store", "Tools for the hardware store", false, 0, 0, true, 420, 0, {50, 0, 5}, {-55, 0, -45}},
        {"Express Letter", "An express letter, one minute forty-five", true, 1, 45, true, 480, 160, {-50, 0, 50}, {55, 0, -50}},
        {"Night Market", "Stock for the night market", true, 2, 0, true, 520, 170, {5, 0, 60}, {-60, 0, -5}},
        {"Grand Opening", "The ribbon for the grand opening, ninety seconds", true, 1, 30, true, 600, 200, {-60, 0, -55}, {60, 0, 60}},
    }};
    return table;
}

}  // namespace courier::content
