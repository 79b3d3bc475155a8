/*
 * Turns JSON mission text into a checked set of missions and decides which set the engine plays.
 * The text passes through size and syntax checks, then a field-by-field read, then placement on
 * the city plan, then a test that the places can be reached. Each stage appends its problems to
 * one shared list, and a set comes out only when that list stays empty, so one bad mission refuses
 * the whole file. installMissions runs this on a chosen or found file and stores the result in the
 * engine, falling back to the built-in text; missionsOf reads what was stored.
 */
#include "content/missions/mission_file.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/city/city_builder.h"
#include "content/city/city_nav.h"
#include "content/city/city_nav_file.h"
#include "content/missions/missions_json.h"
#include "engine/log/log.h"
#include "engine/navigation/nav_mesh.h"

namespace courier::content {

namespace {

using nlohmann::json;

// How far from the road a drivable place may be, and from the walkable mesh the door.
constexpr float kOnRoad = 3.0f;
constexpr float kOnFoot = 2.5f;

// The position in this array becomes the kerb's side number, so "maxZ" gives 1 and "minX" gives 2.
// Reordering the names changes which side every mission file refers to.
const char* const kSides[] = {"minZ", "maxZ", "minX", "maxX"};

// Collects the problems of one file, each naming the mission and the field.
struct Report {
    // Both members are references, so a Report must not outlive the file name and the problem list
    // it was made with.
    const std::string& file;
    std::vector<std::string>& problems;
    void add(size_t index, std::string_view field, std::string_view what) {
        problems.push_back(fmt::format("{}: mission {}: '{}' {}", file, index, field, what));
    }
};

// Goes by the JSON type, not the value: 60 passes, but 60.0 is stored as a floating-point number
// and is refused.
bool wholeNumber(const json& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}

// Reads one field; false (with the problem reported) when it is missing or of the wrong type.
bool readString(const json& m, const char* key, std::string& out, size_t i, Report& r) {
    auto it = m.find(key);
    // add returns nothing, so the comma expression reports the problem and then yields false as
    // the result.
    if (it == m.end()) return r.add(i, key, "is missing"), false;
    if (!it->is_string()) return r.add(i, key, "must be text"), false;
    out = it->get<std::string>();
    return true;
}

bool readBool(const json& m, const char* key, bool& out, size_t i, Report& r) {
    auto it = m.find(key);
    if (it == m.end()) return r.add(i, key, "is missing"), false;
    if (!it->is_boolean()) return r.add(i, key, "must be true or false"), false;
    out = it->get<bool>();
    return true;
}

// Accepts 0 to max inclusive. On failure out keeps its old value, and the caller must drop the
// entry.
bool readInt(const json& m, const char* key, int& out, int max, size_t i, Report& r) {
    auto it = m.find(key);
    if (it == m.end()) return r.add(i, key, "is missing"), false;
    if (!wholeNumber(*it)) return r.add(i, key, "must be a whole number"), false;
    // An unsigned value may not fit in long long, so it is capped at 2^40 first. That is far above
    // every max used here, so 18446744073709551615 becomes 1099511627776 and still fails the range
    // check below instead of wrapping round.
    const long long v = it->is_number_unsigned() ? (long long)std::min<unsigned long long>(
                                                       it->get<unsigned long long>(), 1ull << 40)
                                                 : it->get<long long>();
    if (v < 0 || v > max) return r.add(i, key, fmt::format("must be from 0 to {}", max)), false;
    out = int(v);
    return true;
}

// Gives nothing for a non-number or for a magnitude above 100000, which also keeps the narrowing
// to float in range.
std::optional<float> number(const json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e5) return std::nullopt;
    return float(d);
}

// A place: {"block": [bx, bz], "side": "minZ"|"maxZ"|"minX"|"maxX", "t": 0.5},
// {"junction": [i, j]} or {"at": [x, y, z]}; the last two may add "yaw" (degrees).
bool readPlace(const json& m, const char* key, PlaceRef& out, size_t i, Report& r) {
    auto it = m.find(key);
    if (it == m.end()) return r.add(i, key, "is missing"), false;
    const json& p = *it;
    if (!p.is_object())
        return r.add(i, key, "must be an object with \"block\", \"junction\" or \"at\""), false;
    // Reads two indices from 0 to 1000. The range is tested on the wide values before narrowing to
    // int; an unsigned number too big for long long turns negative in the conversion and is
    // refused too.
    auto pair = [&](const json& v, int& a, int& b) {
        if (!v.is_array() || v.size() != 2 || !wholeNumber(v[0]) || !wholeNumber(v[1])) return false;
        const long long x = v[0].get<long long>(), y = v[1].get<long long>();
        if (x < 0 || y < 0 || x > 1000 || y > 1000) return false;
        a = int(x);
        b = int(y);
        return true;
    };
    // Read before the kind of place is known, so a bad "yaw" refuses the place whichever form it
    // uses. Without the key, out.yaw is left as it was.
    if (auto yaw = p.find("yaw"); yaw != p.end()) {
        if (!number(*yaw)) return r.add(i, key, "has a \"yaw\" that is not a number of degrees"), false;
        out.yaw = number(*yaw);
    }
    // The forms are tried in the order block, junction, at, and the first key found decides. A
    // place with both "block" and "at" is read as a kerb, and its "at" is not looked at.
    if (auto b = p.find("block"); b != p.end()) {
        out.kind = PlaceRef::Kind::Kerb;
        if (!pair(*b, out.kerb.bx, out.kerb.bz))
            return r.add(i, key, "has a \"block\" that is not two whole numbers [bx, bz]"), false;
        auto side = p.find("side");
        if (side == p.end()) return r.add(i, key, "names a block but no \"side\""), false;
        // -1 marks no match. A "side" that isn't text skips the comparisons, stays at -1 and gets
        // the same message as an unknown name.
        out.kerb.side = -1;
        for (int k = 0; k < 4; ++k)
            if (side->is_string() && side->get<std::string>() == kSides[k]) out.kerb.side = k;
        if (out.kerb.side < 0)
            return r.add(i, key, "has a \"side\" that is not minZ, maxZ, minX or maxX"), false;
        // "t" may be left out; the kerb then keeps the value PlaceRef started with.
        if (auto t = p.find("t"); t != p.end()) {
            const std::optional<float> v = number(*t);
            if (!v || *v < 0.0f || *v > 1.0f)
                return r.add(i, key, "has a \"t\" that is not from 0 to 1"), false;
            out.kerb.t = *v;
        }
        return true;
    }
    if (auto jn = p.find("junction"); jn != p.end()) {
        out.kind = PlaceRef::Kind::Junction;
        if (!pair(*jn, out.i, out.j))
            return r.add(i, key, "has a \"junction\" that is not two whole numbers [i, j]"), false;
        return true;
    }
    if (auto a = p.find("at"); a != p.end()) {
        out.kind = PlaceRef::Kind::Point;
        // The size test comes first so the elements are indexed only when there are three, and the
        // dereferences below rely on all three having passed number().
        const bool ok =
            a->is_array() && a->size() == 3 && number((*a)[0]) && number((*a)[1]) && number((*a)[2]);
        if (!ok) return r.add(i, key, "has an \"at\" that is not three numbers [x, y, z]"), false;
        out.point = {*number((*a)[0]), *number((*a)[1]), *number((*a)[2])};
        return true;
    }
    return r.add(i, key, "must have \"block\", \"junction\" or \"at\""), false;
}

// The places must be on the roads the route is drawn over and reachable from the spawn; the
// door must be walkable from the second destination.
void checkReach(const MissionPlace& m, const engine::NavMesh& nav, size_t i, Report& r) {
    // The road mask limits the searches for the riding legs to road areas. The walk to the door
    // further down passes no mask.
    const engine::NavAreaMask road = nav.areaMask(kCityRoadArea);
    auto onRoad = [&](glm::vec3 p) { return nav.nearestPoint(p, kOnRoad, road).has_value(); };
    // Stops here because the route checks below start from the spawn, and would only add follow-on
    // problems for the same cause.
    if (!onRoad(m.spawn)) return r.add(i, "spawn", "is off the drivable roads");
    struct Stop {
        const char* field;
        glm::vec3 at;
    };
    // Both stops are checked even if the first fails, so one run reports both. A stop off the road
    // gets just that message, without a route search.
    for (const Stop& s : {Stop{"pickup", m.pickup}, Stop{"secondDestination", m.secondDestination}}) {
        if (!onRoad(s.at))
            r.add(i, s.field, "is off the drivable roads");
        else if (nav.findPath(m.spawn, s.at, road).status != engine::NavPathStatus::Complete)
            r.add(i, s.field, "cannot be reached from the spawn");
    }
    // Two conditions share one message: the door must lie within kOnFoot of the mesh, and a
    // complete path must lead to it. A partial path that ends short of the door counts as a
    // failure.
    if (!nav.nearestPoint(m.door, kOnFoot).has_value() ||
        nav.findPath(m.secondDestination, m.door).status != engine::NavPathStatus::Complete)
        r.add(i, "door", "cannot be walked to from the second destination");
}

// Follows the Linux link to the running program and goes up two levels: /opt/game/bin/app gives
// /opt/game/data/missions/missions.json. An empty path means the link could not be read.
std::filesystem::path exeDataFile() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path()
              : exe.parent_path().parent_path() / "data" / "missions" / "missions.json";
}

}  // namespace

