// The missions file: the shipped one gives the game's twelve missions, a bad record is refused
// naming the mission and the field, and a refused file leaves the shipped missions in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/city/city_builder.h"
#include "content/city/city_nav.h"
#include "content/city/city_nav_file.h"
#include "content/missions/mission_file.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/navigation/nav_builder.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh.h"
#include "temp_files.h"

namespace courier::content {
namespace {

using nlohmann::json;

// The baked mesh is loaded once and shared by the tests, which only read it. Documents are parsed
// afresh for each test, so they may be edited freely.
class MissionFile : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        mesh_ = new engine::NavMesh();
        loaded_ = mesh_->load(cityNavMeshFile());
    }
    static void TearDownTestSuite() { delete mesh_; }
    void SetUp() override { ASSERT_TRUE(loaded_) << "no baked mesh at " << cityNavMeshFile(); }

    // Returns a new document on each call, so breaking a field in one case leaves the next one
    // whole.
    static json shipped() { return json::parse(shippedMissionText()); }
    // Turns the document back into text, so edited missions go through the same parsing and checks
    // as a file would. Without a mesh of its own the check uses the baked one.
    static MissionCheck check(const json& doc, const engine::NavMesh* nav = nullptr) {
        return readMissions(doc.dump(), "my.json", cityPlan(), nav ? nav : mesh_);
    }
    // Two squares of road that do not touch: one around `home`, one around `away`. The city
    // itself has no road cut off from the rest, so only such a mesh has a place nobody can reach.
    static engine::NavMesh roadIslands(glm::vec3 home, glm::vec3 away) {
        engine::NavGeometry geo;
        const auto road = std::uint8_t(geo.addArea(kCityRoadArea));
        // Each square reaches 15 m from its centre, so the two stay apart as long as the centres
        // are more than 30 m apart along X or Z.
        for (glm::vec3 c : {home, away}) geo.addFloor(c.x - 15, c.z - 15, c.x + 15, c.z + 15, 0.0f, road);
        std::string error;
        auto data = engine::buildNavMesh(geo, {}, &error);
        EXPECT_TRUE(data) << error;
        engine::NavMesh nav;
        // The data is tested first, so a failed build is reported and not dereferenced.
        EXPECT_TRUE(data && nav.loadData(*data));
        return nav;
    }

    static engine::NavMesh* mesh_;
    static bool loaded_;
};
engine::NavMesh* MissionFile::mesh_ = nullptr;
bool MissionFile::loaded_ = false;

TEST_F(MissionFile, TheShippedFileGivesTheGamesTwelveMissions) {
    struct Expected {
        const char* title;
        bool timed;
        int minutes, seconds, coins, bonus;
    };
    // Written out by hand rather than read from the file, so a change to the shipped missions has
    // to be made here too. Missions without a timer have no time and no bonus.
    const Expected expected[] = {
        {"First Parcel", false, 0, 0, 150, 0},    {"Corner Shop", true, 3, 0, 200, 60},
        {"Flower Delivery", false, 0, 0, 220, 0}, {"Lunch Rush", true, 2, 30, 260, 80},
        {"Pharmacy Run", true, 2, 15, 300, 100},  {"Bookshop Boxes", false, 0, 0, 320, 0},
        {"Late Documents", true, 2, 0, 360, 120}, {"Birthday Cake", true, 2, 45, 400, 120},
        {"Hardware Store", false, 0, 0, 420, 0},  {"Express Letter", true, 1, 45, 480, 160},
        {"Night Market", true, 2, 0, 520, 170},   {"Grand Opening", true, 1, 30, 600, 200},
    };
    // The file on disk is the built-in copy, and it passes every check on the baked mesh.
    std::ifstream in(shippedMissionFile());
    // Reads the whole file as it stands, spaces and line ends included, since it is compared with
    // the built-in text as a string.
    const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, shippedMissionText());
    const MissionCheck c = readMissionFile(shippedMissionFile(), cityPlan(), mesh_);
    // The first problem is printed on failure; the empty list is handled because the message must
    // not read from it.
    ASSERT_TRUE(c.set) << (c.problems.empty() ? "" : c.problems.front());

    const MissionSet& set = shippedMissions();
    // These sizes are asserted, not expected, because the loop below indexes the entries, the
    // places and the table together.
    ASSERT_EQ(set.size(), std::size(expected));
    ASSERT_EQ(set.places.size(), std::size(expected));
    ASSERT_EQ(int(set.size()), kMissionCount);
    for (size_t i = 0; i < set.size(); ++i) {
        SCOPED_TRACE(i);
        const MissionEntry& e = set.entries[i];
        EXPECT_EQ(e.name, expected[i].title);
        EXPECT_FALSE(e.message.empty());
        EXPECT_EQ(e.timed, expected[i].timed);
        EXPECT_EQ(e.minutes, expected[i].minutes);
        EXPECT_EQ(e.seconds, expected[i].seconds);
        EXPECT_TRUE(e.rewarded);
        EXPECT_EQ(e.coinReward, expected[i].coins);
        EXPECT_EQ(e.timerReward, expected[i].bonus);
        // Places are worked out from the city and not copied from the file. The set read from disk
        // has to arrive at the same points as the built-in one.
        EXPECT_EQ(c.set->places[i].spawn, set.places[i].spawn);
        EXPECT_EQ(c.set->places[i].door, set.places[i].door);
    }
}

