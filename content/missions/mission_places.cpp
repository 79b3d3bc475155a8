#include "content/missions/mission_places.h"

#include "content/missions/mission_file.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/city/city_builder.h"

namespace courier::content {

namespace {

constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
// The bike stops this far out from the kerb, on the kerb-side lane.
constexpr float kLaneOffset = 2.0f;
// The pickup ring's centre is this far out from the kerb.
constexpr float kPickupKerbOffset = 1.1f;

struct Side {
    glm::vec2 kerbA, kerbB;  // in the order the kerb-side traffic passes
    glm::vec2 inward;
    float trafficYaw;
};

// Corner order and yaw must agree: side 0 runs from maxX to minX, direction (-1, 0), which is
// heading 270. Any side outside 0 to 2 is treated as side 3.
Side blockSide(const CityBlock& b, int side) {
    const CityRect& r = b.area;
    switch (side) {
        case 0:
            return {{r.maxX, r.minZ}, {r.minX, r.minZ}, {0, 1}, 270.0f};
        case 1:
            return {{r.minX, r.maxZ}, {r.maxX, r.maxZ}, {0, -1}, 90.0f};
        case 2:
            return {{r.minX, r.minZ}, {r.minX, r.maxZ}, {1, 0}, 0.0f};
        default:
            return {{r.maxX, r.maxZ}, {r.maxX, r.minZ}, {-1, 0}, 180.0f};
    }
}

// Blocks lie row by row along X: with blocksX 4, block (1, 2) is index 9. Off-grid gives null, so
// resolve can try neighbours without checking the edges itself.
const CityBlock* blockAt(const CityPlan& plan, int bx, int bz) {
    if (bx < 0 || bz < 0 || bx >= plan.params.blocksX || bz >= plan.params.blocksZ) return nullptr;
    return &plan.blocks[size_t(bz * plan.params.blocksX + bx)];
}

// Yaw 0 faces +Z and 90 faces +X, hence x comes first in atan2. Results stay within -180 to 180,
// so a heading towards -X is -90 here but 270 in blockSide.
float yawOf(glm::vec2 dir) {
    return std::atan2(dir.x, dir.y) / kDeg2Rad;
}
glm::vec3 at(glm::vec2 p, float y) {
    return {p.x, y, p.y};
}

float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A zero-length segment, which resolve passes for a spot without a walk, becomes the plain
    // distance to a instead of a division by zero.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Nothing in the way of the bike stopping at `lane` and of a walk from there to `door`.
bool clear(const CityPlan& plan, glm::vec2 lane, glm::vec2 door) {
    for (const Prop& p : plan.props)
        if (distanceToSegment({p.position.x, p.position.z}, lane, door) < 1.6f) return false;
    // Parked bikes and ramps are measured from the lane point alone, props from the whole walk.
    for (const BikeSpot& s : plan.bikeSpots)
        if (glm::length(glm::vec2(s.position.x, s.position.z) - lane) < 7.0f) return false;
    for (const Ramp& r : plan.ramps) {
        const RampCorners c = rampCorners(r);
        for (glm::vec3 q : {r.start, (c.highLeft + c.highRight) * 0.5f})
            if (glm::length(glm::vec2(q.x, q.z) - lane) < 12.0f) return false;
    }
    return true;
}

struct Stop {
    glm::vec2 lane;
    glm::vec2 facade;  // where the building's front meets the walk from the lane
    glm::vec2 inward;
    float trafficYaw;
};

// The lane point at t and, across the sidewalk, the first building front.
std::optional<Stop> stopAt(const CityPlan& plan, const CityBlock& block, int side, float t,
                           bool needBuilding) {
    const Side s = blockSide(block, side);
    const glm::vec2 kerb = s.kerbA + (s.kerbB - s.kerbA) * t;
    Stop stop{kerb - s.inward * kLaneOffset, kerb, s.inward, s.trafficYaw};
    if (!needBuilding) return stop;
    const glm::vec2 inner = kerb + s.inward * plan.params.sidewalkWidth;
    for (float d = 0.0f; d <= 6.0f; d += 0.25f) {
        const glm::vec2 p = inner + s.inward * d;
        for (const Building& b : plan.buildings)
            if (b.footprint.contains(p)) {
                // One step back from the first sample that hit; for d above 0 that sample was
                // outside every building.
                stop.facade = p - s.inward * 0.25f;
                if (!clear(plan, stop.lane, stop.facade)) return std::nullopt;
                return stop;
            }
    }
    return std::nullopt;
}

// The requested spot, or the nearest one along the same kerb (then on a neighbouring block)
// that works.
std::optional<Stop> resolve(const CityPlan& plan, const KerbSpot& spot, bool needBuilding) {
    const int tries[][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& shift : tries) {
        const CityBlock* block = blockAt(plan, spot.bx + shift[0], spot.bz + shift[1]);
        if (!block || (needBuilding && block->kind != BlockKind::Buildings)) continue;
        for (int k = 0; k <= 14; ++k) {
            // Fans out from the requested t by 0, +0.05, -0.05, +0.10 and so on to -0.35: a t of
            // 0.5 tries 0.5, 0.55, 0.45, 0.6.
            const float dt = float((k + 1) / 2) * 0.05f * (k % 2 ? 1.0f : -1.0f);
            const float t = spot.t + dt;
            // Spots near the corners are skipped, even the requested one. The loop must go on,
            // since the next k may fall back inside the range.
            if (t < 0.15f || t > 0.85f) continue;
            if (auto stop = stopAt(plan, *block, spot.side, t, needBuilding)) {
                // stopAt checks clearance only when it needs a building, so a bare lane spot is
                // checked here with a walk of no length.
                if (!needBuilding && !clear(plan, stop->lane, stop->lane)) continue;
                return stop;
            }
        }
    }
    return std::nullopt;
}

// The building front across the sidewalk from the kerb nearest `p` (within 20 m), for places
// given as a junction or a point.
std::optional<Stop> nearestFront(const CityPlan& plan, glm::vec2 p) {
    std::optional<Stop> best;
    float bestDistance = 20.0f;
    for (const CityBlock& block : plan.blocks) {
        if (block.kind != BlockKind::Buildings) continue;
        for (int side = 0; side < 4; ++side) {
            const Side s = blockSide(block, side);
            const glm::vec2 ab = s.kerbB - s.kerbA;
            const float t = std::clamp(glm::dot(p - s.kerbA, ab) / glm::dot(ab, ab), 0.1f, 0.9f);
            const float d = glm::length(p - (s.kerbA + ab * t));
            if (d >= bestDistance) continue;
            const glm::vec2 inner = s.kerbA + ab * t + s.inward * plan.params.sidewalkWidth;
            for (float k = 0.0f; k <= 6.0f; k += 0.25f) {
                const glm::vec2 q = inner + s.inward * k;
                const bool inside = std::any_of(plan.buildings.begin(), plan.buildings.end(),
                                                [&](const Building& b) { return b.footprint.contains(q); });
                if (inside) {
                    // The lane stays at p itself; only the front, its direction and the heading
                    // come from the kerb.
                    best = Stop{p, q - s.inward * 0.25f, s.inward, s.trafficYaw};
                    // The limit shrinks only once a front is found, so a closer kerb with no
                    // building behind it cannot hide a farther one that has.
                    bestDistance = d;
                    break;
                }
            }
        }
    }
    return best;
}

// The road point a place names, the building front that goes with it (when asked for) and the
// traffic's heading there.
std::optional<Stop> stopFor(const CityPlan& plan, const PlaceRef& ref, bool needBuilding, std::string* why) {
    std::optional<Stop> stop;
    switch (ref.kind) {
        case PlaceRef::Kind::Kerb:
            if (!blockAt(plan, ref.kerb.bx, ref.kerb.bz)) {
                *why = "names a block outside the city";
                return std::nullopt;
            }
            stop = resolve(plan, ref.kerb, needBuilding);
            if (!stop) *why = "has no clear spot on that kerb or the next blocks'";
            return stop;
        case PlaceRef::Kind::Junction: {
            // The upper bounds are inclusive because roads outnumber blocks by one each way: 4
            // blocks have junctions 0 to 4.
            if (ref.i < 0 || ref.j < 0 || ref.i > plan.params.blocksX || ref.j > plan.params.blocksZ) {
                *why = "names a junction outside the city";
                return std::nullopt;
            }
            const glm::vec3 c = plan.junction(ref.i, ref.j).centre;
            stop = Stop{{c.x, c.z}, {c.x, c.z}, {0, 1}, 0.0f};
            break;
        }
        case PlaceRef::Kind::Point:
            stop = Stop{{ref.point.x, ref.point.z}, {ref.point.x, ref.point.z}, {0, 1}, 0.0f};
            break;
    }
    if (auto front = nearestFront(plan, stop->lane)) {
        stop->facade = front->facade;
        stop->inward = front->inward;
        stop->trafficYaw = front->trafficYaw;
    } else if (needBuilding) {
        *why = "has no building front within 20 m";
        return std::nullopt;
    }
    // Overrides the heading taken from the kerb. Kerb references have already returned, so a yaw
    // given with one is ignored.
    if (ref.yaw) stop->trafficYaw = *ref.yaw;
    return stop;
}

}  // namespace

std::optional<MissionPlace> placeMission(const CityPlan& plan, const MissionRefs& refs, std::string* field,
                                         std::string* why) {
    std::string reason;
    auto fail = [&](const char* name) -> std::optional<MissionPlace> {
        if (field) *field = name;
        if (why) *why = reason;
        return std::nullopt;
    };
    const float y = plan.sidewalkY;
    MissionPlace m;
    const std::optional<Stop> start = stopFor(plan, refs.spawn, false, &reason);
    if (!start) return fail("spawn");
    m.spawn = at(start->lane, 0.0f);
    m.spawnYaw = start->trafficYaw;
    const std::optional<Stop> shop = stopFor(plan, refs.pickup, true, &reason);
    if (!shop) return fail("pickup");
    // The pickup ring reaches from the kerb-side lane onto the pavement, so a bike parked at the
    // kerb by the giver is inside it, on the road or up on the pavement. A place given as a
    // junction or a point is the ring's centre itself.
    const bool byKerb = refs.pickup.kind == PlaceRef::Kind::Kerb;
    m.pickup = at(byKerb ? shop->lane + shop->inward * (kLaneOffset - kPickupKerbOffset) : shop->lane, 0.0f);
    m.giver = at(shop->facade - shop->inward * 0.6f, y);
    m.giverYaw = yawOf(-shop->inward);
    const std::optional<Stop> second =
        stopFor(plan, refs.secondDestination, refs.secondDestination.kind == PlaceRef::Kind::Kerb, &reason);
    if (!second) return fail("secondDestination");
    m.secondDestination = at(second->lane, 0.0f);
    const std::optional<Stop> home = stopFor(plan, refs.door, true, &reason);
    if (!home) return fail("door");
    // A door given as a point is the hand-over spot itself; otherwise it is in front of the
    // building across the sidewalk.
    const glm::vec2 door = refs.door.kind == PlaceRef::Kind::Point ? home->lane : home->facade - home->inward;
    m.door = at(door, y);
    m.customer = at(door + home->inward * 0.65f, y);
    m.customerYaw = yawOf(-home->inward);
    return m;
}

const std::vector<MissionPlace>& missionPlaces() {
    return shippedMissions().places;
}

}  // namespace courier::content