// The result holds either a set or at least one problem, never both; installMissions relies on
// this. A null or unloaded nav is allowed and switches to the simpler road test.
MissionCheck readMissions(std::string_view text, const std::string& fileName, const CityPlan& plan,
                          const engine::NavMesh* nav) {
    MissionCheck out;
    auto refuse = [&](std::string why) {
        out.problems.push_back(fmt::format("{}: {}", fileName, why));
        return out;
    };
    if (text.size() > kMaxMissionFileBytes)
        return refuse(fmt::format("is larger than {} MiB", kMaxMissionFileBytes >> 20));
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return refuse("is empty");
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return refuse("is not JSON");
    auto list = doc.is_object() ? doc.find("missions") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) return refuse("has no \"missions\" list");
    if (list->empty()) return refuse("describes 0 missions");
    if (list->size() > kMaxMissions)
        return refuse(fmt::format("describes more than {} missions", kMaxMissions));

    Report report{fileName, out.problems};
    MissionSet set;
    set.source = fileName;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& m = (*list)[i];
        if (!m.is_object()) {
            report.add(i, "mission", "must be an object");
            continue;
        }
        MissionEntry e;
        MissionRefs refs;
        // &= does not short-circuit, so every field is read even after a failure and one pass
        // reports all the bad fields of a mission.
        bool ok = readString(m, "title", e.name, i, report);
        ok &= readString(m, "description", e.message, i, report);
        ok &= readBool(m, "isTimeBased", e.timed, i, report);
        ok &= readInt(m, "Minutes", e.minutes, 600, i, report);
        ok &= readInt(m, "Seconds", e.seconds, 59, i, report);
        ok &= readBool(m, "isRewardBase", e.rewarded, i, report);
        ok &= readInt(m, "coinReward", e.coinReward, 1000000, i, report);
        ok &= readInt(m, "TimerReward", e.timerReward, 1000000, i, report);
        ok &= readPlace(m, "spawn", refs.spawn, i, report);
        ok &= readPlace(m, "pickup", refs.pickup, i, report);
        ok &= readPlace(m, "secondDestination", refs.secondDestination, i, report);
        ok &= readPlace(m, "door", refs.door, i, report);
        // Runs only when all the fields were read, so the sum uses real values. An untimed mission
        // may have 0 minutes and 0 seconds.
        if (ok && e.timed && e.minutes * 60 + e.seconds == 0) {
            report.add(i, "Minutes", "and 'Seconds' give a timed mission no time");
            ok = false;
        }
        if (!ok) continue;
        std::string field, why;
        const std::optional<MissionPlace> place = placeMission(plan, refs, &field, &why);
        if (!place) {
            report.add(i, field, why);
            continue;
        }
        // checkReach returns nothing, so a longer problem list afterwards is what shows that this
        // mission failed.
        const size_t before = out.problems.size();
        if (nav && nav->loaded()) {
            checkReach(*place, *nav, i, report);
        } else {
            // Without the baked mesh the plan's own roads still say where a bike can stop.
            for (auto [name, at] : {std::pair{"spawn", place->spawn}, std::pair{"pickup", place->pickup},
                                    std::pair{"secondDestination", place->secondDestination}})
                if (!plan.onRoad(at, -0.5f)) report.add(i, name, "is off the drivable roads");
        }
        if (out.problems.size() != before) continue;
        e.pickup = place->pickup;
        // The entry's destination is the door, not the second destination where the bike stops.
        e.destination = place->door;
        // Entries and places are appended together, so the same index in both lists means the same
        // mission.
        set.entries.push_back(std::move(e));
        set.places.push_back(*place);
    }
    if (out.problems.empty()) out.set = std::move(set);
    return out;
}