TEST_F(MissionFile, EachKindOfBadFieldNamesTheMissionAndTheField) {
    const CityBlock& block = *std::find_if(cityPlan().blocks.begin(), cityPlan().blocks.end(),
                                           [](const CityBlock& b) { return b.kind == BlockKind::Buildings; });
    // The middle of a block with buildings is far from any road, which makes it a stop nobody can
    // drive to.
    const glm::vec2 inside = block.interior.centre();
    // One mistake for one mission: what is put in the field, and words the message must contain.
    // The last two members serve the cases that need a second field changed or a mesh with a gap
    // in it.
    struct Case {
        const char* what;
        int mission;
        const char* field;
        json value;  // null: the field is removed
        const char* says;
        json others = nullptr;                 // further fields of the mission set with it
        const engine::NavMesh* nav = nullptr;  // the baked city's when null; else every place is home
    };
    // Two places with a building front, far apart: on the islands mesh each is cut off from the other.
    const glm::vec3 home = shippedMissions().places[0].pickup, away = shippedMissions().places[5].pickup;
    // Keeps the squares of the islands mesh from touching; if they met, the unreachable cases
    // would be reachable.
    ASSERT_GT(glm::distance(home, away), 100.0f);
    const engine::NavMesh islands = roadIslands(home, away);
    // In this JSON library a braced pair that starts with a string becomes a key and its value, so
    // the outer braces make an object and the three numbers a list.
    const json atHome = {{"at", {home.x, 0, home.z}}}, atAway = {{"at", {away.x, 0, away.z}}};
    // A case has to break one rule and no other, because the loop below accepts exactly one
    // problem. Limits are tried just beyond their range or well past it: 75 for seconds that end
    // at 59, block 90 in a far smaller grid.
    const Case cases[] = {
        {"missing title", 3, "title", nullptr, "is missing"},
        {"number as title", 0, "title", 7, "must be text"},
        {"text as reward", 2, "coinReward", "lots", "must be a whole number"},
        {"fraction as minutes", 5, "Minutes", 1.5, "must be a whole number"},
        {"negative bonus", 1, "TimerReward", -5, "must be from 0"},
        {"seconds past a minute", 4, "Seconds", 75, "must be from 0 to 59"},
        {"text as flag", 6, "isTimeBased", "yes", "must be true or false"},
        {"missing flag", 7, "isRewardBase", nullptr, "is missing"},
        {"missing place", 8, "door", nullptr, "is missing"},
        {"place as text", 9, "pickup", "the corner", "must be an object"},
        {"unknown side", 10, "spawn", {{"block", {5, 5}}, {"side", "up"}}, "\"side\""},
        {"block outside the city", 11, "pickup", {{"block", {90, 2}}, {"side", "minZ"}}, "outside the city"},
        {"junction outside", 0, "spawn", {{"junction", {40, 0}}}, "outside the city"},
        {"spawn far off the map", 1, "spawn", {{"at", {5000, 0, 5000}}}, "off the drivable roads"},
        {"stop inside a block",
         2,
         "secondDestination",
         {{"at", {inside.x, 0, inside.y}}},
         "off the drivable roads"},
        {"short point", 3, "secondDestination", {{"at", {1, 2}}}, "three numbers"},
        {"pickup on another island", 4, "pickup", atAway, "cannot be reached from the spawn", nullptr,
         &islands},
        {"second destination on another island",
         6,
         "secondDestination",
         atAway,
         "cannot be reached from the spawn",
         {{"door", atAway}},  // walked to from there
         &islands},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = shipped();
        // On the islands mesh the shipped places would mostly lie off the road and be reported
        // too. Putting all places of all missions at home leaves the case's own change as the one
        // thing wrong.
        if (c.nav)
            for (json& each : doc["missions"])
                for (const char* place : {"spawn", "pickup", "secondDestination", "door"})
                    each[place] = atHome;
        // Missions are counted from 0, here and in the message: mission 3 is the fourth in the
        // list.
        json& m = doc["missions"][size_t(c.mission)];
        // A null value takes the field out altogether, since a missing field and a wrong one are
        // told apart in the messages.
        if (c.value.is_null())
            m.erase(c.field);
        else
            m[c.field] = c.value;
        // Applied after the main field. The second destination case moves the door along with it,
        // so the walk between them stays possible and the drive is the one fault left.
        if (c.others.is_object())
            for (const auto& [key, value] : c.others.items()) m[key] = value;
        const MissionCheck r = check(doc, c.nav);
        EXPECT_FALSE(r.set);
        // One mistake gives one problem. More would mean that a bad field sets off complaints
        // about others.
        ASSERT_EQ(r.problems.size(), 1u) << (r.problems.empty() ? "" : r.problems.back());
        const std::string& p = r.problems.front();
        EXPECT_NE(p.find("my.json"), std::string::npos) << p;
        // The colon ends the number, so "mission 1:" is not found in a message about mission 11.
        EXPECT_NE(p.find("mission " + std::to_string(c.mission) + ":"), std::string::npos) << p;
        // The field is looked for in its quotes, so the name turning up in other words does not
        // count.
        EXPECT_NE(p.find(std::string("'") + c.field + "'"), std::string::npos) << p;
        EXPECT_NE(p.find(c.says), std::string::npos) << p;
    }
}