MissionCheck readMissionFile(const std::filesystem::path& file, const CityPlan& plan,
                             const engine::NavMesh* nav) {
    const std::string name = file.string();
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    MissionCheck out;
    if (ec) {
        out.problems.push_back(fmt::format("{}: cannot be read ({})", name, ec.message()));
        return out;
    }
    // Checked from the file size so that an oversized file is refused before its contents are
    // loaded; readMissions checks the text again.
    if (bytes > kMaxMissionFileBytes) {
        out.problems.push_back(fmt::format("{}: is larger than {} MiB", name, kMaxMissionFileBytes >> 20));
        return out;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that would not open leaves the stream failed and ends here. An empty file opens
    // normally and is reported as empty by readMissions.
    if (!in && !in.eof()) {
        out.problems.push_back(fmt::format("{}: cannot be read", name));
        return out;
    }
    return readMissions(text.str(), name, plan, nav);
}

std::string_view shippedMissionText() {
    return kShippedMissionsJson;
}

const MissionSet& shippedMissions() {
    // Parsed on the first call and kept for the life of the program, so the returned reference
    // stays valid. No mesh is passed, so the places are checked against the plan's roads.
    static const MissionSet set = [] {
        MissionCheck c = readMissions(kShippedMissionsJson, "built-in missions.json", cityPlan(), nullptr);
        if (!c.set) {
            // Only a broken build gets here; the game still starts, with no missions to offer.
            for (const std::string& p : c.problems) engine::log::error("missions: {}", p);
            return MissionSet{};
        }
        // Replaces the name that readMissions stored, which was meant for its problem messages.
        c.set->source = "built-in";
        return std::move(*c.set);
    }();
    return set;
}

// Returns the first candidate that exists: the environment variable, then the data folder beside
// the program's own, then the path set at build time. A variable naming a missing file is passed
// over silently, and an empty result means none was found.
std::filesystem::path shippedMissionFile() {
    std::vector<std::filesystem::path> candidates;
    if (const char* env = std::getenv("COURIER_MISSIONS"); env && *env) candidates.emplace_back(env);
    if (auto p = exeDataFile(); !p.empty()) candidates.push_back(std::move(p));
    candidates.emplace_back(COURIER_MISSIONS_FILE);
    std::error_code ec;
    for (const auto& p : candidates)
        if (std::filesystem::exists(p, ec)) return p;
    return {};
}

const MissionSet& missionsOf(engine::Engine& engine) {
    if (const MissionBook* book = engine.findShared<MissionBook>(); book && book->set) return *book->set;
    return shippedMissions();
}

// Always leaves a set installed. A file given by the caller is used without a search, so if it is
// missing the shipped missions are played and a warning is logged.
const MissionSet& installMissions(engine::Engine& engine, const std::optional<std::filesystem::path>& file) {
    auto install = [&engine](MissionSet set) -> const MissionSet& {
        // emplace destroys the set stored before, so what was reached through an earlier
        // missionsOf result must not be used after a new install.
        return engine.shared<MissionBook>().set.emplace(std::move(set));
    };
    const std::filesystem::path path = file ? *file : shippedMissionFile();
    if (path.empty()) return install(shippedMissions());
    engine::NavMesh nav;
    // A mesh that fails to load doesn't stop the install; the file is then checked with a null
    // mesh against the plan's roads.
    if (!nav.load(cityNavMeshFile())) nav.clear();
    MissionCheck c = readMissionFile(path, cityPlan(), nav.loaded() ? &nav : nullptr);
    if (c.set) {
        engine::log::info("missions: {} missions from {}", c.set->size(), path.string());
        return install(std::move(*c.set));
    }
    // One warning for the refusal; the further problems, if any, are listed below it.
    engine::log::warn(
        "missions: {}{}; playing the shipped missions", c.problems.front(),
        c.problems.size() > 1 ? fmt::format(" (and {} more problems)", c.problems.size() - 1) : "");
    for (size_t k = 1; k < c.problems.size(); ++k) engine::log::info("missions: {}", c.problems[k]);
    return install(shippedMissions());
}

}  // namespace courier::content