TEST_F(MissionFile, PlacesMayBeJunctionsOrPointsAndAnyCountFromOnePlays) {
    json doc = shipped();
    json one = doc["missions"][0];
    // A value the shipped mission does not have, so reading it back shows that the edited document
    // was used.
    one["coinReward"] = 999;
    const glm::vec3 c = cityPlan().junction(4, 4).centre;
    one["spawn"] = {{"junction", {4, 4}}, {"yaw", 90}};
    // The shipped pickup, written as a bare point this time: the same place has to come out of
    // either form.
    const glm::vec3 stop = shippedMissions().places[0].pickup;
    one["pickup"] = {{"at", {stop.x, 0, stop.z}}};
    // A list with a single mission, the smallest that is accepted.
    const MissionCheck r = check(json{{"missions", {one}}});
    ASSERT_TRUE(r.set) << r.problems.front();
    ASSERT_EQ(r.set->size(), 1u);
    EXPECT_EQ(r.set->entries[0].coinReward, 999);
    // The spawn stays at the junction's centre, and its yaw is the one given with it.
    EXPECT_FLOAT_EQ(r.set->places[0].spawn.x, c.x);
    EXPECT_FLOAT_EQ(r.set->places[0].spawnYaw, 90.0f);
    EXPECT_FLOAT_EQ(r.set->places[0].pickup.x, stop.x);
    // The giver still stands at a shop's door across the walk.
    EXPECT_LT(glm::distance(r.set->places[0].pickup, r.set->places[0].giver), 10.0f);
}

TEST_F(MissionFile, ABadFileIsRefusedInOneLine) {
    // One byte over the limit. It is all spaces, so the size has to be checked before blank text
    // is, or the answer would be "is empty".
    const std::string huge(kMaxMissionFileBytes + 1, ' ');
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // From text that cannot be parsed to JSON of the wrong shape. An empty list is refused as
    // well, so a set holds at least one mission.
    const Case cases[] = {
        {"not JSON", "{\"missions\": [", "is not JSON"},
        {"empty", "", "is empty"},
        {"blank", " \n\t", "is empty"},
        {"huge", huge, "larger than"},
        {"no missions", "{\"missions\": []}", "describes 0 missions"},
        {"no list", "[1, 2]", "no \"missions\" list"},
        {"list of numbers", "{\"missions\": [1]}", "must be an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MissionCheck r = readMissions(c.text, "my.json", cityPlan(), mesh_);
        EXPECT_FALSE(r.set);
        // Each of these faults stops the reading with a single problem instead of a trail of them.
        ASSERT_EQ(r.problems.size(), 1u);
        EXPECT_NE(r.problems.front().find(c.says), std::string::npos) << r.problems.front();
    }
}

TEST_F(MissionFile, ARefusedFileLeavesTheShippedMissionsWithOneWarning) {
    test::TempDir dir;
    const auto path = dir.path() / "missions.json";
    // The title has the wrong type and the other fields are absent, so there is plenty to complain
    // about, yet one warning is expected. The temporary stream closes at the end of this
    // statement, so the file is complete before it is read.
    std::ofstream(path) << "{\"missions\": [{\"title\": 3}]}";
    engine::Engine e;
    // Starts before the install, so it catches what that call logs.
    engine::log::Capture log;
    const MissionSet& set = installMissions(e, path);
    EXPECT_EQ(set.size(), shippedMissions().size());
    // Compares addresses: the set handed back is the one the engine keeps, not a copy.
    EXPECT_EQ(&missionsOf(e), &set);
    int warnings = 0;
    for (const auto& line : log.lines()) warnings += line.level == engine::log::Level::Warning;
    // Counts all warnings, whatever they say. Together with the next check it means that the one
    // warning is the one about the shipped missions.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(log.count(engine::log::Level::Warning, "playing the shipped missions"), 1);

    // A good file replaces them.
    json doc = shipped();
    // The explicit array keeps this a list of one mission.
    doc["missions"] = json::array({doc["missions"][0]});
    // Truncating drops the old text first, so nothing of the bad file is left behind the new one.
    std::ofstream(path, std::ios::trunc) << doc.dump();
    // Installing again on the same engine replaces the earlier set, as the lookup on the next line
    // confirms.
    EXPECT_EQ(installMissions(e, path).size(), 1u);
    EXPECT_EQ(missionsOf(e).size(), 1u);
}

}  // namespace
}  // namespace courier::content
